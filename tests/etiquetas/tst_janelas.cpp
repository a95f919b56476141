// The four label windows driven as a user drives them: what they read, which
// sheet they preview, their own controls and messages.
#include "ambiente.h"
#include "data/conexao.h"
#include "reports/registro.h"
#include "reports/tetiquetas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

using namespace rh;
using namespace rh::report;
using namespace etqtest;

namespace {

// The names are in alphabetical order, and the tests compare ordered lists. A servant added here
// must keep that order, and must still sort before GABRIELA INATIVA, whom several rows append at
// the end.
const QStringList ativos{S("ANA JANEIRO"), S("BRUNO MARCO"), S("CARLA ABRIL"), S("DANIEL MAIO"), S("EVA JUNHO"),
                         S("FABIO DEZEMBRO")};

// Known names printed, in the order laid out (a name may wrap over lines).
QStringList nomes(const RenderedDocument &doc, const QStringList &conhecidos)
{
    // Rotated items are left out, so only text printed upright can count as a name.
    QStringList textos;
    for (const Page &p : doc.pages)
        for (const TextItem &t : p.textItems())
            if (t.rotation == 0)
                textos << t.text;
    // Joining with one space puts a wrapped name back together: "ANA" and "JANEIRO" in two
    // consecutive items become "ANA JANEIRO", which indexOf() can then find.
    const QString tudo = textos.join(u' ');
    QList<QPair<qsizetype, QString>> achados;
    // A name is recorded once, at its first position, so a second label for the same person does
    // not show in the result. A name that was not printed is simply absent.
    for (const QString &n : conhecidos)
        if (const qsizetype i = tudo.indexOf(n); i >= 0)
            achados << qMakePair(i, n);
    // The pairs sort by position first, which turns the order of the known names into the order of
    // printing.
    std::sort(achados.begin(), achados.end());
    QStringList r;
    for (const auto &a : achados)
        r << a.second;
    return r;
}

QStringList todosOsNomes()
{
    // No expected list contains HUGO DEMITIDO. He is searched for so that a label printed for him
    // turns up as an extra name and fails the comparison.
    return ativos + QStringList{S("GABRIELA INATIVA"), S("HUGO DEMITIDO")};
}

// Only the label campus, every other choice as the window opens.
template <class W>
void preparaCampus(W &w)
{
    // Called directly because many of these tests print without ever showing the window.
    w.primeiraExibicao();
    // findText() gives -1 for a missing campus, which would leave the combo with no selection, so
    // the test data must contain ETQ.
    w.cbUnidade->setCurrentIndex(w.cbUnidade->findText(S("ETQ")));
}

} // namespace

// Qt Test calls each _data() slot to fill a table and then runs the slot of the same name once per
// row. The windows are created inside the tests, while env lives as long as the class and records
// the messages, previews and opened windows that the tests inspect.
class TstJanelasEtiquetas : public QObject
{
    Q_OBJECT
    Ambiente env;

    // Returns a copy of the newest preview, so a document kept by a test does not change when the
    // window prints again. With no preview it gives an empty document, because last() must not be
    // called on an empty list.
    RenderedDocument ultimo() const
    {
        return env.dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                    : env.dialogos->visualizados.last().value<RenderedDocument>();
    }

private Q_SLOTS:
    void initTestCase() { env.inicia(); }
    // Runs before each test and each data row. Tests that expect exactly one message or two
    // previews count from zero, which depends on this fresh start.
    void init() { env.inicia(); }
    void cleanupTestCase() { env.termina(); }

