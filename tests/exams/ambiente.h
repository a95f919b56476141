/*
 * Fills the exam tables once per process and gives the tests a reset environment.
 * Ambiente::inicia() is the way in: it inserts the fixture, stores the GEAP settings, creates the
 * data module the first time, and replaces the scripted dialogs and window runner on every call.
 * The rows, the settings and the session are shared by the tests of one executable, so a test that
 * changes them has to put them back. The remaining helpers look at results from outside: the batch
 * counter as another connection sees it, the files in a folder, and the bytes of a golden file.
 */
#pragma once
// What the exam tests share: the data module on this executable's database, the
// scripted dialogs and window runner, the operator settings, and a small fixture
// of campuses, servants, procedures and batches.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace examtest {

// The fixture and the expected texts hold accents, so literals are decoded as UTF-8 here rather
// than left to an implicit conversion.
inline QString S(const char *t) { return QString::fromUtf8(t); }

// Batch 10: two servants with three and two procedures, one enrolled servant
// without procedures, one procedure row of a servant who is not enrolled.
// Batch 11: counter at 99. Batch 12: no rows. Batches 20+ are for enrolment.
inline void criaFixture()
{
    // A static in an inline function is one object for the whole program, so the test classes
    // linked together insert the rows a single time.
    static bool feito = false;
    if (feito)
        return;
    // Set before the inserts: a later call does not try again after a failed one, which would run
    // into the keys already inserted.
    feito = true;
    rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMERESUMIDO, CIDADE) VALUES "
                   "(1, 'CAMPUS CENTRO', 'CENTRO', 'CENTRO', 'SÃO JOSÉ DOS PINHAIS'), "
                   "(2, 'CAMPUS NORTE', 'NORTE', 'NORTE', 'LONDRINA')"));
    // The states may be in the table already; rows that exist are kept and the missing ones are
    // added.
    rhtest::exec(S("INSERT INTO GER_ESTADOS (SIGLAESTADO, NOME) VALUES ('--', 'NENHUM'), ('PR', 'PARANÁ'), "
                   "('SP', 'SÃO PAULO') ON CONFLICT DO NOTHING"));
    rhtest::exec(S("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (1, 'PROFESSOR'), "
                   "(2, 'TÉCNICO EM ASSUNTOS EDUCACIONAIS')"));
    rhtest::exec(S("INSERT INTO GER_PAISES (CODPAIS, NOME) VALUES (1, 'Brasil'), (2, 'Atlântida'), (3, 'Japão')"));
    // Decomposed accents: E followed by a combining acute accent.
    rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, SEXO, ESTADOCIVIL, DTNASC, "
                   "ESTADONASC, CODPAIS, CPF) VALUES "
                   "(1234, 'S', 1234567, 'JOÃO D''ÁVILA', 'M', 5, '1970-02-03', 'PR', 1, '123.456-789'), "
                   "(1300, 'S', 77, U&'JOSE\\0301 ANDRE\\0301', 'F', 3, '1985-12-31', 'XX', 2, '1234567890'), "
                   "(1400, 'S', 1400, 'MARIA SEM PROCEDIMENTO', 'F', 1, '1990-01-01', 'SP', 3, '11122233344'), "
                   "(1500, 'S', 1500, 'PEDRO FORA DA REMESSA', 'M', 2, '1960-06-15', 'SP', 1, '55566677788'), "
                   "(1600, 'S', 1600, 'INATIVO DA SILVA', 'M', 2, '1970-06-15', 'SP', 1, NULL)"));
    // Servant 1300 has no admission date, which the file must replace by a fixed one, and 1600 is
    // the one servant with situation I.
    rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CODCARGO, DTADMISSAO, SITUACAO, CODUNIDADE) VALUES "
                   "(1234, 1, '1995-08-01', 'A', 1), (1300, 2, NULL, 'A', 2), (1400, 1, '2001-01-01', 'A', 1), "
                   "(1500, 1, '2002-02-02', 'A', 1), (1600, 1, '2002-02-02', 'I', 1)"));
    rhtest::exec(S("INSERT INTO RECH_PROCEDIMENTOSGRUPOS (CODGRUPO, DESCRICAO) VALUES "
                   "(1, 'LABORATORIAIS'), (2, 'CONSULTAS')"));
    // Code 999999999 has nine digits and the procedure field of the file has eight. It is in no
    // batch here; the refusal tests add it and take it out again.
    rhtest::exec(S("INSERT INTO RECH_PROCEDIMENTOS (CODPROCEDIMENTO, DESCRICAO, CODGRUPO) VALUES "
                   "(40301010, 'HEMOGRAMA', 1), (40302040, 'GLICOSE', 1), (10101012, 'CONSULTA', 2), "
                   "(40311210, 'URINA', 1), (999999999, 'CÓDIGO LONGO DEMAIS', 2)"));
    rhtest::exec(S("INSERT INTO RECH_REMESSAS (CODREMESSA, DESCRICAO, ANOREMESSA, SEQ_ENVIO, VERSAO, DATAREFERENCIA, "
                   "CODREFERENCIA, NOMECONTATO, TELEFONECONTATO, CODCONVENIADA, UF, TIPOEXAME) VALUES "
                   "(10, 'PERIÓDICOS', '2008', 0, '001', '2008-05-10', 'REF-2008/1', 'MÁRCIA LOPES', "
                   "'(11)5555-1', 12345, 'BR', '2'), "
                   "(11, 'CONTADOR ALTO', '2008', 99, '002', '2008-06-01', 'X', 'ANA', '1', 1, 'PR', '1'), "
                   "(12, 'VAZIA', '2009', 0, '002', NULL, 'V', 'ANA', '1', 1, 'PR', '3')"));
    // Explicit keys above: the program's own inserts continue after them.
    for (const char *t : {"RECH_PROCEDIMENTOSGRUPOS,CODGRUPO", "RECH_REMESSAS,CODREMESSA"}) {
        // Each entry is a table and its key column, split at the comma.
        const QStringList tc = S(t).split(u',');
        // After setval to 1000 the next generated key is 1001, clear of the keys written above.
        // The names are lowered because PostgreSQL stores unquoted names in lower case and
        // pg_get_serial_sequence takes the column name literally.
        rhtest::exec(S("SELECT setval(pg_get_serial_sequence('%1', '%2'), 1000)").arg(tc.at(0).toLower(),
                                                                                        tc.at(1).toLower()));
    }
    rhtest::exec(S("INSERT INTO RECH_REMESSASSERVIDORES (CODREMESSA, CODUSUARIO) VALUES "
                   "(10, 1234), (10, 1300), (10, 1400), (11, 1234), (12, 1400)"));
    // Batch 10 gets six rows but its file holds five: three of 1234 and two of 1300. The row of
    // 1500 is there to be left out.
    rhtest::exec(S("INSERT INTO RECH_REMESSASPROCEDIMENTOS (CODREMESSA, CODUSUARIO, CODPROCEDIMENTO) VALUES "
                   "(10, 1234, 40301010), (10, 1234, 40302040), (10, 1234, 10101012), "
                   "(10, 1300, 40301010), (10, 1300, 40311210), (10, 1500, 40301010), (11, 1234, 40301010)"));
}

