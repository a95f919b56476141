// Field rules of the remittance file.
#include "exams/camposremessa.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QTest>

using namespace rh;

class TestCamposRemessa : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texto_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        auto S = [](const char *t) { return QString::fromUtf8(t); };
        // The apostrophe becomes a blank and is not dropped, so the name takes 12 characters and
        // three blanks fill the field.
        QTest::newRow("acentos e apóstrofo") << QVariant(S("JOÃO D'ÁVILA")) << 15 << S("JOAO D AVILA   ");
        QTest::newRow("acento decomposto vira a letra")
            << QVariant(S("JOSE\u0301 ANDRE\u0301")) << 10 << S("JOSE ANDRE");
        // Six code units make three letters, and the cut to two comes after they are combined.
        // Cutting first would leave a single E.
        QTest::newRow("decomposto conta um caractere")
            << QVariant(S("E\u0301E\u0301E\u0301")) << 2 << S("EE");
        // Each unwanted sign is replaced by one blank, so (11)5555-1234 gives the same ten
        // characters whether it is cut before or after cleaning.
        QTest::newRow("telefone cortado e limpo") << QVariant(S("(11)5555-1234")) << 10 << S(" 11 5555 1");
        QTest::newRow("cargo com três letras") << QVariant(S("PROFESSOR")) << 3 << S("PRO");
        // Å, Ø, ß and ý have no plain letter here, and each becomes one blank so the positions of
        // the other letters stay.
        QTest::newRow("letra acentuada fora da tabela") << QVariant(S("ÅSE ØL ßý")) << 9 << S(" SE  L   ");
        QTest::newRow("minúsculas acentuadas mantêm a caixa") << QVariant(S("ação çü")) << 7 << S("acao cu");
        // CR and LF become a blank each. Left in, they would break the record in two.
        QTest::newRow("quebras e tabulação") << QVariant(S("A\r\nB\tC")) << 6 << S("A  B C");
        // The emoji takes two UTF-16 units but must yield one blank, not two.
        QTest::newRow("fora do plano básico conta um") << QVariant(S("A\U0001F600B")) << 3 << S("A B");
        QTest::newRow("nulo") << QVariant() << 3 << S("   ");
        QTest::newRow("número como texto") << QVariant(1234567) << 10 << S("1234567   ");
    }
    void texto()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(geap::texto(valor, largura), esperado);
    }

    void numerico_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("cabe");
        QTest::newRow("servidor 1234") << QVariant(1234) << 15 << QStringLiteral("000000000001234") << true;
        // The hyphen makes the whole value count as empty, while the dots in the next row are
        // simply removed.
        QTest::newRow("cpf com pontos e hífen") << QVariant(QStringLiteral("123.456-789")) << 11
                                                 << QStringLiteral("00000000000") << true;
        QTest::newRow("cpf com pontos") << QVariant(QStringLiteral("123.456.789")) << 11
                                         << QStringLiteral("00123456789") << true;
        QTest::newRow("cpf de dez dígitos") << QVariant(QStringLiteral("1234567890")) << 11
                                             << QStringLiteral("01234567890") << true;
        QTest::newRow("vazio") << QVariant() << 3 << QStringLiteral("000") << true;
        // Zeros are written, and the value is reported as fitting because zeros do fit.
        QTest::newRow("negativo conta como vazio") << QVariant(-5) << 3 << QStringLiteral("000") << true;
        // A number that is too long is not cut, as a shortened code would name something else. The
        // caller must ask cabe() before it writes the text.
        QTest::newRow("maior que o campo fica inteiro") << QVariant(999999999) << 8 << QStringLiteral("999999999")
                                                         << false;
        QTest::newRow("país Brasil") << QVariant(1) << 3 << QStringLiteral("001") << true;
    }
    void numerico()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QFETCH(bool, cabe);
        // Both functions are tried on the same value, so they cannot drift apart on what fits.
        QCOMPARE(geap::numerico(valor, largura), esperado);
        QCOMPARE(geap::cabe(valor, largura), cabe);
    }

    // The time of day is dropped, and a null date is written as 18991230 instead of blanks.
    void data()
    {
        QCOMPARE(geap::data(QDateTime(QDate(1970, 2, 3), QTime(0, 0))), QStringLiteral("19700203"));
        QCOMPARE(geap::data(QDate(2008, 12, 31)), QStringLiteral("20081231"));
        QCOMPARE(geap::data(QVariant()), QStringLiteral("18991230"));
    }

    // The byte rules used on copied rows give exactly the bytes of the rules above, for the
    // values they take quickly (ASCII, precomposed accents) and for those they hand over
    // (combining marks after any letter, other scripts, broken UTF-8, controls).
    void bytesComoTexto_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        const char *const valores[] = {
            "", "JOAO", "JO\xc3\x83O D'\xc3\x81VILA", "Vit\xc3\xb3ria-ES", "a\xc3\xa7\xc3\xa3o \xc3\xa7\xc3\xbc",
            "\xc3\x85SE \xc3\x98L \xc3\x9f\xc3\xbd", "JOSE\xcc\x81 ANDRE\xcc\x81", "A\xcc\x8a", "E\xcc\x81" "E\xcc\x81" "E\xcc\x81",
            "\xc3\x83\xcc\x81x", "A\r\nB\tC\x7f", "\xc3\xb1\xcd\x84Z", "\xe2\x82\xac 10", "Z\xe2\x83\x90",
            "A\xf0\x9f\x98\x80" "B", "\xc3", "\xc3(", "\x80x", "\xcb\xbf\xcc\x80", "\xc3\xbf", "\xce\xa9",
            "Stra\xc3\x9f" "e"};
        int k = 0;
        for (const char *t : valores)
            QTest::newRow(qPrintable(QStringLiteral("valor %1").arg(k++))) << QByteArray(t);
        // A reproducible mix of the pieces above and of single code points around the edges.
        const char *const pecas[] = {"a", "Z", "9", " ", ".", "-", "\t", "\xc3\xa9", "\xc3\x87", "\xc3\xbc",
                                     "\xc3\xb8", "\xcc\x81", "\xcc\x8a", "\xcd\x85", "\xcb\x86", "\xc2\xa0",
                                     "\xc2\xbf", "\xe2\x82\xac", "\xd0\x96", "\xe1\xb8\x80", "\x01"};
        quint32 x = 12345;
        for (int caso = 0; caso < 300; ++caso) {
            QByteArray v;
            x = x * 1103515245u + 12345u;
            const int n = int((x >> 16) % 14);
            for (int j = 0; j < n; ++j) {
                x = x * 1103515245u + 12345u;
                v += pecas[(x >> 16) % (sizeof pecas / sizeof *pecas)];
            }
            QTest::newRow(qPrintable(QStringLiteral("mistura %1").arg(caso))) << v;
        }
    }
    void bytesComoTexto()
    {
        QFETCH(QByteArray, utf8);
        for (int largura : {1, 2, 3, 5, 10, 60}) {
            QByteArray r("x");
            geap::acrescentaTexto(r, utf8, largura);
            const QByteArray esperado = "x" + geap::texto(QVariant(QString::fromUtf8(utf8)), largura).toLatin1();
            QVERIFY2(r == esperado, qPrintable(QStringLiteral("%1 [%2] [%3]")
                                                   .arg(largura)
                                                   .arg(QString::fromLatin1(r), QString::fromLatin1(esperado))));
        }
    }

    void bytesComoNumeroEData_data()
    {
        QTest::addColumn<QByteArray>("texto");
        for (const char *t : {"", "0", "1234", "123.456-789", "123.456.789", "1234567890", "-5", "999999999",
                              "12.50", "1 2", "٣", "1970-02-03", "1970-02-03 00:00:00", "2008-12-31T10:00:00",
                              "2024-02-30", "0044-03-15 BC", "0000-01-01", "1970-2-3", "03/02/1970", "x"})
            QTest::newRow(t) << QByteArray(t);
    }
    void bytesComoNumeroEData()
    {
        QFETCH(QByteArray, texto);
        const QVariant v = texto.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(texto));
        for (int largura : {1, 3, 8, 11, 15}) {
            QByteArray r;
            const bool cabe = geap::acrescentaNumerico(r, texto, largura);
            QCOMPARE(r, geap::numerico(v, largura).toLatin1());
            QCOMPARE(cabe, geap::cabe(v, largura));
        }
        QByteArray d;
        geap::acrescentaData(d, texto);
        QCOMPARE(d, geap::data(v).toLatin1());
    }

    void nomeArquivo_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("primeiro") << 1 << QStringLiteral("GEAPEP_VLM_20080501.TXT");
        QTest::newRow("dois dígitos") << 42 << QStringLiteral("GEAPEP_VLM_20080542.TXT");
        // Padding to two digits does not shorten 100, so the name grows by one character.
        QTest::newRow("cem fica inteiro") << 100 << QStringLiteral("GEAPEP_VLM_200805100.TXT");
    }
    void nomeArquivo()
    {
        QFETCH(int, numero);
        QFETCH(QString, esperado);
        QCOMPARE(geap::nomeArquivo(QStringLiteral("VLM"), QDate(2008, 5, 20), numero), esperado);
    }
};

RH_TEST(TestCamposRemessa)
#include "tst_campos.moc"
