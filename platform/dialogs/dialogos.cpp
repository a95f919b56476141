#include "platform/dialogs/dialogos.h"

#include "platform/report/visualizador.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/settings/settings.h"

namespace rh {

namespace {
Dialogos *g_instalado = nullptr;

QString tituloPadrao(TipoMensagem t)
{
    switch (t) {
    case TipoMensagem::Pergunta:
        return QStringLiteral("Confirmação");
    case TipoMensagem::Erro:
        return QStringLiteral("Erro");
    case TipoMensagem::Aviso:
    case TipoMensagem::Informacao:
        break;
    }
    return QStringLiteral("Atenção");
}
} // namespace

Dialogos &Dialogos::instancia()
{
    static DialogosQt real;
    return g_instalado ? *g_instalado : real;
}

void Dialogos::instala(Dialogos *d) { g_instalado = d; }

void Dialogos::informacao(const QString &texto, const QString &titulo)
{
    mensagem(TipoMensagem::Informacao, titulo.isNull() ? tituloPadrao(TipoMensagem::Informacao) : titulo, texto,
             QMessageBox::Ok);
}

void Dialogos::aviso(const QString &texto, const QString &titulo)
{
    mensagem(TipoMensagem::Aviso, titulo.isNull() ? tituloPadrao(TipoMensagem::Aviso) : titulo, texto,
             QMessageBox::Ok);
}

void Dialogos::erro(const QString &texto, const QString &titulo)
{
    mensagem(TipoMensagem::Erro, titulo.isNull() ? tituloPadrao(TipoMensagem::Erro) : titulo, texto,
             QMessageBox::Ok);
}

QMessageBox::StandardButton Dialogos::pergunta(const QString &texto, QMessageBox::StandardButtons botoes,
                                               const QString &titulo, QMessageBox::StandardButton padrao)
{
    return mensagem(TipoMensagem::Pergunta, titulo.isNull() ? tituloPadrao(TipoMensagem::Pergunta) : titulo, texto,
                    botoes, padrao);
}

bool Dialogos::confirma(const QString &texto, const QString &titulo)
{
    return pergunta(texto, QMessageBox::Yes | QMessageBox::No, titulo) == QMessageBox::Yes;
}

void Dialogos::erroPadrao(const QString &texto)
{
    QString titulo = QCoreApplication::applicationName();
    if (titulo.isEmpty())
        titulo = QStringLiteral("rhdesk");
    mensagem(TipoMensagem::Erro, titulo, texto, QMessageBox::Ok);
}

void Dialogos::erroPadrao(const std::exception &e)
{
    if (auto *s = dynamic_cast<const SettingsError *>(&e)) {
        erroPadrao(s->message());
        return;
    }
    erroPadrao(QString::fromUtf8(e.what()));
}

QMessageBox::StandardButton DialogosQt::mensagem(TipoMensagem tipo, const QString &titulo, const QString &texto,
                                                 QMessageBox::StandardButtons botoes,
                                                 QMessageBox::StandardButton padrao, QWidget *pai)
{
    QMessageBox::Icon icone = QMessageBox::Information;
    switch (tipo) {
    case TipoMensagem::Informacao:
        icone = QMessageBox::Information;
        break;
    case TipoMensagem::Aviso:
        icone = QMessageBox::Warning;
        break;
    case TipoMensagem::Erro:
        icone = QMessageBox::Critical;
        break;
    case TipoMensagem::Pergunta:
        icone = QMessageBox::Question;
        break;
    }
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icone, titulo, t, botoes, pai ? pai : QApplication::activeWindow());
    if (padrao != QMessageBox::NoButton)
        box.setDefaultButton(padrao);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString DialogosQt::abrirArquivo(const QString &titulo, const QString &pasta, const QString &filtro, QWidget *pai)
{
    return QFileDialog::getOpenFileName(pai, titulo, pasta, filtro);
}

QString DialogosQt::salvarArquivo(const QString &titulo, const QString &arquivo, const QString &filtro, QWidget *pai)
{
    return QFileDialog::getSaveFileName(pai, titulo, arquivo, filtro);
}

QString DialogosQt::salvarArquivoSemConfirmar(const QString &titulo, const QString &arquivo, const QString &filtro,
                                              QWidget *pai)
{
    return QFileDialog::getSaveFileName(pai, titulo, arquivo, filtro, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString DialogosQt::escolherPasta(const QString &titulo, const QString &pasta, QWidget *pai)
{
    return QFileDialog::getExistingDirectory(pai, titulo, pasta);
}

bool DialogosQt::escolherImpressora(QPrinter *printer, QWidget *pai)
{
    QPrintDialog d(printer, pai);
    return d.exec() == QDialog::Accepted;
}

void DialogosQt::visualizar(const QString &titulo, const std::function<void(QPrinter *)> &pinta, const QVariant &documento,
                            QWidget *pai)
{
    // A long document opens in the preview that draws only the pages in sight.
    if (documento.canConvert<report::RenderedDocument>()) {
        const auto doc = documento.value<report::RenderedDocument>();
        if (doc.pageCount() > report::kPaginasDaVisualizacaoQt) {
            report::Visualizador v(doc, titulo, pai);
            v.exec();
            return;
        }
    }
    // The printer must outlive the preview dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(titulo);
    QPrintPreviewDialog d(&printer, pai);
    d.setWindowTitle(titulo);
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d,
                     [&](QPrinter *p) { protege([&] { pinta(p); }); });
    d.setWindowState(Qt::WindowMaximized);
    // Once shown (its pages are made then); later repaints (page setup, printing) keep
    // whatever zoom the user chose.
    QTimer::singleShot(0, &d, [&d] { ajustaVisualizacao(d); });
    d.exec();
}

int larguraParaTitulo(const QWidget *janela)
{
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    // Room for the window icon and the title-bar buttons besides the text.
    return QFontMetrics(fonte).horizontalAdvance(janela->windowTitle()) + 130;
}

namespace {

class LarguraDosTitulos : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        const bool janela = (w->isWindow() && qobject_cast<QDialog *>(w)) || qobject_cast<QMdiSubWindow *>(w);
        if (!janela || w->windowTitle().isEmpty())
            return false;
        const int precisa = std::min(larguraParaTitulo(w), 1200);
        if (w->width() >= precisa)
            return false;
        if (w->minimumWidth() == w->maximumWidth())
            w->setFixedWidth(precisa);
        else {
            w->setMinimumWidth(std::max(w->minimumWidth(), precisa));
            w->resize(precisa, w->height());
        }
        return false;
    }
};

} // namespace

