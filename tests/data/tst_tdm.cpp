#include "data/dberro.h"
#include "data/tdm.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QTest>

using namespace rh;

class TstTdm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unreachableServerNamesWhatToFix_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::newRow("closed port") << QStringLiteral("127.0.0.1") << 1 << QStringLiteral("rhdesk");
        QTest::newRow("no such database") << rhtest::host() << rhtest::port() << QStringLiteral("nao_existe");
    }
    void unreachableServerNamesWhatToFix()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        ParametrosConexao p;
        p.host = host;
        p.port = port;
        p.database = database;
        p.user = rhtest::user();
        p.connectTimeout = 2;
        try {
            abreConexao(p, QStringLiteral("falha"));
            QFAIL("connected");
        } catch (const DbError &e) {
            QVERIFY2(e.texto().contains(host), qPrintable(e.texto()));
            QVERIFY(e.texto().contains(database));
            QVERIFY(e.texto().contains(QStringLiteral("DB_HOST")));
        }
    }

    void connectionCarriesSessionSettings()
    {
        ParametrosConexao p;
        p.host = rhtest::host();
        p.port = rhtest::port();
        p.database = rhtest::databaseName();
        p.user = rhtest::user();
        p.timezone = QStringLiteral("America/Manaus");
        QSqlDatabase db = abreConexao(p, QStringLiteral("sessao"));
        Conexao c(db);
        QCOMPARE(c.valor(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("1min"));
        QCOMPARE(c.valor(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("10s"));
        QCOMPARE(c.valor(QStringLiteral("SHOW TimeZone")).toString(), QStringLiteral("America/Manaus"));
    }

    void serverClock()
    {
        TDM dm(rhtest::database());
        const QDateTime agora = dm.agora();
        QVERIFY(agora.isValid());
        QCOMPARE(dm.Data.value(QStringLiteral("YYYY")).toInt(), agora.date().year());
        QCOMPARE(dm.Data.value(QStringLiteral("MM")).toInt(), agora.date().month());
        QCOMPARE(dm.Data.value(QStringLiteral("MES")).toString().size(), 9);
        const int h12 = dm.Data.value(QStringLiteral("HH")).toInt();
        QVERIFY(h12 >= 1 && h12 <= 12);
    }

    void sharedDataSetsOpen_data()
    {
        QTest::addColumn<QString>("nome");
        for (const char *n : {"QryServidores", "QryConsServidores", "QruConsLotacoes", "QSetores", "QryUnidades",
                              "qryServidoresOrd", "QrySituacaoServidores", "QryEmailReitoria",
                              "Query_UsuarioServidor", "Query_Servidores"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void sharedDataSetsOpen()
    {
        QFETCH(QString, nome);
        TDM dm(rhtest::database());
        DataSet *ds = dm.findChild<DataSet *>(nome);
        QVERIFY(ds);
        ds->open();
        QVERIFY(ds->isOpen());
    }

    void pickListsBeginWithTheirAllRow()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES "
                                    "(901, 'CAMPUS NORTE', 'CN'), (902, 'CAMPUS SUL', 'CS')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) VALUES "
                                    "(9101, 11, 'ÁLVARO'), (9102, 12, 'BRUNA'), (9103, 13, 'ZÉLIA')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO) VALUES "
                                    "(9101, 'A'), (9102, 'A'), (9103, 'A')"));
        TDM dm(rhtest::database());
        dm.abreLista(dm.QryUnidades);
        QCOMPARE(dm.QryUnidades.value(QStringLiteral("CODUNIDADE")).toInt(), -1);
        QCOMPARE(dm.QryUnidades.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("TODAS AS UNIDADES"));
        QVERIFY(dm.QryUnidades.locate(QStringLiteral("CODUNIDADE"), 902));

        dm.abreLista(dm.QryServidoresDesc);
        QVERIFY(dm.qryServidoresOrd.isOpen());
        QStringList ord, desc;
        for (int r = 0; r < dm.qryServidoresOrd.recordCount(); ++r)
            ord << dm.qryServidoresOrd.value(r, QStringLiteral("NOME")).toString();
        for (int r = 0; r < dm.QryServidoresDesc.recordCount(); ++r)
            desc << dm.QryServidoresDesc.value(r, QStringLiteral("NOME")).toString();
        QCOMPARE(ord.first(), QStringLiteral("TODOS OS SERVIDORES"));
        QCOMPARE(desc.first(), QStringLiteral("TODOS OS SERVIDORES"));
        // Accented names sort as Portuguese readers expect.
        QCOMPARE(ord.indexOf(QStringLiteral("ÁLVARO")), 1);
        QVERIFY(ord.indexOf(QStringLiteral("BRUNA")) < ord.indexOf(QStringLiteral("ZÉLIA")));
        const QStringList nomes = ord.mid(1);
        QCOMPARE(desc.mid(1), QStringList(nomes.rbegin(), nomes.rend()));

        dm.abreLista(dm.QrySituacaoServidores);
        QCOMPARE(dm.QrySituacaoServidores.value(QStringLiteral("CODSITUACAO")).toString(), QStringLiteral("0"));
        QCOMPARE(dm.QrySituacaoServidores.value(QStringLiteral("DESCRICAO")).toString(),
                 QStringLiteral("<< TODAS AS SITUAÇÕES >>"));
    }

    void campusHeadingJoinsAddressWithMissingParts()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, ENDERECO, BAIRRO, CEP, "
                                    "CIDADE, ESTADO, TELEFONE, URL) VALUES (903, 'CAMPUS LESTE', 'CL', 'RUA A, 1', "
                                    "'CENTRO', '80000-000', 'CURITIBA', 'PR', '3333-0000', 'www.cl.edu.br')"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(903);
        QCOMPARE(dm.QryUnidadeSEDE.value(QStringLiteral("ENDERECO")).toString(),
                 QStringLiteral("RUA A, 1 - CENTRO - CEP 80000-000 - CURITIBA - PR. Fone: 3333-0000 Fax: "));
        QCOMPARE(dm.QryUnidadeSEDE.value(QStringLiteral("FAX_URL")).toString(), QStringLiteral("Fax:  www.cl.edu.br"));
    }

    void dependentsAndSchoolingFollowTheCurrentServant()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) VALUES "
                                    "(9201, 21, 'SERVIDOR UM'), (9202, 22, 'SERVIDOR DOIS')"));
        const int nivel1 = rhtest::scalar(QStringLiteral("INSERT INTO RECH_ESCOLARIDADES (DESCRICAO) VALUES "
                                                         "('MÉDIO') RETURNING CODESCOLARIDADE")).toInt();
        const int nivel2 = rhtest::scalar(QStringLiteral("INSERT INTO RECH_ESCOLARIDADES (DESCRICAO) VALUES "
                                                         "('SUPERIOR') RETURNING CODESCOLARIDADE")).toInt();
        QVERIFY(nivel1 != nivel2);
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODESCOLARIDADE) VALUES "
                                    "(9201, 'A', %1), (9202, 'A', %2)").arg(nivel1).arg(nivel2));
        rhtest::exec(QStringLiteral("INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR, CODESCOLARIDADE) VALUES "
                                    "(9201, %1), (9201, %2), (9202, %2)").arg(nivel1).arg(nivel2));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO) VALUES "
                                    "(9201, 'FILHO B', '2010-01-01'), (9201, 'FILHO A', '2005-01-01')"));
        TDM dm(rhtest::database());
        // An empty selection leaves the dependents empty.
        dm.QryServidores.open();
        QVERIFY(dm.QryServidores.isEmpty());
        QVERIFY(dm.qryDependentes.isEmpty());

        dm.QryServidores.setSql(QStringLiteral("SELECT * FROM ZENT_VW_SERVIDORES WHERE CODUSUARIO IN (9201, 9202) "
                                               "ORDER BY CODUSUARIO"));
        dm.QryServidores.open();
        QCOMPARE(dm.qryDependentes.recordCount(), 2);
        QCOMPARE(dm.qryDependentes.value(QStringLiteral("NOMEDEPENDENTE")).toString(), QStringLiteral("FILHO A"));
        QCOMPARE(dm.QryEscolaridadeServidor.recordCount(), 1);
        QCOMPARE(dm.QryEscolaridadeServidor.value(QStringLiteral("CODESCOLARIDADE")).toInt(), nivel1);
        dm.QryServidores.next();
        QCOMPARE(dm.QryEscolaridadeServidor.recordCount(), 1);
        QCOMPARE(dm.QryEscolaridadeServidor.value(QStringLiteral("CODSERVIDOR")).toInt(), 9202);
        QVERIFY(dm.qryDependentes.isEmpty());
        dm.QryServidores.close();
        QVERIFY(!dm.qryDependentes.isOpen());
    }

    void dependentTakesTheServantKeyBeforePost()
    {
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME) VALUES (9301, 31, 'S')"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO) VALUES (9301, 'A')"));
        TDM dm(rhtest::database());
        dm.Query_Servidores.setParam(QStringLiteral("CODUSUARIO"), 9301);
        dm.Query_Servidores.open();
        dm.qryDependentes.setParam(QStringLiteral("CODUSUARIO"), 9301);
        dm.qryDependentes.setUpdateTarget(QStringLiteral("ZENT_DEPENDENTES"), {QStringLiteral("CODDEPENDENTE")});
        dm.qryDependentes.open();
        dm.qryDependentes.append();
        dm.qryDependentes.setValue(QStringLiteral("NOMEDEPENDENTE"), QStringLiteral("NOVO"));
        dm.qryDependentes.post();
        QCOMPARE(rhtest::scalar(QStringLiteral("SELECT CODSERVIDOR FROM ZENT_DEPENDENTES WHERE NOMEDEPENDENTE='NOVO'"))
                     .toInt(),
                 9301);
        QVERIFY(dm.qryDependentes.value(QStringLiteral("CODDEPENDENTE")).toInt() > 0);
    }
};
RH_TEST(TstTdm)
#include "tst_tdm.moc"