    void entradasDoMenu()
    {
        registraJanelasRelatorios();
        for (const char *nome : {"TFormEtqNomeServidores", "TFormEtiquetaPasta", "TFormEtqMalaDireta",
                                 "TFrmRelEtqPendular"}) {
            QVERIFY2(Janelas::instancia().registrada(QString::fromLatin1(nome)), nome);
            // The script is queued before abre(), so that it is ready to reject the dialog as soon
            // as the window opens and the test is not left waiting for a user.
            env.janelas->roteiros.enqueue([](QDialog *d) {
                d->reject();
                return int(QDialog::Rejected);
            });
            QVERIFY(Janelas::instancia().abre(QString::fromLatin1(nome)));
            // The recorded class name must be the registered name with its namespace, which shows
            // that the name opened its own window and not another one.
            QCOMPARE(env.janelas->abertas.last(), S("rh::") + QString::fromLatin1(nome));
        }
    }

    void nomesEPastas_data()
    {
        // 0 creates the name labels and 1 the folder labels; nomesEPastas() makes the choice.
        QTest::addColumn<int>("janela");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QSizeF>("papel");
        QTest::addColumn<bool>("rotuloDeVisivel");
        QTest::addColumn<bool>("rotuloOrdemVisivel");
        // Both hide the order choice with its caption and keep the "de:" caption of the range.
        QTest::newRow("nomes") << 0 << S("ETIQUETAS COM NOME DOS SERVIDORES") << QSizeF(215.9, 279.4) << true << false;
        QTest::newRow("pastas") << 1 << S("ETIQUETAS PARA PASTAS COM NOME DOS SERVIDORES") << QSizeF(215.9, 279.4)
                                << true << false;
    }
    void nomesEPastas()
    {
        QFETCH(int, janela);
        QFETCH(QString, titulo);
        QFETCH(QSizeF, papel);
        QFETCH(bool, rotuloDeVisivel);
        QFETCH(bool, rotuloOrdemVisivel);
        // Both windows are driven through their common base, so the checks below are written once.
        std::unique_ptr<TMasterRelatorio> w;
        if (janela == 0)
            w = std::make_unique<TFormEtqNomeServidores>();
        else
            w = std::make_unique<TFormEtiquetaPasta>();
        preparaCampus(*w);
        QCOMPARE(w->windowTitle(), titulo);
        // isHidden() is used instead of isVisible(): the window is not shown here, so isVisible()
        // would be false even for controls that were not hidden.
        QVERIFY(w->cbOrdem->isHidden());
        // The hidden combo must still hold "Nome", since the user cannot change it and the labels
        // are expected in name order.
        QCOMPARE(w->cbOrdem->currentText(), S("Nome"));
        // The captions are recognised by their buddy control, so the test needs no member name for
        // them.
        for (QLabel *l : w->findChildren<QLabel *>()) {
            if (l->buddy() == w->cbNomeDe)
                QCOMPARE(!l->isHidden(), rotuloDeVisivel);
            if (l->buddy() == w->cbOrdem)
                QCOMPARE(!l->isHidden(), rotuloOrdemVisivel);
        }
        w->btnImprimir->click();
        QVERIFY2(env.dialogos->mensagens.isEmpty(), qPrintable(env.dialogos->ultimaMensagem()));
        // The preview is already recorded when click() returns, because the button's slot runs
        // inside the call.
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.paperMm, papel);
        // Every servant but situation F, in name order, filling each row first.
        QCOMPARE(nomes(doc, todosOsNomes()), QStringList(ativos) << S("GABRIELA INATIVA"));
        QVERIFY(doc.overflows.isEmpty());
    }

    void malaDiretaMeses_data()
    {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("final");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("3 a 5") << 3 << 5
                               << QStringList{S("BRUNO MARCO"), S("CARLA ABRIL"), S("DANIEL MAIO"),
                                              S("GABRIELA INATIVA")};
        QTest::newRow("12 a 12") << 12 << 12 << QStringList{S("FABIO DEZEMBRO")};
        // A range across the year's end: December and January.
        QTest::newRow("12 a 1") << 12 << 1 << QStringList{S("ANA JANEIRO"), S("FABIO DEZEMBRO")};
        // A zero at either end switches the month filter off, even when the other end holds a
        // month: 0 to 5 and 3 to 0 both give the same seven names.
        QTest::newRow("inicial 0: todos") << 0 << 5 << (QStringList(ativos) << S("GABRIELA INATIVA"));
        QTest::newRow("final 0: todos") << 3 << 0 << (QStringList(ativos) << S("GABRIELA INATIVA"));
    }
    // Months 3 to 5 first, then the other choice on the same window.
    void malaDiretaMeses()
    {
        QFETCH(int, inicial);
        QFETCH(int, final);
        QFETCH(QStringList, esperados);
        TFormEtqMalaDireta w;
        preparaCampus(w);
        QCOMPARE(w.windowTitle(), S("ETIQUETAS PARA MALA DIRETA"));
        w.show();
        guardaImagem(w, S("maladireta"));
        // The first print uses 3 to 5 in every row. A condition or parameter left over from it
        // would change the second result, which is the one compared below.
        w.edMesInicial->setValue(3);
        w.edMesFinal->setValue(5);
        w.btnImprimir->click();
        w.edMesInicial->setValue(inicial);
        w.edMesFinal->setValue(final);
        w.btnImprimir->click();
        QCOMPARE(env.dialogos->visualizados.size(), 2);
        QCOMPARE(nomes(ultimo(), todosOsNomes()), esperados);
        // The statement the window built finds those rows and no other (they were
        // streamed to the labels, not held by Query).
        QCOMPARE(w.Query.conexao()
                     .valor(S("SELECT count(*) FROM (") + w.Query.sql() + S(") s"), w.Query.params())
                     .toInt(),
                 esperados.size());
    }

    void malaDiretaFormatos_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QSizeF>("papel");
        QTest::addColumn<QPointF>("primeiro");
        // The expected corner of the first name is kept as sums in millimetres: here left 12.70
        // and top 32.61, then 16.05 and 20.904 for 8 x 2, and 7.90 and 20.85 for 10 x 2.
        QTest::newRow("7 x 2") << 0 << QSizeF(215.9, 279.4) << QPointF(6.35 + 6.35, 6.35 + 17 + 9.26);
        QTest::newRow("8 x 2") << 1 << QSizeF(210, 297) << QPointF(12.35 + 3.7, 6.35 + 10.054 + 4.5);
        QTest::newRow("10 x 2") << 2 << QSizeF(210, 297) << QPointF(5 + 2.9, 6.35 + 10 + 4.5);
    }
    void malaDiretaFormatos()
    {
        QFETCH(int, formato);
        QFETCH(QSizeF, papel);
        QFETCH(QPointF, primeiro);
        TFormEtqMalaDireta w;
        preparaCampus(w);
        QVERIFY(w.rbTipos.at(1)->isChecked()); // "Etiqueta 8 x 2" on opening
        // Ties the order of the radio buttons to the list of format names. The index formato is
        // used for both, so reordering one without the other fails here.
        QCOMPARE(w.rbTipos.at(formato)->text(), etiquetas::nomesFormatosEndereco().at(formato));
        w.rbTipos.at(formato)->setChecked(true);
        w.btnImprimir->click();
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.paperMm, papel);
        const TextItem *t = doc.pages.first().findText(S("ANA JANEIRO"));
        // Stops the test before t is dereferenced when the name is not on the first page.
        QVERIFY(t);
        // The positions are floating-point sums, so they are compared within 0.01 mm instead of
        // exactly.
        QVERIFY(qAbs(t->rect.left() - primeiro.x()) < 0.01 && qAbs(t->rect.top() - primeiro.y()) < 0.01);
        QVERIFY(doc.pages.first().findText(S("80000-001")));
    }

    // "Excluir o nome selecionado abaixo <F9>" removes the selected name, as F9 does.
    void malaDiretaBotaoExcluir()
    {
        TFormEtqMalaDireta w;
        preparaCampus(w);
        w.pcNomes->setCurrentWidget(w.tsIndividual);
        for (const QString &n : {S("ANA JANEIRO"), S("BRUNO MARCO"), S("CARLA ABRIL")}) {
            // Each name is first selected in cbNome and then added to the grid by the button,
            // giving rows 0 to 2 in this order.
            w.pesquisaNomes(w.cbNome, n);
            w.btnAcrescentar->click();
        }
        QCOMPARE(w.grNomes->rowCount(), 3);
        // Row 1 holds BRUNO MARCO. Once it is removed, CARLA ABRIL moves up from row 2 to row 1,
        // which the check on item(1, 1) confirms.
        w.grNomes->setCurrentCell(1, 1);
        w.btnExcluir->click();
        QCOMPARE(w.grNomes->rowCount(), 2);
        QCOMPARE(w.grNomes->item(1, 1)->text(), S("CARLA ABRIL"));
        // Only the names left in the grid are printed, although the selected campus has more
        // servants.
        w.btnImprimir->click();
        QCOMPARE(nomes(ultimo(), todosOsNomes()), (QStringList{S("ANA JANEIRO"), S("CARLA ABRIL")}));
    }

    // ---- hanging-folder labels -------------------------------------------------------------------
    void pendularAbertura()
    {
        TFrmRelEtqPendular w;
        preparaCampus(w);
        QCOMPARE(w.windowTitle(), S("Imprime Etiqueta Pendular"));
        w.show();
        guardaImagem(w, S("pendular"));
        QVERIFY(w.rbTelos->isChecked());
        // Reads the five edits in a fixed order: the three line heights, the left position, the
        // top margin. The expected lists below follow that order.
        const auto valores = [&w] {
            return QStringList{w.edLinha1->text(), w.edLinha2->text(), w.edLinha3->text(), w.edEsquerda->text(),
                               w.edMargemSuperior->text()};
        };
        QCOMPARE(valores(), (QStringList{S("24"), S("83"), S("100"), S("2"), S("0")}));
        // click() is used to act as the user does. Each choice writes its own five values, and
        // going back to rbTelos must restore the opening ones.
        w.rbOutro->click();
        QCOMPARE(valores(), (QStringList{S("24"), S("59"), S("83"), S("0"), S("18")}));
        w.rbTelos->click();
        QCOMPARE(valores(), (QStringList{S("24"), S("83"), S("100"), S("2"), S("0")}));
        QCOMPARE(w.cbSituacaoEtiqueta->count(), 12);
        QCOMPARE(w.cbSituacaoEtiqueta->currentText(), S("TODAS AS SITUAÇÕES"));
        QVERIFY(w.cbCategoria->isHidden());
        // Only digits and "-" are accepted.
        w.edLinha1->clear();
        // The "a" is dropped and "1-2" remains. The edit therefore filters characters but does not
        // ensure a number, which is why printing checks the values again.
        QTest::keyClicks(w.edLinha1, S("1a-2"));
        QCOMPARE(w.edLinha1->text(), S("1-2"));
    }

    void pendularSituacao_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("todas") << S("TODAS AS SITUAÇÕES") << (QStringList(ativos) << S("GABRIELA INATIVA"));
        QTest::newRow("ativo permanente") << S("Ativo Permanente") << ativos;
        QTest::newRow("inativo") << S("Inativo") << QStringList{S("GABRIELA INATIVA")};
    }
    // The list offers situations and filters by them.
    void pendularSituacao()
    {
        QFETCH(QString, situacao);
        QFETCH(QStringList, esperados);
        TFrmRelEtqPendular w;
        preparaCampus(w);
        w.cbSituacaoEtiqueta->setCurrentIndex(w.cbSituacaoEtiqueta->findText(situacao));
        w.btnImprimir->click();
        QVERIFY2(env.dialogos->mensagens.isEmpty(), qPrintable(env.dialogos->ultimaMensagem()));
        QCOMPARE(nomes(ultimo(), todosOsNomes()), esperados);
        // The situation must be filtered without a condition on the category, whose combo is
        // hidden in this window.
        QVERIFY(!w.memoSql->toPlainText().contains(S("CATEGSERVIDOR= '")));
    }

    void pendularValores_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("esquerda") << S("esquerda") << S("-") << S("Posição esquerda dos nomes inválida!");
        QTest::newRow("linha 1") << S("linha1") << QString() << S("Valor altura 1ª linha inválida!");
        // "1-2" and "--" consist of accepted characters but are not numbers, so they get as far as
        // the check made when printing.
        QTest::newRow("linha 2") << S("linha2") << S("1-2") << S("Valor altura 2ª linha inválida!");
        QTest::newRow("linha 3") << S("linha3") << S("--") << S("Valor altura 3ª linha inválida!");
        QTest::newRow("margem vazia") << S("margem") << QString() << S("Tamanho margem superior inválida!");
        QTest::newRow("margem negativa") << S("margem") << S("-5") << S("Tamanho margem superior inválida!");
        // 270 is a proper number, yet it is refused: as a top margin it leaves too little room on
        // the sheet.
        QTest::newRow("margem sem lugar") << S("margem") << S("270") << S("Tamanho margem superior inválida!");
    }
    void pendularValores()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        TFrmRelEtqPendular w;
        preparaCampus(w);
        w.show();
        // Any campo other than the four named here falls through to the top margin, which serves
        // the three "margem" rows.
        QLineEdit *ed = campo == S("esquerda") ? w.edEsquerda
                        : campo == S("linha1") ? w.edLinha1
                        : campo == S("linha2") ? w.edLinha2
                        : campo == S("linha3") ? w.edLinha3
                                               : w.edMargemSuperior;
        ed->setText(valor);
        // An invalid top margin as well: the first edit in the order of the checks speaks.
        if (campo != S("margem"))
            w.edMargemSuperior->setText(S("-1"));
        w.btnImprimir->click();
        QCOMPARE(env.dialogos->textos(), QStringList{mensagem});
        QVERIFY(env.dialogos->visualizados.isEmpty());
        // The refused edit must receive the focus. focusWidget() asks the window itself, so the
        // answer does not depend on the window being active on the desktop.
        QCOMPARE(w.focusWidget(), ed);
        // Nothing found comes first: the edits are checked only when there are rows.
        env.dialogos->limpa();
        // No servant of the campus is "Cedido". The invalid edit is still in place, yet the only
        // message is the one about missing records.
        w.cbSituacaoEtiqueta->setCurrentIndex(w.cbSituacaoEtiqueta->findText(S("Cedido")));
        w.btnImprimir->click();
        QCOMPARE(env.dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
    }

    void pendularImprime()
    {
        TFrmRelEtqPendular w;
        preparaCampus(w);
        w.rbOutro->click();
        // A negative left position is valid, unlike a negative top margin, and moves the name to
        // the left.
        w.edEsquerda->setText(S("-4"));
        w.btnImprimir->click();
        QVERIFY2(env.dialogos->mensagens.isEmpty(), qPrintable(env.dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.paperMm, QSizeF(210, 297));
        const TextItem *t = doc.pages.first().findText(S("ANA JANEIRO"));
        QVERIFY(t);
        // The top is the 18 mm margin plus 27 pixels: the 24 of the first line, which rbOutro
        // filled in, and 3 more.
        QVERIFY(qAbs(t->rect.top() - (18 + px96ToMm(24 + 3))) < 0.01);
        // The left edge is 16 mm plus 9 pixels: 8, less the 4 typed above, plus 5.
        QVERIFY(qAbs(t->rect.left() - (16 + px96ToMm(8 - 4 + 5))) < 0.01);
        // Printing again gives the same labels.
        w.btnImprimir->click();
        QCOMPARE(env.dialogos->visualizados.size(), 2);
        // doc is a copy of the first print, so this compares two separate documents, by text and
        // by the place of the first item.
        QCOMPARE(ultimo().pages.first().texts(), doc.pages.first().texts());
        QCOMPARE(ultimo().pages.first().textItems().first().rect, doc.pages.first().textItems().first().rect);
    }
};

RH_TEST(TstJanelasEtiquetas)
#include "tst_janelas.moc"
