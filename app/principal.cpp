/*
 * Builds the frame of the program: cuts the image strips, builds the main menu, ties each entry
 * that names a window to its opening, and lays three panels in the status bar. A menu choice
 * either looks for an open document window of that class or goes straight to the factories of
 * Janelas. The session's campus is the shared state: the first show and the campus change both end
 * in mostraUnidade, which rereads it. An event filter on the whole application settles keys that
 * the menu and the documents both claim. Closing runs through closeEvent, which asks the documents
 * before it ends the usage record.
 */
#include "app/principal.h"

#include "app/login.h"
#include "app/menuprincipal.h"
#include "app/mudarunidade.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QShortcutEvent>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTimer>

// Stays outside namespace rh because Q_INIT_RESOURCE declares a global function and cannot be used
// inside a namespace.
static void iniciaRecursosApp() { Q_INIT_RESOURCE(app); }

namespace rh {

namespace {

const int LADO_IMAGEM = 16;

// The menu bar shows each top-level entry with its image beside its caption
// (Qt's styles show one or the other).
class EstiloBarraMenu : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType tipo, const QStyleOption *opcao, const QSize &tamanho,
                           const QWidget *w) const override
    {
        // The cast gives null for any other kind of style option; those, and entries without an
        // image, go to the base style unchanged.
        const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opcao);
        if (tipo != CT_MenuBarItem || !mi || mi->icon.isNull())
            return QProxyStyle::sizeFromContents(tipo, opcao, tamanho, w);
        // A copy without the icon makes the base style measure the caption. The size passed in is
        // left unused, and the caption is measured anew with its "&" taken as a mnemonic.
        QStyleOptionMenuItem semImagem = *mi;
        semImagem.icon = QIcon();
        const QSize texto = mi->fontMetrics.size(Qt::TextShowMnemonic, mi->text);
        QSize s = QProxyStyle::sizeFromContents(tipo, &semImagem, texto, w);
        // Room for the image: 16 + 4 = 20 pixels more in width, and a height of at least 22.
        // drawControl shifts the caption by the same 20 pixels, so the two must change together.
        s.rwidth() += LADO_IMAGEM + 4;
        s.setHeight(std::max(s.height(), LADO_IMAGEM + 6));
        return s;
    }

    void drawControl(ControlElement elemento, const QStyleOption *opcao, QPainter *p,
                     const QWidget *w) const override
    {
        const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(opcao);
        if (elemento != CE_MenuBarItem || !mi || mi->icon.isNull()) {
            QProxyStyle::drawControl(elemento, opcao, p, w);
            return;
        }
        // Background and highlight over the whole item, then the image, then the caption.
        QStyleOptionMenuItem fundo = *mi;
        // With neither icon nor text the base style paints only the item's background and
        // highlight.
        fundo.icon = QIcon();
        fundo.text.clear();
        QProxyStyle::drawControl(elemento, &fundo, p, w);
        const QRect r = mi->rect;
        const bool ativo = mi->state & State_Enabled;
        const QPixmap img = mi->icon.pixmap(LADO_IMAGEM, LADO_IMAGEM, ativo ? QIcon::Normal : QIcon::Disabled);
        const int x = r.left() + 6;
        // Centred vertically: in an item 22 pixels high the image starts 3 pixels below the top.
        p->drawPixmap(x, r.top() + (r.height() - LADO_IMAGEM) / 2, img);
        QStyleOptionMenuItem texto = *mi;
        texto.icon = QIcon();
        // The caption is centred in what remains after the first 20 pixels, so an item 100 wide
        // leaves it 80.
        texto.rect = r.adjusted(LADO_IMAGEM + 4, 0, 0, 0);
        // The highlighted text colour needs both states; an item that is selected but not sunken
        // keeps the normal colour.
        const bool selecionado = (mi->state & State_Selected) && (mi->state & State_Sunken);
        const QPalette::ColorRole papel = selecionado ? QPalette::HighlightedText : QPalette::ButtonText;
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        // Where the style does not underline shortcuts the "&" is still removed from the caption,
        // just not shown as an underline.
        if (!proxy()->styleHint(SH_UnderlineShortcut, mi, w))
            flags |= Qt::TextHideMnemonic;
        proxy()->drawItemText(p, texto.rect, flags, mi->palette, ativo, mi->text, papel);
    }
};

} // namespace

