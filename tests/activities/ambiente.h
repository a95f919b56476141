#pragma once
// What every test of this folder sets up: the data module on this executable's
// database, the scripted dialogs and window runner, a known profile, and a small
// set of servants, bands and a reference salary.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QTest>
#include <memory>

namespace ativtest {

inline QString S(const char *t) { return QString::fromUtf8(t); }

struct Ambiente
{
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::DialogosRoteiro> dialogos;
    std::unique_ptr<rh::JanelasRoteiro> janelas;

    void inicia(const QString &perfil = QStringLiteral("A"))
    {
        if (!dm)
            dm = std::make_unique<rh::TDM>(rhtest::database());
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<rh::DialogosRoteiro>();
        janelas = std::make_unique<rh::JanelasRoteiro>();
        rh::sessao().Perfil = perfil;
        rh::sessao().CodUnidade = 71;
        dm->conexao().NivelTransacao = 0;
    }
    void verificaLimpo()
    {
        QCOMPARE(dm->conexao().NivelTransacao, 0);
        QVERIFY(!dm->conexao().emTransacao());
    }
    void termina()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }
};

// Text of a value as the database holds it ("2200.00"); empty for NULL.
inline QString texto(const QString &sql)
{
    const QVariant v = rhtest::scalar(sql);
    return v.isNull() ? QString() : v.toString();
}

// The reference salary in force is 10000.00 (code 72); 9000.00 (code 71) is inactive.
inline void vencimentoEmVigor()
{
    rhtest::exec(S("UPDATE RECH_MAIORVENCIMENTO SET SITUACAO = 'I'"));
    rhtest::exec(S("INSERT INTO RECH_MAIORVENCIMENTO (CODMAIORVENCIMENTO, VENCIMENTO, DATAINICIO, SITUACAO) VALUES "
                   "(71, 9000.00, '2020-01-01', 'I'), (72, 10000.00, '2023-01-01', 'A') "
                   "ON CONFLICT (CODMAIORVENCIMENTO) DO UPDATE SET SITUACAO = EXCLUDED.SITUACAO"));
}

// Committed rows, seen from another connection.
inline int contaCommitado(const QString &sql)
{
    return rhtest::scalar(sql, rhtest::database(QStringLiteral("observador"))).toInt();
}

// Servants, a decree, two main activities each with a band (one capped). Keys are fixed; the identity sequences move past them.
inline void criaBase()
{
    if (rhtest::scalar(S("SELECT count(*) FROM ZENT_USUARIOS WHERE CODUSUARIO = 7101")).toInt() > 0)
        return;
    rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA) VALUES "
                   "(71, 'CAMPUS SUL', 'CSUL', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO')"));
    rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO) VALUES "
                   "(7101, 97001, 'ANA BEATRIZ LOPES', 'F'), (7102, 97002, 'BRUNO CÉSAR MELO', 'M'), "
                   "(7103, 97003, 'CÍNTIA DUARTE', 'F')"));
    rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE) VALUES "
                   "(7101, 'P', 'A', 71), (7102, 'T', 'A', 71), (7103, 'P', 'A', 71)"));
    rhtest::exec(S("INSERT INTO RECH_DECRETOS (CODDECRETO, NRDECRETO, DATADECRETO, EMVIGOR) VALUES "
                   "(71, 6114, '2007-05-15', 'S')"));
    rhtest::exec(S("INSERT INTO RECH_ATIVIDADES_MASTER (CODATIVMASTER, DESCRATIVMASTER, CODDECRETO, EM_VIGOR) VALUES "
                   "(71, 'INSTRUTORIA', 71, 'S'), (72, 'FISCALIZAÇÃO DE PROVAS', NULL, 'S')"));
    rhtest::exec(S("INSERT INTO RECH_PERCENTUAIS_ATIVIDADES (CODPERCENTUAL_ATIVIDADE, CODATIVIDADEMASTER, "
                   "DESCRPERCENTUAL_ATIVIDADE, PERCENTUAL, VALORMINIMO) VALUES "
                   "(71, 71, 'INSTRUTORIA POR HORA', 2.2, NULL), (72, 72, 'FISCAL DE SALA', 2.2, 100.00)"));
    for (const char *t : {"RECH_DECRETOS:CODDECRETO", "RECH_ATIVIDADES_MASTER:CODATIVMASTER",
                          "RECH_PERCENTUAIS_ATIVIDADES:CODPERCENTUAL_ATIVIDADE"}) {
        const QStringList p = QString::fromLatin1(t).split(QLatin1Char(':'));
        rhtest::exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), 1000)").arg(p[0].toLower(), p[1].toLower()));
    }
}

} // namespace ativtest
