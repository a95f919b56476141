// The activity reports: totals equal the sums of the stored values, the activity
// filter (dates, list with the "all" entry first), the processes list, and the
// declaration with one page per servant and the header prepared for each.
#include "activities/layoutsatividades.h"
#include "activities/relatividades.h"
#include "ambiente.h"
#include "reports/teditartexto.h"
#include "platform/report/output.h"
#include "platform/report/rendered.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace rh;
using ativtest::S;
using report::RenderedDocument;

namespace {

// Joins the texts of the pages in page order, so an index found in the list can run on from one
// page to the next.
QStringList textos(const RenderedDocument &doc)
{
    QStringList t;
    for (const auto &p : doc.pages)
        t << p.texts();
    return t;
}

// The texts that follow a label, in reading order.
QStringList depoisDe(const QStringList &t, const QString &rotulo, int n)
{
    // Looks for an exact text and takes its first occurrence. A label that isn't there gives an
    // empty list, and one near the end gives fewer than n texts, so a comparison fails instead of
    // reading past the list.
    const int i = int(t.indexOf(rotulo));
    return i < 0 ? QStringList() : t.mid(i + 1, n);
}

// A copy of each report for looking at, when a folder is given.
void guardaPdf(const RenderedDocument &doc, const QString &nome)
{
    // Without the folder variable nothing is written, so the checks don't depend on a PDF.
    const QString pasta = qEnvironmentVariable("RHDESK_SHOT_DIR");
    if (!pasta.isEmpty())
        report::writePdf(doc, QDir(pasta).filePath(nome + S(".pdf")));
}

} // namespace

// Prints each report through its window and reads the rendered document that the preview received,
// so the checks work on the texts of the pages. The activities and payments are inserted once and
// the tests only read them, which is why totals can be written as fixed numbers.
class TstRelatoriosAtividades : public QObject
{
    Q_OBJECT
    ativtest::Ambiente amb;

    // Takes the last document previewed. When nothing was previewed it returns an empty document,
    // as calling last() on an empty list is not allowed, and the checks on its content then fail
    // normally.
    RenderedDocument ultimo() const
    {
        return amb.dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                    : amb.dialogos->visualizados.last().value<RenderedDocument>();
    }
    // Dates of this test's activities only.
    static void periodo2023(FiltroAtividade *f)
    {
        // Changes only the two date boxes. A test that needs the list of activities to match them
        // calls releLista afterwards.
        f->edDataDe->setText(S("01/01/23"));
        f->edDataAte->setText(S("31/12/23"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        ativtest::criaBase();
        ativtest::vencimentoEmVigor();
        // Two activities fall in 2023 and one in 2025; the last has no payment and serves to show
        // whether the date filter works.
        rhtest::exec(S("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE, NREDITAL, DATA, "
                       "NRPROCESSO) VALUES "
                       "(7201, 71, 'AULA INAUGURAL', '1/2023', '2023-03-01', '23411.000001/2023'), "
                       "(7202, 72, 'FISCAL VESTIBULAR 2023', '2/2023', '2023-11-20', '23411.000002/2023'), "
                       "(7203, 71, 'OFICINA 2025', '1/2025', '2025-01-10', '23411.000001/2025')"));
        // 7 hours at 198.00 would be 1386.00, but 1386.01 is stored. That extra cent shows whether
        // a report adds the stored amounts or calculates them again. In total there are 3 + 5 + 1
        // + 7 = 16 hours and 2646.01.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES "
                       "(7201, 7101, 3, 220.00, 660.00, 72), (7202, 7101, 5, 220.00, 500.00, 72), "
                       "(7202, 7102, 1, 220.00, 100.00, 72), (7201, 7103, 7, 198.00, 1386.01, 71)"));
    }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // The totals printed are the exact sums of the stored amounts and hours.
    void activitiesListTotals()
    {
        TFormRelAtivDesenv w;
        // Called by hand because the window is never shown in the test. The dates are typed
        // afterwards.
        w.primeiraExibicao();
        periodo2023(w.filtroAtividade);
        w.btnImprimir->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        guardaPdf(doc, S("atividades_desenvolvidas"));
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        const QStringList t = textos(doc);
        // Swaps the separators by way of '#', so that one replacement does not undo the other:
        // "2,646.01" becomes "2#646.01", then "2#646,01" and finally "2.646,01". This relies on
        // the database using the comma for thousands and the point for decimals.
        const QString somaValor = ativtest::texto(S(
            "SELECT replace(replace(replace(to_char(sum(VALOR), 'FM999G999G990D00'), ',', '#'), '.', ','), '#', '.') "
            "FROM RECH_PGTO_ATIVIDADES p JOIN RECH_ATIVIDADES a USING (CODATIVIDADE) WHERE a.DATA >= '2023-01-01' "
            "AND a.DATA <= '2023-12-31'"));
        // Fixes the sum as a literal too, so that a wrong query or another number format in the
        // database can't go unnoticed.
        QCOMPARE(somaValor, S("2.646,01"));
        QCOMPARE(depoisDe(t, S("TOTAL GERAL"), 2), (QStringList{S("16"), somaValor}));
        // Per servant: Ana has two payments (8 hours, 1.160,00).
        QVERIFY2(t.contains(S("1.160,00")), qPrintable(t.join(QLatin1Char('|'))));
        for (const char *titulo : {"RELATÓRIO DE ATIVIDADES DESENVOLVIDAS", "ORDEM", "PAGAMENTO DE CURSO/CONCURSO",
                                   "EDITAL Nº", "PROCESSO Nº", "QTDE HORAS", "VALOR", "DATA", "Categoria:", "Sexo:"})
            QVERIFY2(t.contains(S(titulo)), titulo);
        // The odd cent must also appear in the servant's own line or subtotal, not just in the
        // grand total.
        QVERIFY(t.contains(S("1.386,01")));
        QVERIFY(t.contains(S("20/11/2023")));
    }