QList<QPixmap> carregaFaixa(const QString &recurso)
{
    // The resources must be registered before the first pixmap is read from them.
    iniciaRecursosApp();
    const QPixmap faixa(recurso);
    QList<QPixmap> imagens;
    // Only whole images are taken: a strip 50 pixels wide gives those at 0, 16 and 32, and the
    // last 2 pixels are dropped. A resource that cannot be loaded has width 0 and gives an empty
    // list.
    for (int x = 0; x + LADO_IMAGEM <= faixa.width(); x += LADO_IMAGEM)
        imagens << faixa.copy(x, 0, LADO_IMAGEM, LADO_IMAGEM);
    return imagens;
}

TForm_Principal::TForm_Principal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Principal"));
    setWindowTitle(QStringLiteral("GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"));

    m_imgMenu = carregaFaixa(QStringLiteral(":/rhdesk/BITMAP_MENUPRINCIPAL"));
    m_imgCor = carregaFaixa(QStringLiteral(":/rhdesk/BITMAP_TOOLBARCOR"));
    m_imgPB = carregaFaixa(QStringLiteral(":/rhdesk/BITMAP_TOOLBARPB"));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);

    auto *estilo = new EstiloBarraMenu();
    // setStyle does not take ownership; as a child of the menu bar the style is deleted with it.
    estilo->setParent(menuBar());
    menuBar()->setStyle(estilo);
    m_menu = std::make_unique<MenuPrincipal>(menuBar(), m_imgMenu);
    for (const EntradaMenu &e : m_menu->entradas()) {
        // Entries without a window name get no opening here; "&Fechar" and the campus change are
        // connected separately below.
        if (e.janela.isEmpty())
            continue;
        // Name and mode are copied into the lambda, which runs long after this loop and its
        // reference have ended.
        const QString janela = e.janela;
        const bool abreJanela = e.modo == ModoAbertura::AbreJanela;
        conecta(e.acao, &QAction::triggered, this, [this, janela, abreJanela](auto &&...) { abreEntrada(janela, abreJanela); });
    }
    // Goes through close(), so the menu entry and the close box share the questions and clean-up
    // of closeEvent.
    conecta(m_menu->acaoFechar(), &QAction::triggered, this, [this](auto &&...) { close(); });
    // Sees Ctrl+X before the menu's shortcut does (teclaDoCampo).
    qApp->installEventFilter(this);
    conecta(m_menu->acaoMudarCampus(), &QAction::triggered, this, [this](auto &&...) { MudarCampusClick(); });

    const int larguras[] = {300, 200, 50};
    const QString textos[] = {QStringLiteral("Unidade:"), QStringLiteral("Versão: 12.09.2012"),
                              QStringLiteral("Banco de Dados")};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(textos[i], statusBar());
        l->setObjectName(QStringLiteral("painel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setFixedWidth(larguras[i]);
        statusBar()->addWidget(l);
        // The position is the panel's meaning from here on: 0 campus, 1 version and date, 2
        // cleared at the first show. The starting text of panel 0 also tells showEvent that the
        // campus has not been read yet.
        m_paineis << l;
    }
}

// Defined here because the header only declares MenuPrincipal, and unique_ptr needs the complete
// type to delete it.
TForm_Principal::~TForm_Principal() = default;

bool teclaDoCampo(const QWidget *foco)
{
    // Climbs the parents because the focus may be on an inner part, such as the line edit inside a
    // spin box or an editable drop-down. A null widget gives false.
    for (const QWidget *w = foco; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || qobject_cast<const QComboBox *>(w))
            return true;
        // Tested after the types, so the window itself is examined but never the owner of a
        // dialog.
        if (w->isWindow())
            break;
    }
    return false;
}

QAbstractButton *TForm_Principal::botaoDoDocumento(const QKeySequence &tecla) const
{
    const QMdiSubWindow *sub = m_mdi->activeSubWindow();
    if (!sub || !sub->widget())
        return nullptr;
    // Searches all levels below the document. "&Cancelar" answers to Alt+C; when two usable
    // buttons share a letter, the first one found wins.
    for (QAbstractButton *b : sub->widget()->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == tecla)
            return b;
    }
    return nullptr;
}

