/*
 * Prepares and takes down the environment of one test class around a shared database.
 * Ambiente::inicia inserts the reference rows on its first run in the process, keeps one data
 * module, and gives each call new scripted dialogs and windows and the same session values.
 * verificaLimpo then checks that no transaction was left open, and termina releases the objects
 * but leaves the rows in place. commitadas looks at the same data through a second connection, so
 * a test can tell stored rows from pending ones.
 */
#pragma once
// What every test of this folder sets up: the data module on this executable's
// database, the scripted dialogs and window runner, a known profile, and a small
// set of reference rows (campuses, a sector, an issuing body, a post, a servant).
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QTest>
#include <memory>

namespace srvtest {

// Runs once per process: the flag is one variable for all source files, so a second call inserts
// nothing and meets no duplicate keys. Rows go in before those that refer to them: campus, post
// and sector first, then user, servant and posting.
inline void criaReferencias()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    rhtest::exec(QStringLiteral(
        "INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, EMAIL_DOMINIO) VALUES "
        "(1, 'CAMPUS CENTRO', 'CENTRO', 'centro.edu.br'), (2, 'CAMPUS NORTE', 'NORTE', 'norte.edu.br')"));
    rhtest::exec(QStringLiteral("INSERT INTO GER_ORGAOSEMISSORES (CODORGAOEMISSOR, SIGLA, NOME) VALUES "
                                "(1, 'SSP', 'SECRETARIA DE SEGURANCA')"));
    rhtest::exec(QStringLiteral("INSERT INTO GER_TIPOLOGRADOUROS (CODTIPOLOGRADOURO, NOME) VALUES (1, 'RUA')"));
    rhtest::exec(QStringLiteral("INSERT INTO RECH_CARGOS (CODCARGO, DESCRICAO) VALUES (1, 'PROFESSOR')"));
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_SETORES (CODSETOR, IDENTSETOR, DESCRICAO, SITUACAO, CODUNIDADE) "
                                "VALUES (10, 'DG', 'DIRECAO GERAL', 'ATIVO', 1)"));
    rhtest::exec(QStringLiteral(
        "INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, "
        "CODTIPOLOGRADOURO, SEXO, ESTADOCIVIL, DTNASC, NACIONALIDADE, ESTADONASC, CODCIDADES, CODPAIS, MAE, "
        "IDENTIDADE, DTEMISSAO, CODORGAOEMISSOR, CODUF_ORGAOEMISSOR) VALUES "
        "(900, 'S', 1234567, 'ANA MARIA SOUZA', 'RUA UM', 'CENTRO', 'CURITIBA', 'PR', '80000-000', 1, 'F', 2, "
        "'1980-05-01', 1, 'PR', 5600, 56, 'MARIA SOUZA', '123', '2000-01-01', 1, 'PR')"));
    // Code 900 joins the three rows: CODUSUARIO of the user is CODSERVIDOR here and in the posting
    // below, which ties this servant to sector 10 of campus 1.
    rhtest::exec(QStringLiteral(
        "INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, CODCARGO, CARGAHORARIA, DTADMISSAO, SITUACAO, "
        "CODUNIDADE, BANCO, AGENCIA, CONTA) VALUES (900, 'P', 1, 40, '2010-03-01', 'A', 1, 1, '123', '456')"));
    rhtest::exec(QStringLiteral("INSERT INTO RECH_LOTACOES (CODLOTACAO, CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) "
                                "VALUES (1, 900, 10, '2010-03-01', 'A')"));
}