    // A typed date that is not a date stops the printing with its message.
    void invalidDates_data()
    {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("mensagem");
        // The day and month are both in range, yet February has no 31st, so a check of the digits
        // alone would let this through.
        QTest::newRow("start") << S("31/02/23") << QString() << S("Data de. Preenchimento incorreto!");
        // The start date is valid here, so the message has to name the end. The order is
        // day/month/year, which makes 13 the month.
        QTest::newRow("end") << S("01/01/23") << S("12/13/23") << S("Data Até. Preenchimento incorreto!");
        QTest::newRow("incomplete") << S("1/0") << QString() << S("Data de. Preenchimento incorreto!");
    }
    void invalidDates()
    {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, mensagem);
        TFormRelAtivDesenv w;
        w.primeiraExibicao();
        w.filtroAtividade->edDataDe->setText(de);
        w.filtroAtividade->edDataAte->setText(ate);
        w.btnImprimir->click();
        // There is exactly one message, and no document reaches the preview.
        QCOMPARE(amb.dialogos->textos(), QStringList{mensagem});
        QVERIFY(amb.dialogos->visualizados.isEmpty());
    }

    // The list of activities: "all" first, then the activities of the typed interval;
    // an invalid date leaves its end open; two-digit years are 20yy.
    void activityList()
    {
        TFormRelAtivDesenv w;
        FiltroAtividade *f = w.filtroAtividade;
        periodo2023(f);
        // The list is read again explicitly after the boxes were filled from code.
        f->releLista();
        QCOMPARE(f->cbAtividade->itemText(0), S("<TODAS AS ATIVIDADES NO INTERVALO DE DATA INFORMADO>"));
        // The "all" entry plus the two activities of 2023; the one from 2025 is left out.
        QCOMPARE(f->cbAtividade->count(), 3);
        QCOMPARE(f->cbAtividade->itemText(1), S("AULA INAUGURAL"));
        // This can't be a date, so the interval has no end and the 2025 activity joins the list,
        // giving at least four entries. Printing treats such a date differently: there it is
        // refused with a message.
        f->edDataAte->setText(S("99/99/99"));
        f->releLista();
        QVERIFY(f->cbAtividade->count() > 3);
        // The "all" entry carries -1 in place of an activity code.
        QCOMPARE(f->cbAtividade->itemData(0).toInt(), -1);
        // Choosing one activity narrows the list printed to it.
        periodo2023(f);
        f->releLista();
        f->cbAtividade->setCurrentIndex(f->cbAtividade->findText(S("FISCAL VESTIBULAR 2023")));
        // Runs after the activity was chosen, so the check below also shows that the first display
        // keeps the choice.
        w.primeiraExibicao();
        w.btnImprimir->click();
        const QStringList t = textos(ultimo());
        QVERIFY(!t.contains(S("AULA INAUGURAL")));
        // Only the payments of activity 7202 count: 5 + 1 = 6 hours and 500.00 + 100.00 = 600.00.
        QCOMPARE(depoisDe(t, S("TOTAL GERAL"), 2), (QStringList{S("6"), S("600,00")}));
    }

    void processesList()
    {
        TFormRelProcessosAtividades w;
        w.primeiraExibicao();
        // isHidden tells whether the group itself was hidden. isVisible would be false here
        // anyway, because the window is not shown.
        QVERIFY(w.gbFiltros->isHidden());
        w.btnImprimir->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        guardaPdf(doc, S("processos_atividades"));
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        const QStringList t = textos(doc);
        QCOMPARE(depoisDe(t, S("Nr. Processo:"), 1).value(0).isEmpty(), false);
        const int i = int(t.indexOf(S("23411.000001/2023")));
        QVERIFY(i > 0);
        // The process number is followed directly by its first servant, with matrícula and hours.
        // Ana has 3 hours in this process; her 5 hours in the other process are not added.
        QCOMPARE(t.mid(i, 4), (QStringList{S("23411.000001/2023"), S("ANA BEATRIZ LOPES"), S("97001"), S("3")}));
        for (const char *c : {"Nome", "Matrícula", "Qtd.Horas"})
            QVERIFY2(t.contains(S(c)), c);
    }

    // One page per servant, the header carrying that servant's data and the decree of
    // the activity (nothing when its main activity has none), the hours summed.
    void declaration()
    {
        TFormRelDeclaraAtiv w;
        w.primeiraExibicao();
        QVERIFY(w.btnEditarCabecalho->isEnabled());
        QVERIFY(w.btnEditarRodape->isEnabled());
        QVERIFY(w.reCabecalho->toPlainText().startsWith(S("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES")));
        periodo2023(w.filtroAtividade);
        w.btnImprimir->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        guardaPdf(doc, S("declaracao_atividades"));
        // Ana, Bruno and Cíntia have payments in 2023, which gives three pages although there are
        // four payments.
        QCOMPARE(doc.pageCount(), 3);
        // The page's texts are joined with spaces because a sentence may be split over several
        // printed pieces.
        const QString pagina1 = doc.pages.at(0).texts().join(QLatin1Char(' '));
        QVERIFY2(pagina1.contains(S("eu ANA BEATRIZ LOPES, matricula SIAPE nº 97001")), qPrintable(pagina1));
        QVERIFY2(pagina1.contains(S("decreto n° 6114")), qPrintable(pagina1));
        QVERIFY(!pagina1.contains(S("<nome do servidor>")));
        // The header is prepared anew for each servant, so neither the raw placeholder nor another
        // servant's name may show on Ana's page.
        QVERIFY(!pagina1.contains(S("BRUNO")));
        const QStringList t1 = doc.pages.at(0).texts();
        // 3 hours in one activity and 5 in the other.
        QCOMPARE(depoisDe(t1, S("TOTAL DE HORAS TRABALHADAS NO ANO EM CURSO"), 1), QStringList{S("8")});
        const QString pagina2 = doc.pages.at(1).texts().join(QLatin1Char(' '));
        QVERIFY2(pagina2.contains(S("eu BRUNO CÉSAR MELO")), qPrintable(pagina2));
        // Bruno's only activity rests on a main activity without a decree.
        QVERIFY2(pagina2.contains(S("decreto n° , de 2007")), qPrintable(pagina2));
        // The footer text has to come out on the second page as well, not just on the first.
        QVERIFY(pagina2.contains(S("Declaro, sob minha inteira responsabilidade")));
    }

    void editTextReplacesOnlyItsOwnBox()
    {
        TFormRelDeclaraAtiv w;
        w.primeiraExibicao();
        const QString rodape = w.reRodape->toPlainText();
        // The script is queued before the click, as the click opens the dialog and does not return
        // until it is closed. If another kind of dialog came up, the script would return -1 and
        // the box would keep its text, so the check below would fail.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *e = qobject_cast<TFormEditarTexto *>(d);
            if (!e)
                return -1;
            e->RichEdit1->setPlainText(S("CABEÇALHO EDITADO <nome do servidor>"));
            e->btnRetornarTexto->click();
            return e->result();
        });
        w.btnEditarCabecalho->click();
        // The placeholder stays as typed in the box; it is replaced when the declaration is
        // printed.
        QCOMPARE(w.reCabecalho->toPlainText(), S("CABEÇALHO EDITADO <nome do servidor>"));
        QCOMPARE(w.reRodape->toPlainText(), rodape);

        // Closed without "Retornar Texto": the box keeps its text.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *e = qobject_cast<TFormEditarTexto *>(d);
            if (!e)
                return -1;
            e->RichEdit1->setPlainText(S("DESCARTADO"));
            // The text was changed in the editor before this, so the check proves that rejecting
            // drops a real change.
            e->reject();
            return int(QDialog::Rejected);
        });
        w.btnEditarRodape->click();
        QCOMPARE(w.reRodape->toPlainText(), rodape);
        QVERIFY(amb.dialogos->mensagens.isEmpty());
    }

    void declarationNeedsTheNamePlaceholder()
    {
        TFormRelDeclaraAtiv w;
        w.primeiraExibicao();
        // Without the placeholder the pages could not name their servant, so printing stops with a
        // message before a document is made.
        w.reCabecalho->setPlainText(S("DECLARAÇÃO sem o nome"));
        w.btnImprimir->click();
        QCOMPARE(amb.dialogos->textos(), QStringList{S("Coloque no texto do cabeçalho <nome do servidor>.")});
        QVERIFY(amb.dialogos->visualizados.isEmpty());
    }

    // Every placeholder is replaced wherever it occurs, keeping its formatting.
    void headerPreparation()
    {
        QTextDocument doc;
        // The values are passed as name, matrícula, cargo, lotação and decree, while the text uses
        // them in another order, so a mix-up of arguments would show. The entities become literal
        // < and > in the document. The decree's "nº" comes out as "n°", with the degree sign.
        doc.setHtml(S("<p><b>&lt;nome do servidor&gt;</b> e &lt;nome do servidor&gt; - &lt;cargo&gt; - "
                      "&lt;lotação do servidor&gt; - &lt;nº da matricula&gt; - decreto nº &lt; &gt;</p>"));
        atividades::preparaCabecalho(doc, S("ANA"), S("123"), S("PROFESSOR"), S("COORDENAÇÃO"), S("6114"));
        QCOMPARE(doc.toPlainText(), S("ANA e ANA - PROFESSOR - COORDENAÇÃO - 123 - decreto n° 6114"));
        // The bold around the first placeholder must still be in the document after the
        // replacement.
        QVERIFY(doc.toHtml().contains(S("font-weight")));
    }

    void headerPlaceholders_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("texto");
        // Only the exact lower-case "decreto nº < >" is filled in; "Decreto Nº" and "<Cargo>"
        // differ in case and stay.
        QTest::newRow("other case stays as typed")
            << S("<p>Decreto Nº &lt; &gt; e decreto nº &lt; &gt; de &lt;Cargo&gt;</p>") << S("ANA")
            << S("Decreto Nº < > e decreto n° 6114 de <Cargo>");
        // The name itself contains "<cargo>". That part must remain, while the template's own
        // <cargo> becomes PROFESSOR. Replacing one placeholder after another over the whole text
        // would change both.
        QTest::newRow("a value that looks like a placeholder is not searched again")
            << S("<p>eu &lt;nome do servidor&gt;, &lt;cargo&gt;</p>") << S("AAA ANA <cargo> D'ÁVILA")
            << S("eu AAA ANA <cargo> D'ÁVILA, PROFESSOR");
        // The value goes in as plain text: read as HTML, "<i>" would vanish from the result.
        QTest::newRow("a value with markup characters") << S("<p>&lt;nome do servidor&gt;</p>") << S("A & B <i>")
                                                        << S("A & B <i>");
    }
    // The header's placeholders are filled by the declarations' own rule: exact wording and
    // case, values never searched again.
    void headerPlaceholders()
    {
        QFETCH(QString, html);
        QFETCH(QString, nome);
        QFETCH(QString, texto);
        QTextDocument doc;
        doc.setHtml(html);
        atividades::preparaCabecalho(doc, nome, S("123"), S("PROFESSOR"), S("COORDENAÇÃO"), S("6114"));
        QCOMPARE(doc.toPlainText(), texto);
    }

    // A placeholder whose characters lie in runs of different formats gives its value the
    // format of its first character.
    void headerPlaceholderAcrossRuns()
    {
        QTextDocument doc;
        // The placeholder "<cargo>" begins in a bold run and ends in an italic one, so it can't be
        // found by searching the runs one at a time.
        doc.setHtml(S("<p>x <b>&lt;car</b><i>go&gt;</i> y</p>"));
        atividades::preparaCabecalho(doc, S("ANA"), S("1"), S("PROFESSOR"), S("L"), S("6114"));
        QCOMPARE(doc.toPlainText(), S("x PROFESSOR y"));
        QTextCursor c(&doc);
        // A cursor's charFormat describes the character before its position. PROFESSOR fills
        // positions 2 to 10, so 4 tests its second letter and 11 its last one.
        c.setPosition(4);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        c.setPosition(11);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!c.charFormat().fontItalic());
    }

    // The default texts: three blank lines after the title, one before the date line and
    // one between it and the signature line; paragraphs without spacing of their own.
    void defaultTextsLines()
    {
        QTextDocument cab;
        cab.setHtml(atividades::cabecalhoPadrao());
        // The blank lines are line separators inside a paragraph, not empty paragraphs, so the
        // title and the body make just two blocks.
        QCOMPARE(cab.blockCount(), 2);
        const QChar ls = QChar::LineSeparator;
        // Three separators at the end of the block leave three empty lines before the next
        // paragraph starts.
        QCOMPARE(cab.begin().text(), S("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES") + QString(3, ls));
        QVERIFY(cab.begin().next().text().startsWith(S("Pela presente")));
        QTextDocument rod;
        rod.setHtml(atividades::rodapePadrao(QDate(2011, 3, 5), S("Varcena")));
        QCOMPARE(rod.blockCount(), 2);
        QVERIFY(rod.begin().text().endsWith(S("civil e penal.") + QString(1, ls)));
        // Two separators give one blank line: the first ends the date line and the second ends the
        // empty line. The day is written without a leading zero, and the signature line is 37
        // underscores long.
        QCOMPARE(rod.begin().next().text(), S("Varcena, 5 de março de 2011") + QString(2, ls) + QString(37, u'_'));
        for (const QTextDocument *d : {&cab, &rod})
            for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
                // Qt gives HTML paragraphs margins of their own unless the text sets them, and
                // these would add space to the counted blank lines.
                QCOMPARE(b.blockFormat().topMargin(), 0.0);
                QCOMPARE(b.blockFormat().bottomMargin(), 0.0);
            }
    }

    void typedDates_data()

    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QDate>("data");
        // An untouched mask is valid but gives a null date, so a caller can tell "no limit" from a
        // typing error by the flag alone.
        QTest::newRow("blank mask") << S("//") << true << QDate();
        // Qt's own reading of a two-digit year defaults to the 1900s and would give 1907, so the
        // century has to be set by the function.
        QTest::newRow("two-digit year is 20yy") << S("15/05/07") << true << QDate(2007, 5, 15);
        QTest::newRow("four digits") << S("29/02/2024") << true << QDate(2024, 2, 29);
        // 2023 is not a leap year, while the 29 February of 2024 in the row above is accepted.
        QTest::newRow("no such day") << S("29/02/23") << false << QDate();
        QTest::newRow("incomplete") << S("12/1/") << false << QDate();
    }
    void typedDates()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        QFETCH(QDate, data);
        bool ok = false;
        const QDate d = atividades::dataDigitada(texto, &ok);
        // The flag is checked for each row; the date is compared only when the text is valid, so
        // the result for an invalid text is left open.
        QCOMPARE(ok, valida);
        if (valida)
            QCOMPARE(d, data);
    }
};

// As the Q_OBJECT class is defined in this .cpp, its .moc has to be included after the class.
RH_TEST(TstRelatoriosAtividades)
#include "tst_relatorios.moc"
