// The payment computation: the hourly value is P % of the reference salary, capped
// by the band's amount; the amount paid is the hours times that value. Every case is
// compared with the exact decimal result.
#include "activities/calculopagamento.h"
#include "support/testdb.h"

#include <QTest>

using rh::CalculoPagamento;
using rh::Decimal;

namespace {

// An empty cell becomes an absent value, which the calculation keeps apart from zero: empty hours
// give no result, while "0" hours give an amount of 0.00.
std::optional<Decimal> d(const QString &t)
{
    if (t.isEmpty())
        return std::nullopt;
    return Decimal::deTexto(t);
}

} // namespace

class TstCalculoPagamento : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void computation_data()
    {
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("h");
        QTest::addColumn<QString>("m");
        QTest::addColumn<bool>("calcula");
        QTest::addColumn<QString>("horaMax4");
        QTest::addColumn<QString>("valor4");
        QTest::addColumn<QString>("horaMax");
        QTest::addColumn<QString>("valor");

        // An empty column is an absent value.
        QTest::newRow("2.2 % of 10000.00, 10 h, no cap")
            << "2.2" << "10000.00" << "10" << "" << true << "220.0000" << "2200.0000" << "220.00" << "2200.00";
        QTest::newRow("cap 100.00 below the hourly value")
            << "2.2" << "10000.00" << "10" << "100.00" << true << "220.0000" << "1000.0000" << "220.00" << "1000.00";
        QTest::newRow("cap 300.00 above the hourly value")
            << "2.2" << "10000.00" << "10" << "300.00" << true << "220.0000" << "2200.0000" << "220.00" << "2200.00";
        QTest::newRow("cap equal to the hourly value")
            << "2.2" << "10000.00" << "7" << "220.00" << true << "220.0000" << "1540.0000" << "220.00" << "1540.00";
        QTest::newRow("zero hours") << "2.2" << "10000.00" << "0" << "" << true << "220.0000" << "0.0000"
                                    << "220.00" << "0.00";
        QTest::newRow("1.0001 % band") << "1.0001" << "10000.00" << "3" << "" << true << "100.0100" << "300.0300"
                                       << "100.01" << "300.03";
        QTest::newRow("1.0001 % of an odd salary")
            << "1.0001" << "12345.67" << "13" << "" << true << "123.4690" << "1605.0970" << "123.47" << "1605.10";
        // 0.5 % of 50.33 is 0.25165 exactly: the tie at the fourth place goes to the even 0.2516
        // (half-up would give 0.2517 and, over 100 hours, 25.17).
        QTest::newRow("tie at the fourth place goes to even")
            << "0.5" << "50.33" << "100" << "" << true << "0.2516" << "25.1600" << "0.25" << "25.16";
        // 2.5 % of 10.07 is 0.25175: the tie goes up to the even 0.2518.
        QTest::newRow("tie at the fourth place, odd digit")
            << "2.5" << "10.07" << "1" << "" << true << "0.2518" << "0.2518" << "0.25" << "0.25";
        // 0.5 % of 49.00 is 0.2450: kept with two places it is 0.25, as the two-place
        // column stores it (ties away from zero), not the even 0.24.
        QTest::newRow("tie at the second place goes away from zero")
            << "0.5" << "49.00" << "1" << "" << true << "0.2450" << "0.2450" << "0.25" << "0.25";
        QTest::newRow("tie at the second place, even digit below")
            << "0.5" << "47.00" << "3" << "" << true << "0.2350" << "0.7050" << "0.24" << "0.71";
        QTest::newRow("no percentage counts as 0") << "" << "10000.00" << "10" << "" << true << "0.0000" << "0.0000"
                                                   << "0.00" << "0.00";
        QTest::newRow("no reference salary in force: nothing computed")
            << "2.2" << "" << "10" << "" << false << "" << "" << "" << "";
        QTest::newRow("no hours: nothing computed") << "2.2" << "10000.00" << "" << "" << false << "" << "" << ""
                                                    << "";
        QTest::newRow("large amounts stay exact")
            << "99.9999" << "9999999.99" << "9" << "" << true << "9999989.9900" << "89999909.9100"
            << "9999989.99" << "89999909.91";
    }
    void computation()
    {
        QFETCH(QString, p);
        QFETCH(QString, v);
        QFETCH(QString, h);
        QFETCH(QString, m);
        QFETCH(bool, calcula);
        const auto r = CalculoPagamento::calcula(d(p), d(v), d(h), d(m));
        QCOMPARE(r.has_value(), calcula);
        if (!r)
            return;
        QTEST(r->horaMaxima4.texto(), "horaMax4");
        QTEST(r->valor4.texto(), "valor4");
        QTEST(r->horaMaxima().texto(), "horaMax");
        QTEST(r->valor().texto(), "valor");
    }
};

RH_TEST(TstCalculoPagamento)
#include "tst_calculo.moc"
