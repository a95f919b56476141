/*
 * Seeds a small fixed organisation once per program, then rewrites the assignments and head terms
 * each time Ambiente::inicia() runs. Windows are driven by scripts: each escolhe... call or
 * desiste() queues an answer for a window opened later, so it has to come before the click that
 * opens that window. Results are read back through a second connection, "observador", which sees a
 * row only after the code under test has committed it. A test class calls inicia() before each
 * test, verificaLimpo() after it and termina() at the end.
 */
#pragma once
// What every test of this folder sets up: the data module on this executable's
// database, the scripted dialogs and window runner, a known profile and campus,
// and a small organisation (campuses, sectors, servants, assignments, heads) put
// back as it was before each test.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "framework/janelas.h"
#include "framework/pesquisapadrao.h"
#include "framework/pesquisatabela.h"
#include "platform/dialogs/dialogos.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace orgtest {

// Messages and SQL carry accents, so literals are read as UTF-8 whatever the locale of the
// machine.
inline QString S(const char *t) { return QString::fromUtf8(t); }

// Campus 81 "LESTE": sectors 810 DIRECAO GERAL (chart 0.), 811 ENSINO (0.1.), 812
// BIBLIOTECA (outside the chart), 813 EXTINTO (closed). Campus 82 "OESTE": 820
// ADMINISTRACAO (1.). Servants 8101 ANA, 8102 BRUNO, 8103 CARLA, 8104 DANIEL (no
// assignment), 8106 FABIO (situation "I") in campus 81; 8105 EVA in campus 82.
inline void criaBase()
{
    // One flag for the whole program, as the function is inline. A second pass would insert the
    // same fixed codes again.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    // Rows that others refer to go in first: campuses before sectors, and users before the
    // servants that share their codes.
    rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA) VALUES "
                   "(81, 'CAMPUS LESTE', 'LESTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO'), "
                   "(82, 'CAMPUS OESTE', 'OESTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO')"));
    rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, IDENTSETOR, DESCRICAO, SITUACAO, PERTENCE, NIVEL, CODUNIDADE, "
                   "DENOMINACAO, CODFUNCAO, RAMAL, SALA) VALUES "
                   "(810, 'DG', 'DIRECAO GERAL', 'ATIVO', 'SIM', '0.', 81, 'DIRETOR GERAL', 'CD-1', '100', '1'), "
                   "(811, 'DE', 'ENSINO', 'ATIVO', 'SIM', '0.1.', 81, 'COORDENADOR DE ENSINO', 'FG-1', '101', '2'), "
                   "(812, 'BI', 'BIBLIOTECA', 'ATIVO', 'NAO', NULL, 81, 'BIBLIOTECARIO CHEFE', 'FG-2', '102', '3'), "
                   "(813, 'EX', 'EXTINTO', 'INATIVO', 'NAO', NULL, 81, NULL, NULL, NULL, NULL), "
                   "(820, 'AD', 'ADMINISTRACAO', 'ATIVO', 'SIM', '1.', 82, 'CHEFE ADMINISTRATIVO', 'CD-3', '200', "
                   "'9')"));
    rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, SEXO) VALUES "
                   "(8101, 'S', 81001, 'ANA LIMA', 'F'), (8102, 'S', 81002, 'BRUNO COSTA', 'M'), "
                   "(8103, 'S', 81003, 'CARLA DIAS', 'F'), (8104, 'S', 81004, 'DANIEL ROCHA', 'M'), "
                   "(8105, 'S', 81005, 'EVA MOURA', 'F'), (8106, 'S', 81006, 'FABIO NUNES', 'M')"));
    rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE) VALUES "
                   "(8101, 'P', 'A', 81), (8102, 'T', 'A', 81), (8103, 'P', 'A', 81), (8104, 'P', 'A', 81), "
                   "(8105, 'P', 'A', 82), (8106, 'P', 'I', 81)"));
    // What the servant register needs to save a new servant.
    rhtest::exec(S("INSERT INTO GER_ORGAOSEMISSORES (CODORGAOEMISSOR, SIGLA, NOME) VALUES (81, 'SSP', 'SEGURANCA')"));
    rhtest::exec(S("INSERT INTO GER_TIPOLOGRADOUROS (CODTIPOLOGRADOURO, NOME) VALUES (81, 'RUA')"));
    rhtest::exec(S("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (81, 'PROFESSOR')"));
    // Each entry is "table:column". The sequence behind it is moved to 100000, so the next
    // generated code is 100001 and cannot meet the fixed codes such as 8101 that are inserted by
    // hand.
    for (const char *t : {"rech_lotacoes:codlotacao", "rech_responsaveis:codresponsavel"}) {
        const QStringList p = QString::fromLatin1(t).split(QLatin1Char(':'));
        rhtest::exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), 100000)").arg(p[0], p[1]));
    }
}

