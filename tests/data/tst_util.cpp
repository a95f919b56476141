/*
 * Checks helpers that pad, convert and validate text, and two that speak to the user. The text
 * helpers are run over rows of input and expected result. The dialog helpers run while a
 * DialogosRoteiro is alive: it records the messages and supplies the answers queued beforehand, so
 * it has to be created before the helper is called.
 */
#include "data/conexao.h"
#include "data/dataset.h"
#include "data/util.h"
#include "platform/dialogs/dialogos.h"
#include "support/testdb.h"

#include <QTest>

using namespace rh;

class TstUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adicionaEspacos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("pads") << QStringLiteral("AB") << 4 << QStringLiteral("AB  ");
        // The width is exact and not a minimum: longer text loses its end, so that columns stay
        // aligned.
        QTest::newRow("cuts") << QStringLiteral("ABCDEF") << 4 << QStringLiteral("ABCD");
        QTest::newRow("empty") << QString() << 3 << QStringLiteral("   ");
        QTest::newRow("exact") << QStringLiteral("ABCD") << 4 << QStringLiteral("ABCD");
        // Width counts characters and not UTF-8 bytes: JOÃO is 4 characters, so 2 blanks make 6.
        QTest::newRow("accented kept") << QStringLiteral("JOÃO") << 6 << QStringLiteral("JOÃO  ");
        QTest::newRow("zero width") << QStringLiteral("AB") << 0 << QString();
    }
    void adicionaEspacos()
    {
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(AdicionaEspacos(texto, largura), esperado);
    }

    void semAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sao joao") << QStringLiteral("São João") << QStringLiteral("Sao Joao");
        // The ñ is left alone although other accented letters lose their marks, so the result is
        // not guaranteed to be plain ASCII.
        QTest::newRow("enye kept") << QStringLiteral("Peña") << QStringLiteral("Peña");
        QTest::newRow("capitals") << QStringLiteral("ÁÉÍÓÚÇÃÕÜ") << QStringLiteral("AEIOUCAOU");
        QTest::newRow("all lower") << QStringLiteral("áéíóúàèìòùâêîôûäëïöüãõç")
                                   << QStringLiteral("aeiouaeiouaeiouaeiouaoc");
        QTest::newRow("plain") << QStringLiteral("ABC xyz 123") << QStringLiteral("ABC xyz 123");
    }
    void semAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(SemAcentos(texto), esperado);
    }

    void emailValido_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("ok") << QStringLiteral("maria.silva@varcena.edu.br") << true;
        // Blanks around the address are ignored, while a blank inside it makes it invalid, as a
        // later row shows.
        QTest::newRow("trimmed ok") << QStringLiteral("  joao@x.com  ") << true;
        QTest::newRow("no at") << QStringLiteral("maria.varcena.edu.br") << false;
        QTest::newRow("no dot after at") << QStringLiteral("maria@localhost") << false;
        QTest::newRow("nothing before at") << QStringLiteral("@varcena.edu.br") << false;
        QTest::newRow("nothing after at") << QStringLiteral("maria@") << false;
        QTest::newRow("domain ends with dot") << QStringLiteral("maria@varcena.") << false;
        QTest::newRow("blank inside") << QStringLiteral("ma ria@varcena.br") << false;
        QTest::newRow("comma") << QStringLiteral("maria@varcena,br.com") << false;
        QTest::newRow("dollar") << QStringLiteral("m$ria@varcena.br") << false;
        // The dot has to come after the at sign; one in the local part does not count.
        QTest::newRow("dot only in local") << QStringLiteral("a.b@c") << false;
        // A second at sign is accepted, so a true result does not mean that the address follows
        // the mail standards.
        QTest::newRow("second at in domain") << QStringLiteral("a@b@c.com") << true;
    }
    void emailValido()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(EmailValido(texto), valido);
    }

    void maiusculasSoDeAaZ()
    {
        // The letters a to z change and ç and ã stay as they are, which gives the mixed result
        // DESCRIçãO.
        QCOMPARE(maiusculasAZ(QStringLiteral("Descrição")), QStringLiteral("DESCRIçãO"));
    }

    void camposObrigatorios()
    {
        Conexao c(rhtest::database());
        DataSet ds(c);
        // A and C are null and B has a value, so two of the three fields should be reported.
        ds.setSql(QStringLiteral("SELECT CAST(NULL AS varchar(10)) AS A, 'x'::varchar AS B, "
                                 "CAST(NULL AS integer) AS C"));
        ds.defineField(QStringLiteral("A"), QStringLiteral("Descrição"), Flag::Obrigatorio);
        ds.defineField(QStringLiteral("B"), QStringLiteral("Bê"), Flag::Ambos);
        ds.defineField(QStringLiteral("C"), QStringLiteral("Código"), Flag::Ambos);
        ds.open();
        DialogosRoteiro d;
        QVERIFY(!CamposObrigatoriosPreenchidos(ds));
        QCOMPARE(d.mensagens.size(), 1);
        // The message names the fields by their labels, not their columns, in the order in which
        // they were defined. The separators are bare carriage returns, and the comparison is
        // exact.
        QCOMPARE(d.ultimaMensagem(),
                 QStringLiteral("O(s) campo(s) :\rDescrição\rCódigo\r precisa(m) ser preenchido(s)!"));
    }

    void confirmacaoTitulo()
    {
        DialogosRoteiro d;
        // The answer must be queued before Confirmacao asks for it.
        d.respostas.enqueue(QMessageBox::Cancel);
        QCOMPARE(Confirmacao(QStringLiteral("Sair?")), QMessageBox::Cancel);
        QCOMPARE(d.mensagens.first().titulo, QStringLiteral("Confirmação"));
    }
};
RH_TEST(TstUtil)
#include "tst_util.moc"
