// The print preview as the user first sees it: page 1 from its top, at 100 %,
// and the zoom box telling the same.
#include "platform/dialogs/dialogos.h"
#include "platform/report/visualizador.h"
#include "support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace rh;

class TstVisualizacao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAtTheTopOfPageOneAtOneHundredPercent_data()
    {
        QTest::addColumn<int>("paginas");
        QTest::newRow("one page") << 1;
        QTest::newRow("three pages") << 3;
    }
    void opensAtTheTopOfPageOneAtOneHundredPercent()
    {
        QFETCH(int, paginas);
        // The starting values are ones the checks reject, and rolagem and minimo start unequal, so
        // a callback that never reads the dialog cannot pass by accident.
        double zoom = -1;
        QString caixa;
        int rolagem = -1, minimo = -2, pagina = -1, ajustes = -1;
        bool achou = false;
        // visualizar() blocks in the modal dialog, so the inspection is queued beforehand and runs
        // inside that dialog's event loop. The locals captured by reference are still alive then,
        // because the call returns only after reject(). The lambda only copies values out; a
        // QCOMPARE in here would leave the lambda and not the test.
        QTimer::singleShot(300, qApp, [&] {
            auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            achou = true;
            ajustes = 0;
            auto *p = d->findChild<QPrintPreviewWidget *>();
            zoom = p->zoomFactor();
            pagina = p->currentPage();
            // The zoom box is picked out as the editable combo box of the dialog.
            for (QComboBox *c : d->findChildren<QComboBox *>()) {
                if (c->isEditable())
                    caixa = c->currentText();
            }
            // These object names belong to Qt's own preview dialog. A checked fit button would
            // mean that the zoom follows the window size and is not a fixed 100 %.
            for (QAction *a : d->findChildren<QAction *>()) {
                if (a->objectName() == QLatin1String("fitWidthAction") ||
                    a->objectName() == QLatin1String("fitPageAction"))
                    ajustes += a->isChecked() ? 1 : 0;
            }
            auto *v = p->findChild<QGraphicsView *>();
            rolagem = v->verticalScrollBar()->value();
            minimo = v->verticalScrollBar()->minimum();
            d->reject();
        });
        DialogosQt qt;
        Dialogos &dialogos = qt;
        // The empty QVariant hands over no rendered document, so the pages come from the callback
        // and the Qt preview dialog is expected.
        dialogos.visualizar(
            QStringLiteral("Relatório de teste"),
            [paginas](QPrinter *printer) {
                QPainter pintor(printer);
                for (int i = 0; i < paginas; ++i) {
                    // A printer starts on its first page, so newPage() goes only between pages:
                    // three pages take two calls.
                    if (i > 0)
                        printer->newPage();
                    pintor.drawText(QPointF(200, 200), QStringLiteral("Página %1").arg(i + 1));
                }
            },
            QVariant());
        QVERIFY(achou);
        QCOMPARE(zoom, 1.0);
        QCOMPARE(caixa, QStringLiteral("100%"));
        QCOMPARE(pagina, 1);
        QCOMPARE(ajustes, 0); // no "fit" button pressed for a 100 % page
        // Compared with the scroll bar's own minimum, since the top of the range need not be 0.
        QCOMPARE(rolagem, minimo);
    }

    // A long list opens at once: only the pages in sight are drawn, at 100 %, from
    // page 1; going to the last page draws that page and not the ones between.
    void longDocumentsOpenWithoutDrawingEveryPage()
    {
        report::RenderedDocument doc;
        doc.paperMm = QSizeF(297, 210);
        doc.orientation = QPageLayout::Landscape;
        // Counted from the constant, so the document stays 300 pages above it if the constant is
        // changed.
        const int paginas = report::kPaginasDaVisualizacaoQt + 300;
        for (int i = 0; i < paginas; ++i) {
            report::Page p;
            p.items << report::TextItem{QRectF(10, 10, 100, 5), QStringLiteral("Página %1").arg(i + 1),
                                        report::Font::sans(9), Qt::AlignLeft, 0, Qt::black};
            doc.pages.append(p);
        }
        bool achou = false, qt = false;
        int pagina = -1, desenhadasAoAbrir = -1, desenhadasNoFim = -1, paginaFinal = -1;
        double zoom = -1;
        QTimer::singleShot(300, qApp, [&] {
            QWidget *w = QApplication::activeModalWidget();
            qt = qobject_cast<QPrintPreviewDialog *>(w) != nullptr;
            auto *v = qobject_cast<report::Visualizador *>(w);
            // Any other dialog is closed as well, otherwise visualizar() would not return; achou
            // stays false and the checks after the call report it.
            if (!v) {
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                return;
            }
            achou = true;
            pagina = v->paginaAtual();
            zoom = v->zoom();
            // The count is read before the jump, so the pages drawn on opening can be told from
            // those drawn by going to the end.
            desenhadasAoAbrir = v->paginasDesenhadas();
            v->vaiParaPagina(paginas);
            // repaint() paints at once and processEvents() delivers what is still queued, so the
            // second count includes the drawing caused by the jump.
            v->repaint();
            QApplication::processEvents();
            paginaFinal = v->paginaAtual();
            desenhadasNoFim = v->paginasDesenhadas();
            v->reject();
        });
        DialogosQt dialogosQt;
        Dialogos &dialogos = dialogosQt;
        // The callback draws nothing; the pages come from the document in the QVariant.
        dialogos.visualizar(QStringLiteral("Lista longa"), [](QPrinter *) {}, QVariant::fromValue(doc));
        QVERIFY(!qt);
        QVERIFY(achou);
        QCOMPARE(pagina, 1);
        QCOMPARE(zoom, 1.0);
        QVERIFY2(desenhadasAoAbrir >= 1 && desenhadasAoAbrir <= 4, qPrintable(QString::number(desenhadasAoAbrir)));
        // Accepts one of the last three pages as the current one.
        QVERIFY(paginaFinal >= paginas - 2);
        // Compares the growth and not the total: if 2 pages were drawn on opening, up to 6 are
        // allowed now. Drawing the pages in between would add hundreds.
        QVERIFY2(desenhadasNoFim - desenhadasAoAbrir <= 4, qPrintable(QString::number(desenhadasNoFim)));
    }

    void windowsAreWideEnoughForTheirCaptions()
    {
        // Installed before the first show(), since the widths are checked straight after each
        // window is shown.
        instalaLarguraDosTitulos();
        const QString titulo = QStringLiteral("IMPRIME A FICHA CADASTRAL DO PENSIONISTA");
        QDialog fixo;
        fixo.setWindowTitle(titulo);
        // A fixed size must give way too when the caption needs more than 200 pixels, but only in
        // width: the height stays 120.
        fixo.setFixedSize(200, 120);
        fixo.show();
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
        // The sub-window takes its caption from the widget it holds, so the title is set before
        // the widget is added.
        conteudo->setWindowTitle(QStringLiteral("Relatório dos Cadastros de Servidores Ativos"));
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
