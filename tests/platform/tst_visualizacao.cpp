// The print preview as the user first sees it: page 1 from its top, at 100 %,
// and the zoom box telling the same.
#include "platform/dialogs/dialogos.h"
#include "platform/report/visualizador.h"
#include "support/testdb.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace rh;

namespace {

// Each page carries one text with its own number, counted from 1, so the text tells which page it
// came from: documento(3) yields "Página 1" to "Página 3". The sheet is 297 by 210 mm, wider than
// tall to agree with the landscape orientation.
report::RenderedDocument documento(int paginas)
{
    report::RenderedDocument doc;
    doc.paperMm = QSizeF(297, 210);
    doc.orientation = QPageLayout::Landscape;
    for (int i = 0; i < paginas; ++i) {
        report::Page p;
        p.items << report::TextItem{QRectF(10, 10, 100, 5), QStringLiteral("Página %1").arg(i + 1),
                                    report::Font::sans(9), Qt::AlignLeft, 0, Qt::black};
        doc.pages.append(p);
    }
    return doc;
}

} // namespace

class TstVisualizacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every report, short or long, opens in the program's own preview: page 1 from its
    // top at 100 %, the zoom box saying so; a long one draws only the pages in sight,
    // and going to the last page draws that page and not the ones between.
    void everyReportOpensInTheOnePreview_data()
    {
        QTest::addColumn<int>("paginas");
        QTest::newRow("one page") << 1;
        QTest::newRow("three pages") << 3;
        QTest::newRow("five hundred pages") << 500;
    }
    void everyReportOpensInTheOnePreview()
    {
        QFETCH(int, paginas);
        const report::RenderedDocument doc = documento(paginas);
        // These start at false or -1, values that a callback finding no preview leaves behind, so
        // such a run fails at the checks below.
        bool achou = false, qt = false, temPdf = false, temImprimir = false;
        int pagina = -1, desenhadasAoAbrir = -1, desenhadasNoFim = -1, paginaFinal = -1, rolagem = -1;
        double zoom = -1;
        QString caixa;
        // The timer is set before visualizar because that call holds the control while the dialog
        // is open. The callback runs inside it, reads the live dialog and closes it. The checks
        // wait until visualizar has returned.
        QTimer::singleShot(300, qApp, [&] {
            QWidget *w = QApplication::activeModalWidget();
            qt = qobject_cast<QPrintPreviewDialog *>(w) != nullptr;
            auto *v = qobject_cast<report::Visualizador *>(w);
            if (!v) {
                // A dialog of another kind is closed too; otherwise visualizar would keep waiting
                // and the test would hang instead of failing on achou or qt.
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                return;
            }
            achou = true;
            pagina = v->paginaAtual();
            zoom = v->zoom();
            caixa = v->findChild<QComboBox *>(QStringLiteral("zoom"))->currentText();
            rolagem = v->findChild<QAbstractScrollArea *>()->verticalScrollBar()->value();
            temPdf = v->findChild<QPushButton *>(QStringLiteral("btnSalvarPdf")) != nullptr;
            temImprimir = v->findChild<QPushButton *>(QStringLiteral("btnImprimir")) != nullptr;
            // Read before the jump, so that it holds the opening's drawings alone and can be
            // subtracted from the final count.
            desenhadasAoAbrir = v->paginasDesenhadas();
            v->vaiParaPagina(paginas);
            // The jump has to be painted before the count is read again, hence the repaint and the
            // pending events.
            v->repaint();
            QApplication::processEvents();
            paginaFinal = v->paginaAtual();
            desenhadasNoFim = v->paginasDesenhadas();
            v->reject();
        });
        DialogosQt dialogosQt;
        Dialogos &dialogos = dialogosQt;
        // The printer callback draws nothing: the rendered pages travel in the QVariant.
        dialogos.visualizar(QStringLiteral("Relatório de teste"), [](QPrinter *) {}, QVariant::fromValue(doc));
        QVERIFY(!qt);
        QVERIFY(achou);
        QCOMPARE(pagina, 1);
        QCOMPARE(zoom, 1.0);
        QCOMPARE(caixa, QStringLiteral("100%"));
        QCOMPARE(rolagem, 0);
        QVERIFY(temPdf && temImprimir);
        QVERIFY2(desenhadasAoAbrir >= 1 && desenhadasAoAbrir <= 4, qPrintable(QString::number(desenhadasAoAbrir)));
        // The jump may settle up to two pages short of the end: with 500 pages, 498 is enough.
        QVERIFY(paginaFinal >= paginas - 2);
        // Drawing the pages in between would add hundreds with 500 pages. Four drawn at opening
        // and eight at the end still pass.
        QVERIFY2(desenhadasNoFim - desenhadasAoAbrir <= 4, qPrintable(QString::number(desenhadasNoFim)));
    }

    // "Salvar PDF..." writes the document where the user says, readable by its owner only.
    void savesThePdfWhereTheUserSays()
    {
        const report::RenderedDocument doc = documento(3);
        // The colon is there on purpose: the proposed file name must come without it, "Relação
        // Teste.pdf".
        report::Visualizador v(doc, QStringLiteral("Relação: Teste"));
        QTemporaryDir pasta;
        QString proposto;
        // Stands in for the file dialog, keeping the proposed name and answering "relacao" without
        // an extension. The file is looked for below as relacao.pdf, so saving has to add it.
        v.escolheArquivoPdf = [&](const QString &p) {
            proposto = p;
            return pasta.filePath(QStringLiteral("relacao"));
        };
        QStringList avisos;
        v.avisa = [&](const QString &t) { avisos << t; };
        v.findChild<QPushButton *>(QStringLiteral("btnSalvarPdf"))->click();
        QVERIFY(proposto.endsWith(QStringLiteral("Relação Teste.pdf")));
        QVERIFY(avisos.isEmpty());
        QFile f(pasta.filePath(QStringLiteral("relacao.pdf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        QCOMPARE(QFile::permissions(f.fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // Needs pdftotext on the machine; "-" sends the text to standard output. Finding "Página
        // 3" shows that the last page was written too.
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {f.fileName(), QStringLiteral("-")});
        QVERIFY(texto.waitForFinished());
        const QString t = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(t.contains(QStringLiteral("Página 3")), qPrintable(t));
        // A folder that takes no file: the user is told, naming it.
        v.escolheArquivoPdf = [&](const QString &) { return pasta.filePath(QStringLiteral("nao/existe/x.pdf")); };
        v.findChild<QPushButton *>(QStringLiteral("btnSalvarPdf"))->click();
        // The list was still empty after the good save, so the single message belongs to the
        // failed one.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains(QStringLiteral("nao/existe")), qPrintable(avisos.first()));
    }

    void windowsAreWideEnoughForTheirCaptions()
    {
        // Comes before any window is shown, since the widths are checked right after each show().
        instalaLarguraDosTitulos();
        const QString titulo = QStringLiteral("IMPRIME A FICHA CADASTRAL DO PENSIONISTA");
        QDialog fixo;
        fixo.setWindowTitle(titulo);
        fixo.setFixedSize(200, 120);
        fixo.show();
        // Even a fixed width of 200 has to give way to the long caption, while the height stays at
        // 120.
        QVERIFY(fixo.width() >= larguraParaTitulo(&fixo));
        QCOMPARE(fixo.height(), 120);

        QDialog livre;
        livre.setWindowTitle(QStringLiteral("Relatório dos Cadastros"));
        livre.resize(120, 80);
        livre.show();
        QVERIFY(livre.width() >= larguraParaTitulo(&livre));

        // A document window inside the frame as well.
        QMdiArea area;
        area.resize(1200, 800);
        auto *conteudo = new QWidget;
        conteudo->setWindowTitle(QStringLiteral("Relatório dos Cadastros de Servidores Ativos"));
        // The caption is set on the content, and the subwindow takes it from there. The area owns
        // the subwindow, which owns the content, so neither is deleted here.
        QMdiSubWindow *sub = area.addSubWindow(conteudo);
        sub->resize(150, 100);
        area.show();
        sub->show();
        QVERIFY(sub->width() >= larguraParaTitulo(sub));

        // Wide enough already: left as it is.
        QDialog largo;
        largo.setWindowTitle(QStringLiteral("Curto"));
        largo.resize(700, 100);
        largo.show();
        QCOMPARE(largo.width(), 700);
    }
};

RH_TEST(TstVisualizacao)
#include "tst_visualizacao.moc"