// Reference rows of the sub-records and the pensioners.
inline void criaReferenciasSubregistros()
{
    // A flag of its own, apart from the one in criaReferencias, so either function can be called
    // alone.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    rhtest::exec(QStringLiteral("INSERT INTO GER_PAISES (CODPAIS, NOME) VALUES (351, 'PORTUGAL')"));
    rhtest::exec(QStringLiteral("INSERT INTO GER_CIDADES (CODCIDADES, SIGLAESTADO, CIDADE) VALUES "
                                "(7001, 'PR', 'LONDRINA')"));
    rhtest::exec(QStringLiteral("INSERT INTO GER_IES (CODIES, NOME, SIGLA, TIPO, CODPAIS) VALUES "
                                "(501, 'UNIVERSIDADE FEDERAL DO PARANA', 'UFPR', 'Pública', 56)"));
    rhtest::exec(QStringLiteral("INSERT INTO GER_AREASCNPQ (CODAREACNPQ, DESCRICAO) VALUES (601, 'MATEMATICA')"));
    rhtest::exec(QStringLiteral("INSERT INTO GER_AREASOCDE (CODAREAOCDE, DESCRICAO) VALUES (701, 'ELETRONICA')"));
    // The two rows differ in TIPOPROCESSO_RH, so a list filtered on it has one row to show and one
    // to leave out.
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_TIPOPROCESSOS (CODTIPOPROCESSO, DESCRICAO, TIPOPROCESSO_RH) "
                                "VALUES (801, 'APOSENTADORIA', 'S'), (802, 'COMPRAS', 'N')"));
    rhtest::exec(QStringLiteral("INSERT INTO RECH_LICENCAS (CODLICENCA, DESCLICENCA) VALUES "
                                "(901, 'LICENÇA CAPACITAÇÃO'), (902, 'LICENÇA MÉDICA')"));
    rhtest::exec(QStringLiteral("INSERT INTO RECH_PLANOSSAUDE (CODPLANOSAUDE, NOMEPLANO) VALUES (301, 'PLANO BOM')"));
    // Instituters: servants in situation "B".
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME) VALUES "
                                "(960, 'S', 960, 'JOAO FALECIDO'), (961, 'S', 961, 'PEDRO ATIVO')"));
    // 960 is the instituter; 961 is the counterexample in situation "A".
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO) VALUES (960, 'B'), (961, 'A')"));
}

// Owns the three objects. As members are destroyed in reverse order, windows and dialogs go before
// the data module even if termina is never called.
struct Ambiente
{
    std::unique_ptr<rh::TDM> dm;
    std::unique_ptr<rh::DialogosRoteiro> dialogos;
    std::unique_ptr<rh::JanelasRoteiro> janelas;

    // Can be called again before each test: the rows and the data module are kept, the rest is set
    // anew.
    void inicia()
    {
        criaReferencias();
        criaReferenciasSubregistros();
        if (!dm)
            dm = std::make_unique<rh::TDM>(rhtest::database());
        // The old pair is released before the new one is built, so two runners or two dialog
        // scripts never exist at once. Assigning directly would create the new object while the
        // old one still lived.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<rh::DialogosRoteiro>();
        janelas = std::make_unique<rh::JanelasRoteiro>();
        // Session values are global and a test may change them, so every call puts them back:
        // profile "A" and campus 1, the campus of servant 900.
        rh::sessao().Perfil = QStringLiteral("A");
        rh::sessao().CodUnidade = 1;
        // The data module outlives single tests, so the nesting count has to start from zero
        // again.
        dm->conexao().NivelTransacao = 0;
    }
    // Checks both the connection's own nesting count and its transaction state, since one alone
    // could hide a mismatch. A failed check returns from this function only, and the calling test
    // goes on.
    void verificaLimpo()
    {
        QCOMPARE(dm->conexao().NivelTransacao, 0);
        QVERIFY(!dm->conexao().emTransacao());
    }
    // The data module goes last, after the windows and dialogs. A later inicia builds a new one.
    void termina()
    {
        janelas.reset();
        dialogos.reset();
        dm.reset();
    }
};

// Rows as seen from another connection (committed data only).
inline int commitadas(const QString &sqlContagem)
{
    return rhtest::scalar(sqlContagem, rhtest::database(QStringLiteral("observador"))).toInt();
}

} // namespace srvtest
