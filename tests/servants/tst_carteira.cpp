// The functional ID card window: registering new copies for a selection and printing
// the cards, whose bar codes are read back from the PDF.
#include "ambiente.h"
#include "framework/grade.h"
#include "platform/report/output.h"
#include "platform/report/rendered.h"
#include "servants/carteirafuncional.h"
#include "servants/impcarteiraserv.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace rh;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Inserts the three servants the card tests share. The static flag limits it to once per process,
// since the inserts have no clause for existing rows.
void criaServidoresCarteira()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    // The three differ where the card does: numbers of four, two and seven digits, copy numbers 1,
    // null and 9, and documents present or missing. By number, ZULMIRA comes before ZELIA; by name
    // it is the reverse, which lets the printing test tell the two orders apart.
    rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, VIAATUAL, DTNASC, IDENTIDADE, "
                   "CPF, SENHA, PASSWORD) VALUES "
                   "(970, 'S', 1234, 'ZULMIRA CARTEIRA', 1, '1970-02-03', '11222333', '12345678901', "
                   "'0123456789abcdef0123456789abcdef', 'segredo'), "
                   "(971, 'S', 88, 'ZACARIAS CARTEIRA', NULL, '1985-07-08', NULL, NULL, NULL, NULL), "
                   "(972, 'S', 5555555, 'ZELIA CARTEIRA', 9, NULL, NULL, NULL, NULL, NULL)"));
    rhtest::exec(s("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, CODCARGO, DTADMISSAO, SITUACAO, "
                   "CODUNIDADE, TITELEITOR) VALUES (970, 'P', 1, '2001-04-05', 'A', 1, '998877665544'), "
                   "(971, 'P', 1, '2010-01-01', 'A', 1, NULL), (972, 'P', 1, '2012-01-01', 'I', 1, NULL)"));
}

// Reads the current copy number through a second connection, so a change shows up only once it is
// committed. A null comes back as 0, so a servant without a card goes from 0 to 1.
int via(int codigo)
{
    return rhtest::scalar(s("SELECT VIAATUAL FROM ZENT_USUARIOS WHERE CODUSUARIO = %1").arg(codigo),
                          rhtest::database(s("observador")))
        .toInt();
}

void seleciona(TFormImpCarteiraServ &w, const QList<int> &codigos) { w.selecionaCodigos(codigos); }

// Gives the selection as servant codes instead of line numbers, so it can be compared after a
// reload that may have moved the lines.
QSet<int> selecionados(TFormImpCarteiraServ &w)
{
    QSet<int> r;
    for (int l : w.linhasSelecionadas())
        r.insert(w.QryServidores.value(l, s("CODUSUARIO")).toInt());
    return r;
}

