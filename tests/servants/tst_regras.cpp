/*
 * Checks the servidor rules by direct calls with fixed inputs: the login built from a name, a
 * validity limit and two sets of situation codes.
 */
#include "servants/regrasservidor.h"
#include "support/testdb.h"

#include <QTest>

using namespace rh;

class TstRegras : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void login_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("login");
        QTest::newRow("dois nomes") << QStringLiteral("  JOÃO DA SILVA ") << QStringLiteral("joao.silva");
        // A single word serves as both first and last name, giving cesar.cesar.
        QTest::newRow("um nome") << QStringLiteral("CÉSAR") << QStringLiteral("cesar.cesar");
    }
    void login()
    {
        QFETCH(QString, nome);
        QFETCH(QString, login);
        QCOMPARE(servidor::loginDoNome(nome), login);
    }
    // 728 days after the start: 2012 is a leap year, so 27 February falls three days before the
    // second anniversary.
    void vigencia() { QCOMPARE(servidor::limiteVigencia(QDate(2010, 3, 1)), QDate(2012, 2, 27)); }
    void situacoes()
    {
        for (const char *c : {"7", "8", "R", "3", "S"})
            QVERIFY(servidor::situacaoCedido(QString::fromLatin1(c)));
        QVERIFY(!servidor::situacaoCedido(QStringLiteral("A")));
        // "S" and "3" belong to both sets, "7" only to the first.
        for (const char *c : {"I", "Q", "C", "E", "S", "3", "F", "H"})
            QVERIFY(servidor::situacaoSaida(QString::fromLatin1(c)));
        QVERIFY(!servidor::situacaoSaida(QStringLiteral("7")));
    }
};

RH_TEST(TstRegras)
#include "tst_regras.moc"