// The assignments and head terms every test starts from.
inline void reiniciaLotacoes()
{
    // Deletes by servant or sector and not by row code, because rows added by a test have
    // generated codes. Either match is enough, so a test row is caught even if only one side
    // belongs to this organisation.
    rhtest::exec(S("DELETE FROM RECH_LOTACOES WHERE CODSERVIDOR BETWEEN 8100 AND 8199 OR CODSETOR BETWEEN 810 AND 829"));
    rhtest::exec(S("DELETE FROM RECH_RESPONSAVEIS WHERE CODUSUARIO BETWEEN 8100 AND 8199 OR CODSETOR BETWEEN 810 AND 829"));
    // Restores the campus of each servant in case a test moved one: 82 for EVA (8105), 81 for the
    // others.
    rhtest::exec(S("UPDATE ZENT_SERVIDORES SET CODUNIDADE = CASE WHEN CODSERVIDOR = 8105 THEN 82 ELSE 81 END "
                   "WHERE CODSERVIDOR BETWEEN 8101 AND 8106"));
    // Row codes do not follow the dates: ANA's history runs 8108, 8102, 8101. FABIO is inactive as
    // a servant yet has an open assignment, which lets tests tell the two situations apart.
    rhtest::exec(S("INSERT INTO RECH_LOTACOES (CODLOTACAO, CODSERVIDOR, CODSETOR, DATAINICIO, DATAFINAL, SITUACAO, "
                   "NRPORTARIA, DTPORTARIA) VALUES "
                   "(8101, 8101, 810, '2020-01-01', NULL, 'A', 'P-1/2020', '2019-12-20'), "
                   "(8102, 8101, 811, '2015-01-01', '2019-12-31', 'I', 'P-9/2014', NULL), "
                   "(8103, 8102, 810, '2021-03-01', NULL, 'A', NULL, NULL), "
                   "(8104, 8103, 811, '2022-01-01', NULL, 'A', NULL, NULL), "
                   "(8107, 8103, 810, '2016-01-01', '2021-12-31', 'I', NULL, NULL), "
                   "(8105, 8105, 820, '2019-05-01', NULL, 'A', NULL, NULL), "
                   "(8106, 8106, 810, '2018-01-01', NULL, 'A', NULL, NULL), "
                   "(8108, 8101, 810, '2010-01-01', '2014-12-31', 'I', NULL, NULL)"));
    // Leaves sector 810 headed by ANA and 820 by EVA, 811 with only an ended term of CARLA, and
    // 812 with no term at all.
    rhtest::exec(S("INSERT INTO RECH_RESPONSAVEIS (CODRESPONSAVEL, CODSETOR, CODUSUARIO, NUMPORTARIA, DATAPORTARIA, "
                   "DATAINCLUSAO, DATAEXCLUSAO, SITUACAO, NUMPORTARIASAIDA, DATAPORTARIASAIDA) VALUES "
                   "(8101, 810, 8101, 'P-10/2020', '2020-01-05', '2020-01-10', NULL, 'ATIVO', NULL, NULL), "
                   "(8102, 811, 8103, 'P-3/2018', '2018-02-01', '2018-02-05', '2021-06-30', 'DESLIGADO', 'P-7/2021', "
                   "'2021-06-25'), "
                   "(8103, 820, 8105, 'P-5/2019', '2019-05-01', '2019-05-02', NULL, 'ATIVO', NULL, NULL)"));
}

// Owns the data module and the scripted dialogs and windows. The pointers are empty until inicia()
// has run, so the helpers below must not be called before it.
struct Ambiente
{
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::DialogosRoteiro> dialogos;
    std::unique_ptr<rh::JanelasRoteiro> janelas;