void instalaLarguraDosTitulos()
{
    static LarguraDosTitulos *filtro = nullptr;
    if (!filtro && qApp) {
        filtro = new LarguraDosTitulos(qApp);
        qApp->installEventFilter(filtro);
    }
}

void ajustaVisualizacao(QPrintPreviewDialog &d)
{
    auto *previa = d.findChild<QPrintPreviewWidget *>();
    if (!previa)
        return;
    previa->setZoomMode(QPrintPreviewWidget::CustomZoom);
    previa->setZoomFactor(1.0);
    // Qt's zoom box follows only its own buttons: make it say what is drawn.
    for (QComboBox *c : d.findChildren<QComboBox *>()) {
        if (c->isEditable() && c->findText(QStringLiteral("100%")) >= 0) {
            const QSignalBlocker bloqueio(c);
            c->setCurrentIndex(c->findText(QStringLiteral("100%")));
            c->setEditText(QStringLiteral("100%"));
        }
    }
    // Nor do its "fit" buttons stay pressed for a zoom that is no longer a fit.
    for (QAction *a : d.findChildren<QAction *>()) {
        if (!a->isCheckable() || !a->isChecked())
            continue;
        const QString nome = a->objectName();
        if (nome != QLatin1String("fitWidthAction") && nome != QLatin1String("fitPageAction"))
            continue;
        QActionGroup *grupo = a->actionGroup();
        const bool exclusivo = grupo && grupo->isExclusive();
        if (grupo)
            grupo->setExclusive(false);
        a->setChecked(false);
        if (grupo)
            grupo->setExclusive(exclusivo);
    }
    previa->setCurrentPage(1);
    // The top of the first page, not its middle; horizontally centred.
    if (auto *vista = previa->findChild<QGraphicsView *>()) {
        vista->verticalScrollBar()->setValue(vista->verticalScrollBar()->minimum());
        QScrollBar *h = vista->horizontalScrollBar();
        h->setValue((h->minimum() + h->maximum()) / 2);
    }
}

QMessageBox::StandardButton DialogosRoteiro::mensagem(TipoMensagem tipo, const QString &titulo, const QString &texto,
                                                      QMessageBox::StandardButtons botoes,
                                                      QMessageBox::StandardButton padrao, QWidget *)
{
    mensagens.append({tipo, titulo, texto});
    if (!respostas.isEmpty())
        return respostas.dequeue();
    if (padrao != QMessageBox::NoButton)
        return padrao;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
        if (botoes.testFlag(b))
            return b;
    }
    return QMessageBox::NoButton;
}

QStringList DialogosRoteiro::textos() const
{
    QStringList out;
    for (const Registro &r : mensagens)
        out << r.texto;
    return out;
}

void protege(const std::function<void()> &f) noexcept
{
    try {
        f();
    } catch (const std::exception &e) {
        try {
            Dialogos::instancia().erroPadrao(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            Dialogos::instancia().erroPadrao(QStringLiteral("Erro inesperado."));
        } catch (...) {
        }
    }
}

} // namespace rh
