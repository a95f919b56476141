#include "launcher/frmcopia.h"

#include "launcher/mensagens.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

namespace modl {

namespace {

using namespace std::chrono_literals;

std::atomic<bool> abandonada{false};

constexpr int escalaProgresso = 1000;

bool semProgressoHaMais(const ControleTarefa &c, std::chrono::milliseconds prazo)
{
    return ControleTarefa::Relogio::now() - c.ultimoProgresso() > prazo;
}

Desfecho falhou(const QString &motivo)
{
    Desfecho d;
    d.tipo = Desfecho::Tipo::Falhou;
    d.motivo = motivo;
    return d;
}

} // namespace

TfrmCopia::TfrmCopia(std::shared_ptr<ControleTarefa> controle, std::chrono::milliseconds prazo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_controle(std::move(controle))
    , m_prazo(prazo)
{
    setObjectName(QStringLiteral("frmCopia"));
    setWindowTitle(QStringLiteral("Copiando..."));
    auto *layout = new QVBoxLayout(this);
    Animacao = new QProgressBar(this);
    Animacao->setObjectName(QStringLiteral("Animacao"));
    Animacao->setRange(0, 0); // busy until the size is known
    auto *texto = new QLabel(textoAguarde(), this);
    texto->setObjectName(QStringLiteral("lblAguarde"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmCopia::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnCancelar);
    layout->addWidget(Animacao);
    layout->addWidget(texto);
    layout->addLayout(botoes);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    m_relogio = new QTimer(this);
    m_relogio->setInterval(100);
    connect(m_relogio, &QTimer::timeout, this, &TfrmCopia::Acompanhar);
    m_relogio->start();
    // A job that ended before the window opened closes it right away.
    QTimer::singleShot(0, this, &TfrmCopia::Acompanhar);
}

QString TfrmCopia::textoAguarde()
{
    return QStringLiteral("Aguarde enquanto seu sistema é atualizado.......");
}

QString TfrmCopia::textoTempoEsgotado(std::chrono::milliseconds prazo)
{
    return QStringLiteral("a atualização ficou %1 segundos sem progresso (a pasta compartilhada não responde)")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(prazo).count());
}

QString TfrmCopia::textoCancelada()
{
    return QStringLiteral("atualização cancelada pelo usuário");
}

void TfrmCopia::reject()
{
    if (m_motivo.isEmpty())
        m_motivo = textoCancelada();
    QDialog::reject();
}

void TfrmCopia::Acompanhar()
{
    if (m_controle->desfecho()) {
        m_relogio->stop();
        done(QDialog::Accepted);
        return;
    }
    if (semProgressoHaMais(*m_controle, m_prazo)) {
        m_relogio->stop();
        m_motivo = textoTempoEsgotado(m_prazo);
        done(QDialog::Rejected);
        return;
    }
    const qint64 total = m_controle->total();
    if (total > 0) {
        Animacao->setRange(0, escalaProgresso);
        Animacao->setValue(int(std::min<qint64>(escalaProgresso, m_controle->lidos() * escalaProgresso / total)));
    }
}

Desfecho atualizarComJanela(const PedidoAtualizacao &pedido, Mensagens &mensagens, std::chrono::milliseconds prazo)
{
    auto controle = std::make_shared<ControleTarefa>();
    try {
        mensagens.iniciarTarefa([controle, pedido] { executarAtualizacao(pedido, *controle); });
    } catch (const std::exception &e) {
        return falhou(QStringLiteral("não foi possível iniciar a atualização (%1)").arg(QString::fromLocal8Bit(e.what())));
    }

    // Most starts find nothing to do within milliseconds: the window shows only
    // once a copy begins, or when the check takes longer than a moment.
    const auto graca = std::min<std::chrono::milliseconds>(prazo / 2, 700ms);
    {
        QEventLoop espera;
        QTimer relogio;
        const auto inicio = ControleTarefa::Relogio::now();
        QObject::connect(&relogio, &QTimer::timeout, &espera, [&] {
            if (controle->copiando() || controle->desfecho() || ControleTarefa::Relogio::now() - inicio > graca)
                espera.quit();
        });
        relogio.start(5);
        espera.exec();
    }
    // A job that reached the copy shows the window, even if only for a moment.
    if (!controle->copiando()) {
        if (auto d = controle->desfecho())
            return *d;
    }

    QString motivo;
    try {
        TfrmCopia frm(controle, prazo);
        mensagens.executar(frm);
        motivo = frm.motivo();
    } catch (const std::exception &e) {
        motivo = QString::fromLocal8Bit(e.what());
    } catch (...) {
        motivo = QStringLiteral("erro inesperado");
    }
    if (auto d = controle->desfecho())
        return *d;
    if (!controle->cancelar(prazo)) {
        if (auto d = controle->desfecho())
            return *d;
    }
    abandonada.store(true);
    return falhou(motivo.isEmpty() ? QStringLiteral("a janela de cópia fechou antes do fim da atualização") : motivo);
}

bool haTarefaAbandonada()
{
    return abandonada.load();
}

} // namespace modl
