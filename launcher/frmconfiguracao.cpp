/*
 * Lets the user pick the two module paths and stores them when Aplicar is pressed. The dialog
 * fills its two selectors from the settings, and each selector emits alterado when its name really
 * changes, which makes the dialog recompute whether Aplicar is enabled. Picks live only in the
 * selectors until gravar writes both together, so closing the window without applying drops them.
 */
#include "launcher/frmconfiguracao.h"

#include "launcher/configuracao.h"
#include "launcher/mensagens.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace modl {

SeletorArquivo::SeletorArquivo(Mensagens &mensagens, QString tituloDialogo, QWidget *parent)
    : QWidget(parent)
    , m_mensagens(mensagens)
    , m_titulo(std::move(tituloDialogo))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_nome = new QLineEdit(this);
    m_nome->setReadOnly(true);
    m_nome->setMinimumWidth(360);
    m_procurar = new QToolButton(this);
    m_procurar->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_procurar->setToolTip(QStringLiteral("Procurar"));
    layout->addWidget(m_nome, 1);
    layout->addWidget(m_procurar);
    // The name field is read-only, so focus given to this widget goes to the browse button.
    setFocusProxy(m_procurar);
    connect(m_procurar, &QToolButton::clicked, this, [this] { protegido(m_mensagens, [this] { procurar(); }); });
}

QString SeletorArquivo::filtro()
{
    // Shown as "Arquivos Módulos (*.mdl)"; the last parenthesised list is the
    // pattern the dialog matches.
    return QStringLiteral("Arquivos Módulos (*.mdl) (*.mdl.exe)");
}

QString SeletorArquivo::fileName() const
{
    return m_nome->text();
}

// Setting the name it already holds emits nothing, so listeners run only on a real change.
void SeletorArquivo::setFileName(const QString &nome)
{
    if (nome == m_nome->text())
        return;
    m_nome->setText(nome);
    Q_EMIT alterado();
}

void SeletorArquivo::procurar()
{
    // Browsing starts in the current file's folder: "C:/mod/a.mdl" gives "C:/mod". An empty name
    // is passed on as an empty folder, because QFileInfo would resolve it to the working
    // directory.
    const QString inicial = fileName().isEmpty() ? QString() : QFileInfo(fileName()).absolutePath();
    const QString escolhido = m_mensagens.escolherArquivo(this, m_titulo, inicial, filtro());
    // An empty result keeps the previous name.
    if (!escolhido.isEmpty())
        setFileName(escolhido);
}

// The settings object is copied, but mensagens is held by reference and must outlive the dialog.
TfrmConfiguracao::TfrmConfiguracao(Mensagens &mensagens, const ConfigLauncher &config, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_mensagens(mensagens)
    , m_config(config)
{
    setObjectName(QStringLiteral("frmConfiguracao"));
    setWindowTitle(QStringLiteral("Configuração"));

    auto *grade = new QGridLayout(this);
    edtArquivoNovo = new SeletorArquivo(mensagens, QStringLiteral("Arquivo Novo"), this);
    edtArquivoNovo->setObjectName(QStringLiteral("edtArquivoNovo"));
    edtArquivoAtual = new SeletorArquivo(mensagens, QStringLiteral("Arquivo Atual"), this);
    edtArquivoAtual->setObjectName(QStringLiteral("edtArquivoAtual"));
    btnAplicar = new QPushButton(QStringLiteral("Aplicar"), this);
    btnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press Aplicar.
    btnAplicar->setAutoDefault(false);

    grade->addWidget(new QLabel(QStringLiteral("Arquivo Novo"), this), 0, 0, 1, 2);
    grade->addWidget(edtArquivoNovo, 1, 0, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Arquivo Atual"), this), 2, 0, 1, 2);
    grade->addWidget(edtArquivoAtual, 3, 0, 1, 2);
    grade->addWidget(btnAplicar, 4, 1, Qt::AlignRight);
    grade->setColumnStretch(0, 1);
    grade->setSizeConstraint(QLayout::SetFixedSize); // single border: not resizable

    // Runs before the signals are connected, so loading the stored names does not trigger
    // ArquivoChange; FormCreate calls it once itself at the end.
    FormCreate();

    connect(edtArquivoNovo, &SeletorArquivo::alterado, this, [this] { ArquivoChange(); });
    connect(edtArquivoAtual, &SeletorArquivo::alterado, this, [this] { ArquivoChange(); });
    connect(btnAplicar, &QPushButton::clicked, this, [this] { protegido(m_mensagens, [this] { btnAplicarClick(); }); });
}

void TfrmConfiguracao::FormCreate()
{
    btnAplicar->setEnabled(false);
    edtArquivoNovo->setFileName(m_config.novo());
    edtArquivoAtual->setFileName(m_config.atual());
    ArquivoChange();
}

void TfrmConfiguracao::ArquivoChange()
{
    // Both names are required: one filled and one empty leaves the button disabled. Whether the
    // files exist is not checked.
    btnAplicar->setEnabled(!edtArquivoNovo->fileName().isEmpty() && !edtArquivoAtual->fileName().isEmpty());
}

void TfrmConfiguracao::btnAplicarClick()
{
    if (edtArquivoNovo->fileName().isEmpty() || edtArquivoAtual->fileName().isEmpty())
        return;
    // gravar also resets "Confirm" to 0. The dialog stays open whether or not the write succeeds.
    if (!m_config.gravar(edtArquivoNovo->fileName(), edtArquivoAtual->fileName()))
        m_mensagens.erro(QStringLiteral("Atenção"), QStringLiteral("Não foi possível gravar a configuração."));
}

} // namespace modl