// Tests that spoil a setting call this again to restore it, so a new setting that a test changes
// has to be added here.
inline void configuraGeap()
{
    rh::Settings::setValue(S("GEAP_CODINSTITUICAO"), S("54321"));
    rh::Settings::setValue(S("GEAP_SIGLA"), S("VLM"));
    rh::Settings::setValue(S("GEAP_UF"), S("PR"));
    rh::Settings::setValue(S("GEAP_CODCONVENIADA"), S("12345"));
}

struct Ambiente
{
    // Declared first, so if termina() is not called the data module is still destroyed after the
    // dialogs and the window runner.
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::DialogosRoteiro> dialogos;
    std::unique_ptr<rh::JanelasRoteiro> janelas;

    // Can be called before every test. The data module is kept from the first call, so the reset
    // of session and transaction level below is what separates one test from the next.
    void inicia()
    {
        criaFixture();
        configuraGeap();
        if (!dm)
            dm = std::make_unique<rh::TDM>(rhtest::database());
        // The old pair is destroyed before the new one is built. Assigning a new object straight
        // over the old one would have both alive for a moment.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<rh::DialogosRoteiro>();
        janelas = std::make_unique<rh::JanelasRoteiro>();
        // Tests of the read-only profile set this to C; a failed check there leaves before setting
        // it back.
        rh::sessao().Perfil = QStringLiteral("A");
        rh::sessao().CodUnidade = 1;
        dm->conexao().NivelTransacao = 0;
    }
    void termina()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }
};

// Reads over the connection named observador instead of the default one, so a counter changed in
// an open transaction is not seen until it is committed. A result that is not a number comes back
// as 0.
inline int contador(int codRemessa)
{
    return rhtest::scalar(S("SELECT SEQ_ENVIO FROM RECH_REMESSAS WHERE CODREMESSA = %1").arg(codRemessa),
                          rhtest::database(S("observador")))
        .toInt();
}

// The new value fills %1 and the batch %2, the reverse of the parameter order.
inline void defineContador(int codRemessa, int valor)
{
    rhtest::exec(S("UPDATE RECH_REMESSAS SET SEQ_ENVIO = %1 WHERE CODREMESSA = %2").arg(valor).arg(codRemessa));
}

// Hidden files are listed too, so a partial file left under a dot name would be noticed. The order
// is by name, which lets callers compare with a fixed list; a folder that does not exist gives an
// empty list.
inline QStringList arquivosDe(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that cannot be opened gives the same empty result as an empty file, so compare with known
// content rather than with another result of this function.
inline QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QByteArray golden(const QString &nome)
{
    return le(rhtest::sourcePath(S("tests/exams/golden/") + nome));
}

} // namespace examtest