// Waits up to 60 seconds and returns what the program wrote to standard output. A program that
// cannot start yields an empty string.
QString rodaProcesso(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstCarteira : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;

private Q_SLOTS:
    // The servants are inserted after inicia has prepared the environment, and once for the whole
    // class.
    void initTestCase()
    {
        amb.inicia();
        criaServidoresCarteira();
    }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // The code is a 2, the number padded to seven digits and the copy padded to two: 1234 with
    // copy 1 gives 2, 0001234, 01. A missing copy becomes 00 in the code but leaves the
    // description without a number.
    void textosDoCartao_data()
    {
        QTest::addColumn<QVariant>("matricula");
        QTest::addColumn<QVariant>("via");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("1234, via 1") << QVariant(1234) << QVariant(1) << s("2000123401") << s("1ª VIA");
        QTest::newRow("sete dígitos, via 12") << QVariant(1234567) << QVariant(12) << s("2123456712") << s("12ª VIA");
        QTest::newRow("sem via") << QVariant(88) << QVariant() << s("2000008800") << s("ª VIA");
    }
    void textosDoCartao()
    {
        QFETCH(QVariant, matricula);
        QFETCH(QVariant, via);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QCOMPARE(codigoBarrasCarteira(matricula, via), codigo);
        QCOMPARE(descricaoVia(via), descricao);
    }

    void listaSoComOQueMostra()
    {
        TFormImpCarteiraServ w;
        QCOMPARE(w.windowTitle(), s("Cadastro de Usuários"));
        QStringList nomes;
        for (const Field &f : w.QryServidores.fields())
            nomes << f.name;
        // The exact list of columns, in order. A column added to the query, such as SENHA or
        // PASSWORD, fails here.
        QCOMPARE(nomes, (QStringList{s("CODUSUARIO"), s("NUMMATRIC"), s("NOME"), s("VIAATUAL")}));
        QVERIFY(w.linhasSelecionadas().isEmpty());
        QVERIFY(w.cbNome->findText(s("ZULMIRA CARTEIRA")) >= 0);
        // "Nome:" moves the list to the chosen servant.
        w.cbNome->setCurrentIndex(w.cbNome->findText(s("ZACARIAS CARTEIRA")));
        Q_EMIT w.cbNome->activated(w.cbNome->currentIndex());
        // Choosing a name moves the current record but selects nothing, and it is the selection
        // that the buttons act on.
        QCOMPARE(w.QryServidores.value(s("CODUSUARIO")).toInt(), 971);
        QVERIFY(w.linhasSelecionadas().isEmpty());
        w.close();
    }

    // One row per profile. A sees every unit, and the other four see their own.
    void restrictedProfilesListTheirCampusOnly_data()
    {
        QTest::addColumn<QString>("perfil");
        for (const char *p : {"A", "U", "C", "G", "D"})
            QTest::newRow(p) << s(p);
    }
    void restrictedProfilesListTheirCampusOnly()
    {
        QFETCH(QString, perfil);
        // A servant of another campus.
        rhtest::exec(s("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME) VALUES "
                       "(973, 'S', 97300, 'ZORAIDE OUTRO CAMPUS') ON CONFLICT DO NOTHING"));
        rhtest::exec(s("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE) VALUES (973, 'A', 2) "
                       "ON CONFLICT DO NOTHING"));
        // Must precede the window, whose list is examined as soon as it is built.
        sessao().Perfil = perfil;
        TFormImpCarteiraServ w;
        // The list does not carry the unit, so it is looked up in the table for each servant
        // shown.
        QSet<int> unidades;
        for (int l = 0; l < w.QryServidores.recordCount(); ++l)
            unidades.insert(rhtest::scalar(s("SELECT CODUNIDADE FROM ZENT_SERVIDORES WHERE CODSERVIDOR = %1")
                                               .arg(w.QryServidores.value(l, s("CODUSUARIO")).toInt()))
                                .toInt());
        const bool todos = perfil == QLatin1String("A");
        QCOMPARE(unidades.contains(2), todos);
        // Keeps an empty list from passing as a correctly restricted one.
        QVERIFY(unidades.contains(1));
        QCOMPARE(w.cbNome->findText(s("ZORAIDE OUTRO CAMPUS")) >= 0, todos);
        w.close();
        sessao().Perfil = s("A");
    }

    // One statement for the selection, in one transaction, then one reload that keeps it.
    void alteraViaDaSelecao()
    {
        TFormImpCarteiraServ w;
        // Read at run time instead of assumed, because other tests change these numbers too.
        const int antes970 = via(970), antes971 = via(971), antes972 = via(972);
        const int copias = rhtest::scalar(s("SELECT count(*) FROM ACCS_VIASCARTEIRA")).toInt();
        seleciona(w, {970, 971, 972});
        // Taken after the window has opened and the selection is made, so the difference below
        // covers the click alone.
        const int comandos = amb.dm->conexao().contador();
        w.btnAlteraVia->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(via(970), antes970 + 1);
        QCOMPARE(via(971), antes971 + 1);
        QCOMPARE(via(972), antes972 + 1);
        // Besides raising VIAATUAL, each new copy adds one row to ACCS_VIASCARTEIRA.
        QCOMPARE(rhtest::scalar(s("SELECT count(*) FROM ACCS_VIASCARTEIRA")).toInt(), copias + 3);
        QCOMPARE(selecionados(w), (QSet<int>{970, 971, 972}));
        // The list itself must show the new number after its reload, not just the table.
        QVERIFY(w.QryServidores.locate(s("CODUSUARIO"), 970));
        QCOMPARE(w.QryServidores.value(s("VIAATUAL")).toInt(), antes970 + 1);
        // The transaction, the one statement and the reload: a handful, not one per servant.
        QVERIFY2(amb.dm->conexao().contador() - comandos <= 10,
                 qPrintable(QString::number(amb.dm->conexao().contador() - comandos)));
        w.close();
    }

    // Another user removed one of the selected servants meanwhile: nobody gets a new copy.
    void alteraViaTudoOuNada()
    {
        TFormImpCarteiraServ w;
        const int antes970 = via(970), antes971 = via(971);
        seleciona(w, {970, 971});
        // The window still lists servant 971 as selected, but the row no longer has category 'S'
        // when the button is clicked.
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET CATEGORIA = 'X' WHERE CODUSUARIO = 971"),
                     rhtest::database(s("observador")));
        w.btnAlteraVia->click();
        // Undone before the checks, so a failing check does not leave the servant altered for the
        // tests that follow.
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET CATEGORIA = 'S' WHERE CODUSUARIO = 971"),
                     rhtest::database(s("observador")));
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QVERIFY(amb.dialogos->ultimaMensagem().startsWith(s("Não foi possível salvar!\rErro:")));
        // Servant 970 was valid and still keeps the old number: the failure of one undoes the
        // whole selection.
        QCOMPARE(via(970), antes970);
        QCOMPARE(via(971), antes971);
        w.close();
    }

    // Both buttons are enabled without a selection, so clicking them has to be harmless: no new
    // copy and no preview.
    void semSelecaoNadaAcontece()
    {
        TFormImpCarteiraServ w;
        const int antes = via(970);
        w.btnAlteraVia->click();
        w.btnImprimir->click();
        QCOMPARE(via(970), antes);
        QVERIFY(amb.dialogos->visualizados.isEmpty());
        w.close();
    }

    // The consulting profile may print cards but not register new copies.
    void perfilConsultaNaoAlteraVia()
    {
        sessao().Perfil = s("C");
        TFormImpCarteiraServ w;
        QVERIFY(!w.btnAlteraVia->isEnabled());
        QVERIFY(w.btnImprimir->isEnabled());
        w.close();
    }

    // Two servants selected: two cards in registration-number order, the list left on the
    // higher number, the bar codes readable from the printed page.
    void imprimeCartoes()
    {
        // Fixes the copy numbers at 1 and 9, since the tests that register copies raise them and
        // the bar codes below are compared literally.
        rhtest::exec(s("UPDATE ZENT_USUARIOS SET VIAATUAL = CASE CODUSUARIO WHEN 970 THEN 1 ELSE 9 END "
                       "WHERE CODUSUARIO IN (970, 972)"),
                     rhtest::database(s("observador")));
        TFormImpCarteiraServ w;
        // Selected in the reverse of the expected order, so the order of the cards cannot come
        // from the order of selection.
        seleciona(w, {972, 970});
        w.btnImprimir->click();
        QCOMPARE(amb.dialogos->visualizados.size(), 1);
        const auto doc = amb.dialogos->visualizados.first().value<report::RenderedDocument>();
        QCOMPARE(doc.paperMm, QSizeF(182, 257));
        QCOMPARE(doc.pages.size(), 1);
        const report::Page &p = doc.pages.first();
        const QList<report::BarcodeItem> codigos = p.barcodes();
        QCOMPARE(codigos.size(), 2);
        // Number 1234 with copy 1 gives 2 0001234 01, and number 5555555 with copy 9 gives 2
        // 5555555 09.
        QCOMPARE(codigos[0].data, s("2000123401"));
        QCOMPARE(codigos[1].data, s("2555555509"));
        // Narrow bars 0.254 mm, wide ones three times that, 11.989 mm high; cards 59.7 mm apart.
        double estreita = 1e9, larga = 0;
        // Finds the narrowest and the widest bar. The starting values are beyond any real width,
        // so the first bar replaces both.
        for (const QRectF &b : codigos[0].bars) {
            estreita = std::min(estreita, b.width());
            larga = std::max(larga, b.width());
            QVERIFY(qAbs(b.height() - carteira::kAlturaCodigoMm) < 1e-6);
        }
        QVERIFY(qAbs(estreita - 0.254) < 1e-6);
        QVERIFY(qAbs(larga - 0.762) < 1e-6);
        // The tops lie exactly one card height apart, so the second card follows directly below
        // the first.
        QVERIFY(qAbs(codigos[1].rect.top() - codigos[0].rect.top() - carteira::kAlturaCartaoMm) < 1e-6);
        // Shows the formatting as well as the data: the number is padded to seven digits, and
        // 2001-04-05 is printed as 05/04/2001.
        const QStringList t = p.texts();
        for (const char *esperado : {"ZULMIRA CARTEIRA", "1ª VIA", "MATRÍCULA", "0001234", "DT. ADMIS.", "05/04/2001",
                                     "DT. NASC.", "03/02/1970", "R.G.", "11222333", "CPF.", "12345678901",
                                     "TIT. ELEIT.", "998877665544", "PROFESSOR", "SITUAÇÃO", "ZELIA CARTEIRA",
                                     "9ª VIA", "5555555"})
            QVERIFY2(t.contains(s(esperado)), esperado);
        QVERIFY(t.indexOf(s("ZULMIRA CARTEIRA")) < t.indexOf(s("ZELIA CARTEIRA")));
        QVERIFY(doc.overflows.isEmpty());
        // Printing leaves the list on the last card's servant and keeps the selection.
        QCOMPARE(w.QryServidores.value(s("CODUSUARIO")).toInt(), 972);
        QCOMPARE(selecionados(w), (QSet<int>{970, 972}));

        // The checks so far need no outside program. Only reading the codes back from an image is
        // skipped when the tools are missing.
        if (QStandardPaths::findExecutable(s("zbarimg")).isEmpty() ||
            QStandardPaths::findExecutable(s("pdftoppm")).isEmpty())
            QSKIP("zbarimg or pdftoppm not installed");
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(s("cartoes.pdf"));
        QVERIFY(report::writePdf(doc, pdf));
        // At 300 dots per inch a narrow bar of 0.254 mm, a hundredth of an inch, is 3 pixels wide.
        // The program adds .png itself, and -singlefile keeps the page number out of the name,
        // giving the cartoes.png read next.
        QProcess::execute(s("pdftoppm"),
                          {s("-r"), s("300"), s("-png"), s("-singlefile"), pdf, pasta.filePath(s("cartoes"))});
        // With --raw the reader prints just the data, one code per line, without the name of the
        // symbology.
        QStringList lidos = rodaProcesso(s("zbarimg"), {s("--quiet"), s("--raw"), pasta.filePath(s("cartoes.png"))})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Sorted because the reader need not report the codes from top to bottom.
        lidos.sort();
        QCOMPARE(lidos, (QStringList{s("2000123401"), s("2555555509")}));
        w.close();
    }
};

RH_TEST(TstCarteira)
#include "tst_carteira.moc"