bool TForm_Principal::eventFilter(QObject *o, QEvent *e)
{
    // Ctrl+X is Cut in a field: the field keeps the key (a read-only one does nothing
    // with it) instead of the menu's "&Fechar" ending the program. Elsewhere it is
    // "&Fechar", which goes through closeEvent like the close box.
    // Alt+letter claimed both by the active document window's button and by the menu
    // bar ("&Cancelar" and "&Cadastros"): the document the user works in wins; the
    // menu stays reachable by Alt and the arrows, or F10.
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent *>(e)->isAmbiguous()) {
        auto *w = qobject_cast<QWidget *>(o);
        // The filter sees the events of the whole application; this keeps it to widgets of the
        // main window, so separate dialogs handle their own keys.
        if (w && w->window() == this) {
            if (QAbstractButton *b = botaoDoDocumento(static_cast<QShortcutEvent *>(e)->key())) {
                // The click comes a moment later, after the button has been shown pressed;
                // returning true ends the shortcut here. Without a matching button the event takes
                // its normal course.
                b->animateClick();
                return true;
            }
        }
    }
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w->window() == this && k->matches(QKeySequence::Cut) && teclaDoCampo(w)) {
            // Accepting the override tells Qt to deliver the key to the field as an ordinary key
            // press instead of matching it against shortcuts.
            e->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

bool TForm_Principal::event(QEvent *e)
{
    // Hints are tool tips: a status tip would hide the campus and version panels.
    if (e->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(e);
}

void TForm_Principal::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The starting text serves as the "not yet shown" mark. If reading the campus throws, the text
    // is still there and a later show runs FormShow again.
    if (m_paineis.at(0)->text() == QLatin1String("Unidade:"))
        protege([this] { FormShow(); });
}

void TForm_Principal::FormShow()
{
    m_paineis.at(2)->clear();
    m_menu->acaoMudarCampus()->setVisible(sessao().Perfil == QLatin1String("A"));
    m_menu->atualiza();
    // Comes last because it reads the database and may throw; the menu is already set up by then.
    mostraUnidade();
}

void TForm_Principal::mostraUnidade()
{
    TDM &dm = TDM::instancia();
    dm.abreUnidadeSEDE(sessao().CodUnidade);
    // Reached only when the heading was read: an error leaves the previous texts.
    m_paineis.at(0)->setText(dm.QryUnidadeSEDE.isEmpty() ? QString()
                                                         : dm.QryUnidadeSEDE.asString(QStringLiteral("SIGLA")));
    // The date is that of this call; it does not change until the campus is read again.
    m_paineis.at(1)->setText(QStringLiteral("Versao: ") + sessao().Versao + QStringLiteral("  ") +
                             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TForm_Principal::abreEntrada(const QString &janela, bool abreJanela)
{
    if (abreJanela)
        AbreJanela(janela);
    else
        Janelas::instancia().abre(janela, this);
}

void TForm_Principal::AbreJanela(const QString &classe)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        QWidget *w = sub->widget();
        // Compares the class name without its namespace: "rh::TForm_Principal" counts as
        // "TForm_Principal". A window class without Q_OBJECT reports its base's name and would not
        // be found.
        if (w && QString::fromLatin1(w->metaObject()->className()).section(QLatin1String("::"), -1) == classe) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
    }
    Janelas::instancia().abre(classe, this);
}

void TForm_Principal::MudarCampusClick()
{
    Sessao &s = sessao();
    {
        TForm_MudarUnidade frm(s.CodUnidade, this);
        Janelas::instancia().executa(&frm);
        // Read while the dialog still exists, since the campus list belongs to it. If its
        // constructor throws, this line is not reached and the session keeps its campus.
        s.CodUnidade = frm.codUnidade();
    }
    mostraUnidade();
}

void TForm_Principal::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isVisible() && !(windowState() & Qt::WindowMaximized)) {
        // The frame is kept maximised: a restore or minimise brings it straight back.
        QTimer::singleShot(0, this, [this] {
            // Runs once the current event is done and tests the state afresh, because it may have
            // changed meanwhile; when it is already maximised nothing is set.
            if (!(windowState() & Qt::WindowMaximized) || (windowState() & Qt::WindowMinimized))
                setWindowState(Qt::WindowMaximized);
        });
    }
}

void TForm_Principal::closeEvent(QCloseEvent *e)
{
    if (!m_finalizado) {
        // Document windows close first, each with its own question; a Cancel in any of
        // them keeps the program and every window open.
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            // A refusal leaves m_finalizado false and the usage record in place, so a later close
            // starts again from the documents.
            if (!sub->close()) {
                e->ignore();
                return;
            }
        }
        // Set before the record is ended, so a further close event neither asks the documents nor
        // repeats the call, even if that call failed.
        m_finalizado = true;
        const Sessao &s = sessao();
        protege([&s] { FinalizaUsoAplicacao(s.CodUsuario, s.CodAplicacao, s.Maquina); });
    }
    QMainWindow::closeEvent(e);
}

} // namespace rh
