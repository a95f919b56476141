/*
 * Checks a decimal number type that keeps its scale, from parsing through rounding and arithmetic
 * to conversion from QVariant. The table-driven slots take their rows from the function with the
 * same name plus _data, parse the input and compare the text written back, so a lost or added
 * trailing zero fails as well as a wrong value. Input that cannot be read gives an empty optional,
 * while division by zero and overflow throw.
 */
#include "platform/decimal/decimal.h"
#include "support/testdb.h"

#include <QTest>

using rh::Decimal;

namespace {
// Dereferences the optional unchecked, so the literal must be one that deTexto accepts.
Decimal d(const char *s) { return *Decimal::deTexto(QString::fromLatin1(s)); }
} // namespace

class TstDecimal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsServerText_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("texto");
        QTest::newRow("money") << "5000.00" << true << "5000.00";
        QTest::newRow("rate") << "0.1500" << true << "0.1500";
        QTest::newRow("negative") << "-12.5" << true << "-12.5";
        QTest::newRow("integer") << "42" << true << "42";
        // A missing integer part is written back as 0, so this value does not return character for
        // character.
        QTest::newRow("leading dot") << ".5" << true << "0.5";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("two dots") << "1.2.3" << false << "";
        QTest::newRow("comma") << "1,5" << false << "";
        QTest::newRow("letters") << "1e5" << false << "";
        // This number is below 2^127 (about 1.7e38), so the row pins a limit tighter than the
        // range of a signed 128-bit integer.
        QTest::newRow("39 digits") << "123456789012345678901234567890123456789" << false << "";
    }
    void readsServerText()
    {
        QFETCH(QString, entrada);
        QFETCH(bool, valido);
        QFETCH(QString, texto);
        const auto v = Decimal::deTexto(entrada);
        QCOMPARE(v.has_value(), valido);
        // A refused input leaves the optional empty, and there is no text to read from it.
        if (valido)
            QCOMPARE(v->texto(), texto);
    }

    void readsAndWritesBrazilianText_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("br");
        QTest::newRow("grouped") << "5.000,00" << true << "5000.00" << "5.000,00";
        QTest::newRow("ungrouped") << "5000,00" << true << "5000.00" << "5.000,00";
        QTest::newRow("rate") << "0,1500" << true << "0.1500" << "0,1500";
        QTest::newRow("millions") << "1.234.567,8" << true << "1234567.8" << "1.234.567,8";
        QTest::newRow("negative") << "-0,15" << true << "-0.15" << "-0,15";
        // Without a comma the digits after the point decide its meaning: 12.5 has one, so the
        // point is decimal, while 5.000 in the next row has a full group of three and reads as
        // five thousand.
        QTest::newRow("point as decimal") << "12.5" << true << "12.5" << "12,5";
        QTest::newRow("thousands only") << "5.000" << true << "5000" << "5.000";
        // Once a comma marks the decimals, points may only separate groups of three, and "00" is
        // too short.
        QTest::newRow("bad group") << "5.00,00" << false << "" << "";
        QTest::newRow("two commas") << "1,2,3" << false << "" << "";
        QTest::newRow("dot after comma") << "1,5.0" << false << "" << "";
        QTest::newRow("blank") << "  " << false << "" << "";
    }
    void readsAndWritesBrazilianText()
    {
        QFETCH(QString, entrada);
        QFETCH(bool, valido);
        QFETCH(QString, servidor);
        QFETCH(QString, br);
        const auto v = Decimal::deTextoBr(entrada);
        QCOMPARE(v.has_value(), valido);
        if (!valido)
            return;
        QCOMPARE(v->texto(), servidor);
        QCOMPARE(v->textoBr(), br);
        // What is shown reads back as the same value.
        QCOMPARE(Decimal::deTextoBr(v->textoBr())->texto(), servidor);
    }

    void roundsHalfToEven_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("esperado");
        // 2.125 lies halfway and the kept digit 2 is even, so it stays; in 2.135 the 3 is odd and
        // goes up to 4.
        QTest::newRow("tie down to even") << "2.125" << 2 << "2.12";
        QTest::newRow("tie up to even") << "2.135" << 2 << "2.14";
        // One digit past the half ends the tie, so the value goes up although the kept 2 is even.
        QTest::newRow("above tie") << "2.1251" << 2 << "2.13";
        QTest::newRow("negative tie") << "-2.125" << 2 << "-2.12";
        QTest::newRow("negative above") << "-2.1351" << 2 << "-2.14";
        QTest::newRow("fourth place tie") << "0.00005" << 4 << "0.0000";
        QTest::newRow("fourth place odd tie") << "0.00015" << 4 << "0.0002";
        QTest::newRow("widen") << "7" << 2 << "7.00";
        QTest::newRow("to integer") << "2.5" << 0 << "2";
        QTest::newRow("to integer odd") << "3.5" << 0 << "4";
    }
    void roundsHalfToEven()
    {
        QFETCH(QString, valor);
        QFETCH(int, casas);
        QFETCH(QString, esperado);
        QCOMPARE(Decimal::deTexto(valor)->arredondado(casas).texto(), esperado);
    }

    void arithmeticIsExact()
    {
        // 0.1 + 0.2 is 0.3 exactly, unlike binary floating point.
        QCOMPARE((d("0.1") + d("0.2")).texto(), QStringLiteral("0.3"));
        // Equality goes by value and ignores scale: 0.3 equals 0.30 although their texts differ.
        QVERIFY(d("0.1") + d("0.2") == d("0.30"));
        QCOMPARE((d("2.2") * d("10000.00")).arredondado(2).texto(), QStringLiteral("22000.00"));
        QCOMPARE(d("10").dividido(d("3"), 4).texto(), QStringLiteral("3.3333"));
        // The exact quotient 0.125 is a tie at two places, so division rounds half to even as
        // well.
        QCOMPARE(d("1").dividido(d("8"), 2).texto(), QStringLiteral("0.12"));
        QCOMPARE((d("5") - d("7.25")).texto(), QStringLiteral("-2.25"));
        QVERIFY(d("-1") < d("0.001"));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, d("1").dividido(d("0"), 2));
        // Each factor is just under 1e20, so the product nears 1e40 and must throw rather than
        // wrap.
        QVERIFY_THROWS_EXCEPTION(rh::DecimalEstouro,
                                 d("99999999999999999999") * d("99999999999999999999"));
        // Summing a hundred thousand cents stays exact.
        Decimal s;
        // The sum starts from a default-constructed value, which must therefore be zero, and takes
        // on the two places of its terms.
        for (int i = 0; i < 100000; ++i)
            s += d("0.01");
        QCOMPARE(s.texto(), QStringLiteral("1000.00"));
    }

    void fromVariant()
    {
        QCOMPARE(Decimal::deVariant(QVariant(QStringLiteral("12.30")))->texto(), QStringLiteral("12.30"));
        QCOMPARE(Decimal::deVariant(QVariant(7))->texto(), QStringLiteral("7"));
        QCOMPARE(Decimal::deVariant(QVariant::fromValue(d("1.5")))->texto(), QStringLiteral("1.5"));
        // A null variant, such as an SQL NULL, gives no value rather than zero.
        QVERIFY(!Decimal::deVariant(QVariant()).has_value());
    }
};
RH_TEST(TstDecimal)
#include "tst_decimal.moc"