    // May be called again inside a test to change profile or campus. That also restores the rows
    // and discards queued scripts and recorded messages.
    void inicia(const QString &perfil = QStringLiteral("A"), int unidade = 81)
    {
        criaBase();
        reiniciaLotacoes();
        // Built once and kept across tests until termina(); only the scripted parts are replaced
        // each time.
        if (!dm)
            dm = std::make_unique<rh::TDM>(rhtest::database());
        // The old objects are destroyed before new ones are built. A plain assignment would
        // construct the new one first, so two would exist at once and the old one's destructor
        // would run last.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<rh::DialogosRoteiro>();
        janelas = std::make_unique<rh::JanelasRoteiro>();
        // The session is global, so both values are set every time; otherwise a test run as
        // another user would affect the next one.
        rh::sessao().Perfil = perfil;
        rh::sessao().CodUnidade = unidade;
        dm->conexao().NivelTransacao = 0;
    }
    void verificaLimpo()
    {
        // Checks the nesting counter as well as the connection's real state, since one could be
        // back to rest while the other is not.
        QCOMPARE(dm->conexao().NivelTransacao, 0);
        QVERIFY(!dm->conexao().emTransacao());
    }
    void termina()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }

    // The next table search finds `texto` and takes its first row.
    void escolheTabela(const QString &texto)
    {
        // The text is captured by value because the script runs later, when the window opens and
        // the caller's string may be gone.
        janelas->roteiros.enqueue([texto](QDialog *d) {
            auto *p = qobject_cast<rh::TfrmPesquisaTabelas *>(d);
            // Another kind of window is answered as cancelled, so a wrong queue order shows up as
            // a failed check in the test.
            if (!p)
                return int(QDialog::Rejected);
            p->edValor->setText(texto);
            p->BtnPesquisarClick();
            if (p->resultado().isEmpty())
                return int(QDialog::Rejected);
            p->BtnEscolherClick();
            // Returns what the window itself decided on the click, so a choice it refuses is not
            // reported as accepted.
            return p->result();
        });
    }
    // The next generic search looks `texto` up in the field titled `campo` and takes its first row.
    void escolhePadrao(const QString &campo, const QString &texto)
    {
        janelas->roteiros.enqueue([campo, texto](QDialog *d) {
            auto *p = qobject_cast<rh::TFpesqPadrao *>(d);
            if (!p)
                return int(QDialog::Rejected);
            // Fields are picked by their visible title. An unknown title gives -1 and a warning,
            // since a plain rejection would look like a search without results.
            const int i = p->cbCampos->findText(campo);
            if (i < 0) {
                qWarning("search field not found: %s", qPrintable(campo));
                return int(QDialog::Rejected);
            }
            p->cbCampos->setCurrentIndex(i);
            p->edValor->setText(texto);
            p->BtnLocalizarClick();
            // With no rows there is nothing to choose, so the window is closed as a user would do
            // it and the caller gets a rejection.
            if (!p->grade->dataSet().isOpen() || p->grade->dataSet().isEmpty()) {
                p->BtnFecharClick();
                return int(QDialog::Rejected);
            }
            p->BtnOKClick();
            return p->result();
        });
    }
    // The next search is given up.
    void desiste()
    {
        // Any window can be given up this way; the generic search also gets its close button
        // clicked first.
        janelas->roteiros.enqueue([](QDialog *d) {
            if (auto *p = qobject_cast<rh::TFpesqPadrao *>(d))
                p->BtnFecharClick();
            return int(QDialog::Rejected);
        });
    }
    QStringList textos() const { return dialogos->textos(); }
};

// Committed rows, seen from another connection.
inline QVariant commitado(const QString &sql) { return rhtest::scalar(sql, rhtest::database(QStringLiteral("observador"))); }
// A query without a row, or with a null, counts as 0.
inline int contaCommitado(const QString &sql) { return commitado(sql).toInt(); }

// A row of RECH_LOTACOES as "setor|inicio|fim|situacao|portaria|dtportaria" (committed).
inline QString lotacao(int codLotacao)
{
    // Row 8102 reads "811|2015-01-01|2019-12-31|I|P-9/2014|-". The coalesce calls matter:
    // concat_ws leaves nulls out, so a missing final date would shift every later field to the
    // left.
    return commitado(QStringLiteral("SELECT concat_ws('|', CODSETOR, to_char(DATAINICIO, 'YYYY-MM-DD'), "
                                    "coalesce(to_char(DATAFINAL, 'YYYY-MM-DD'), '-'), SITUACAO, coalesce(NRPORTARIA, '-'), "
                                    "coalesce(to_char(DTPORTARIA, 'YYYY-MM-DD'), '-')) FROM RECH_LOTACOES "
                                    "WHERE CODLOTACAO = %1")
                         .arg(codLotacao))
        .toString();
}

// The servant's assignments, oldest first, as "setor:inicio:fim:situacao" joined by ';'.
inline QString historico(int codServidor)
{
    // For servant 8103 the starting rows give "810:2016-01-01:2021-12-31:I;811:2022-01-01:-:A". A
    // servant without assignments gives an empty string.
    return commitado(QStringLiteral("SELECT string_agg(concat_ws(':', CODSETOR, to_char(DATAINICIO, 'YYYY-MM-DD'), "
                                    "coalesce(to_char(DATAFINAL, 'YYYY-MM-DD'), '-'), SITUACAO), ';' ORDER BY DATAINICIO) "
                                    "FROM RECH_LOTACOES WHERE CODSERVIDOR = %1")
                         .arg(codServidor))
        .toString();
}

// setText() does not consult a validator, so a test can also enter text that a user could not
// easily type.
inline void escreve(QLineEdit *e, const QString &texto) { e->setText(texto); }

} // namespace orgtest
