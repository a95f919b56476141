/*
 * Routes message boxes, file dialogs, the printer choice and the report preview through one
 * replaceable service. The convenience methods fill in titles and buttons and end in the virtual
 * mensagem(), which either shows a real box or, in the scripted double, records the text and
 * answers at once. A separate event filter on the application widens dialogs and document windows
 * as they are shown, so that their captions fit. protege() closes the chain: it runs a handler and
 * sends whatever it throws to the standard error box of the current service.
 */
#include "platform/dialogs/dialogos.h"

#include "platform/report/visualizador.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/settings/settings.h"

namespace rh {

namespace {
// The replacement in use, not owned; null means the real dialogs. Whoever installs one must take
// it out before destroying it, as DialogosRoteiro does in its destructor.
Dialogos *g_instalado = nullptr;

QString tituloPadrao(TipoMensagem t)
{
    switch (t) {
    case TipoMensagem::Pergunta:
        return QStringLiteral("Confirmação");
    case TipoMensagem::Erro:
        return QStringLiteral("Erro");
    // Warnings and plain information share the title after the switch.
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
    // Tests for null, not empty: an omitted title gets the usual one, while an explicit "" is
    // passed on as it is.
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
    // Any answer other than Yes counts as a refusal.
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
    // SettingsError carries its own message as a QString. For other exceptions what() is read as
    // UTF-8, which matches classes that build it with toStdString().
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
    // A carriage return counts as a line break of its own, so "a\rb" shows on two lines and
    // "a\r\nb" gets a blank line between them.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Without a parent the box attaches to the active window, which may itself be null; the box
    // then has no parent.
    QMessageBox box(icone, titulo, t, botoes, pai ? pai : QApplication::activeWindow());
    if (padrao != QMessageBox::NoButton)
        box.setDefaultButton(padrao);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// This and the next three pass the parent on as given, with no fallback to the active window, and
// return a null string when the user cancels.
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
    // The dialog works on the caller's printer, so the accepted choices are found there
    // afterwards.
    QPrintDialog d(printer, pai);
    return d.exec() == QDialog::Accepted;
}

// Draws from `documento` alone. A value that holds no rendered document opens nothing and reports
// nothing.
void DialogosQt::visualizar(const QString &titulo, const std::function<void(QPrinter *)> &pinta, const QVariant &documento,
                            QWidget *pai)
{
    Q_UNUSED(pinta);
    // Every report opens in the program's own preview, whatever its length.
    if (!documento.canConvert<report::RenderedDocument>())
        return;
    report::Visualizador v(documento.value<report::RenderedDocument>(), titulo, pai);
    // Both callbacks ask the service again, so an installed double also receives the file choice
    // and the errors raised from the preview. Capturing `v` by reference holds because it outlives
    // exec().
    v.escolheArquivoPdf = [&v](const QString &proposto) {
        return Dialogos::instancia().salvarArquivo(QStringLiteral("Salvar PDF"), proposto,
                                                   QStringLiteral("PDF (*.pdf)"), &v);
    };
    v.avisa = [](const QString &texto) { Dialogos::instancia().erro(texto); };
    v.exec();
}

int larguraParaTitulo(const QWidget *janela)
{
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    // Measured in bold, the wider form. A caption of 300 pixels asks for a window of 430.
    fonte.setBold(true);
    // Room for the window icon and the title-bar buttons besides the text.
    return QFontMetrics(fonte).horizontalAdvance(janela->windowTitle()) + 130;
}

namespace {

// Installed on the application, so it sees the events of all its objects and must leave early for
// those that don't matter. It returns false on every path, so the event still reaches its window.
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
        // A dialog placed inside a document window is not a window itself; there the QMdiSubWindow
        // is the one widened.
        const bool janela = (w->isWindow() && qobject_cast<QDialog *>(w)) || qobject_cast<QMdiSubWindow *>(w);
        if (!janela || w->windowTitle().isEmpty())
            return false;
        // Very long captions stop at 1200 pixels: one of 1150 would ask for 1280.
        const int precisa = std::min(larguraParaTitulo(w), 1200);
        if (w->width() >= precisa)
            return false;
        // Equal limits mean a fixed width, which a resize alone could not change, so both limits
        // move. Otherwise the minimum is raised too, and the user cannot shrink the window until
        // its caption is cut.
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
    // Repeated calls install nothing more. A call made before the application object exists does
    // nothing, and a later one can still install the filter.
    if (!filtro && qApp) {
        filtro = new LarguraDosTitulos(qApp);
        qApp->installEventFilter(filtro);
    }
}


// Answers with the next queued reply, without checking it against `botoes`; then with the default
// button; then with the first offered of Ok, Yes, No and Cancel. With an empty queue, confirma()
// therefore gets Yes and returns true.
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

// Showing the error may throw as well, and an exception leaving a noexcept function ends the
// program; the inner blocks drop that second error. Standard exceptions are caught first to keep
// their text, the rest get a fixed one.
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
