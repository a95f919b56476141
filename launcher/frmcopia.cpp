#include "launcher/frmcopia.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace modl {

TfrmCopia::TfrmCopia(ModuloVerificado modulo, QString destino, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_modulo(std::move(modulo))
    , m_destino(std::move(destino))
{
    setObjectName(QStringLiteral("frmCopia"));
    setWindowTitle(QStringLiteral("Copiando..."));
    auto *layout = new QVBoxLayout(this);
    Animacao = new QProgressBar(this);
    Animacao->setObjectName(QStringLiteral("Animacao"));
    Animacao->setTextVisible(false);
    Animacao->setRange(0, 1); // still until the copy starts
    auto *texto = new QLabel(textoAguarde(), this);
    texto->setObjectName(QStringLiteral("lblAguarde"));
    layout->addWidget(Animacao);
    layout->addWidget(texto);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

TfrmCopia::~TfrmCopia()
{
    // The window may only go away after its copy: wait for a running one.
    if (m_tarefa) {
        m_tarefa->wait();
        delete m_tarefa;
    }
}

QString TfrmCopia::textoAguarde()
{
    return QStringLiteral("Aguarde enquanto seu sistema é atualizado.......");
}

bool TfrmCopia::event(QEvent *e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (e->type() == QEvent::Show) {
        // A window manager may refuse to activate a window it did not expect;
        // the copy must not wait for an activation that never comes.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
    return r;
}

void TfrmCopia::reject()
{
    if (m_terminou)
        QDialog::reject();
}

void TfrmCopia::FormActivate()
{
    if (m_iniciou)
        return;
    m_iniciou = true;
    Animacao->setRange(0, 0); // busy animation
    // The copy runs beside the user-interface thread only so the animation
    // moves; it touches nothing but its own data and the destination file.
    m_tarefa = QThread::create([this] {
        try {
            m_resultado = instalarModulo(m_modulo, m_destino);
        } catch (const std::exception &e) {
            m_resultado = {};
            m_resultado.erro = QString::fromLocal8Bit(e.what());
        } catch (...) {
            m_resultado = {};
            m_resultado.erro = QStringLiteral("erro inesperado");
        }
    });
    connect(m_tarefa, &QThread::finished, this, &TfrmCopia::CopiaTerminada);
    m_tarefa->start();
}

ResultadoCopia TfrmCopia::resultado() const
{
    if (m_terminou)
        return m_resultado;
    ResultadoCopia r;
    r.erro = QStringLiteral("a janela de cópia fechou antes da cópia");
    return r;
}

void TfrmCopia::CopiaTerminada()
{
    m_terminou = true;
    Animacao->setRange(0, 1);
    Animacao->setValue(1);
    // Copy errors are not reported: the start goes on with whatever is installed.
    QTimer::singleShot(1, this, [this] { done(QDialog::Accepted); });
}

} // namespace modl
