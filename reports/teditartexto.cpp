/*
 * Edits a rich text in a modal window, hands it back to the window that asked for it, and reads
 * and writes RTF and plain text files. Text enters through carregaTexto, which copies it into the
 * one document the editor keeps; the commands and the ruler change that document, and the cursor's
 * signals bring the buttons, font boxes and ruler up to date. While atualizaFormato fills the font
 * boxes, m_atualizando stops that from being applied to the text as a user's change. New, Open, a
 * dropped file and closing first pass CheckFileSave, which can stop them. Retorno copies the text
 * to the caller before closing asks about saving.
 */
#include "reports/teditartexto.h"

#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/richtext/codepage.h"
#include "platform/richtext/documentcopy.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace rh {

namespace {

// Also the mark of a text without a file: FileSave and FileSaveAs compare FFileName with it, so a
// text under this name goes to the Save As dialog.
const QString SEM_NOME = QStringLiteral("Untitled");
const QString FILTRO = QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)");

// Tool-bar pictures drawn here, so the window looks the same wherever it runs.
QIcon iconeTexto(const QString &texto, bool bold = false, bool italic = false, bool underline = false)
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(15);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    g.setFont(f);
    g.setPen(QColor(30, 30, 30));
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return QIcon(p);
}

// Four strokes at y = 4, 8, 12 and 16, placed by the alignment. The second one, 10 wide, runs from
// 5 to 15 when centred (10 - 10 / 2) and from 8 to 18 at the right (18 - 10). With `marcadores`
// the alignment is ignored: each stroke is 11 wide and starts at 7, after its bullet.
QIcon iconeLinhas(Qt::Alignment a, bool marcadores = false)
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(QColor(30, 30, 30), 1.5));
    const int larguras[] = {16, 10, 14, 8};
    for (int i = 0; i < 4; ++i) {
        const int y = 4 + i * 4;
        int w = marcadores ? 11 : larguras[i];
        int x = 2;
        if (marcadores) {
            g.fillRect(2, y - 1, 3, 3, QColor(30, 30, 30));
            x = 7;
        } else if (a & Qt::AlignHCenter) {
            x = 10 - w / 2;
        } else if (a & Qt::AlignRight) {
            x = 18 - w;
        }
        g.drawLine(x, y, x + w, y);
    }
    return QIcon(p);
}

// The drawing order makes the picture: the body covers the lower edge of the sheet going in, and
// the sheet coming out is laid over the body.
QIcon iconeImpressora()
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(QColor(30, 30, 30), 1.2));
    g.setBrush(Qt::white);
    g.drawRect(6, 2, 8, 6);             // paper in
    g.setBrush(QColor(150, 150, 150));
    g.drawRoundedRect(2, 7, 16, 8, 2, 2); // body
    g.setBrush(Qt::white);
    g.drawRect(6, 12, 8, 6);            // paper out
    return QIcon(p);
}

// A widget of the tool bar that, when the bar is too narrow for it, shows in the
// bar's overflow menu as a plain entry with its own text (a widget placed with
// QToolBar::addWidget is left out of that menu altogether).
class AcaoDeBarra : public QWidgetAction
{
public:
    // The hints are copied from the widget here, once, so the widget must have its tool tip and
    // status tip before its action is built.
    AcaoDeBarra(QWidget *widget, const QString &textoNoMenu, QObject *parent) : QWidgetAction(parent), m_widget(widget)
    {
        setText(textoNoMenu);
        setToolTip(widget->toolTip());
        setStatusTip(widget->statusTip());
    }

protected:
    // There is a single widget, so it goes to a tool bar and to nothing else. For a menu the null
    // result makes QWidgetAction show a plain entry with the action's text, and a bar that already
    // holds the widget does not get it twice.
    QWidget *createWidget(QWidget *parent) override
    {
        if (!qobject_cast<QToolBar *>(parent) || m_widget.isNull() || m_widget->parent() == parent)
            return nullptr;
        m_widget->setParent(parent);
        return m_widget;
    }

private:
    // The tool bar becomes the widget's parent and may destroy it before this action; the guarded
    // pointer then reads null, which createWidget tests.
    QPointer<QWidget> m_widget;
};

} // namespace

// Accepts a local file besides what QTextEdit takes, judging by the first URL alone. canPaste asks
// here too, so a file copied to the clipboard enables Paste.
bool EditorRico::canInsertFromMimeData(const QMimeData *m) const
{
    return (m->hasUrls() && !m->urls().isEmpty() && m->urls().first().isLocalFile())
           || QTextEdit::canInsertFromMimeData(m);
}

// QTextEdit brings both drops and pastes here. A local file is opened as a text instead of having
// its address inserted, and it is consumed even when no arquivoSolto is set.
void EditorRico::insertFromMimeData(const QMimeData *m)
{
    if (m->hasUrls() && !m->urls().isEmpty() && m->urls().first().isLocalFile()) {
        if (arquivoSolto)
            arquivoSolto(m->urls().first().toLocalFile());
        return;
    }
    QTextEdit::insertFromMimeData(m);
}

// ---------------------------------------------------------------- ruler

ReguaTexto::ReguaTexto(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(26);
    // Without tracking, move events come only while a button is held, which is all that a drag
    // needs.
    setMouseTracking(false);
    setToolTip(QStringLiteral("Recuo da primeira linha, recuo à esquerda e recuo à direita"));
}

// Indents are in pixels from the margins, and the first line's is absolute, not relative to the
// left indent. Negative values show as zero. A call during a drag is dropped, so a refresh from
// the text cannot pull the marker from under the mouse.
void ReguaTexto::setRecuos(double primeiraLinha, double esquerda, double direita)
{
    if (m_arrastando != Nenhum)
        return;
    m_recuo[PrimeiraLinha] = std::max(0.0, primeiraLinha);
    m_recuo[Esquerda] = std::max(0.0, esquerda);
    m_recuo[Direita] = std::max(0.0, direita);
    update();
}

// The right indent grows leftwards from the right margin, the other two rightwards from the left
// one. In a ruler 600 wide, a right indent of 50 stands at 600 - Margem - 50.
int ReguaTexto::posicao(Marcador m) const
{
    if (m == Direita)
        return width() - Margem - int(m_recuo[Direita]);
    return Margem + int(m_recuo[m]);
}

// Ends a drag: turns the mouse position into the marker's indent, kept between the margins, and
// announces all three indents along with the marker that moved.
void ReguaTexto::arrasta(Marcador m, int x)
{
    // In a very narrow ruler width() - Margem falls below Margem, and std::clamp requires its
    // upper bound not to be below the lower one.
    const int limite = std::max(Margem, width() - Margem);
    x = std::clamp(x, Margem, limite);
    if (m == Direita)
        m_recuo[Direita] = double(width() - Margem - x);
    else
        m_recuo[m] = double(x - Margem);
    update();
    Q_EMIT recuoAlterado(m, m_recuo[PrimeiraLinha], m_recuo[Esquerda], m_recuo[Direita]);
}

void ReguaTexto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(QRect(Margem, 3, width() - 2 * Margem, height() - 8), Qt::white);
    p.setPen(QColor(90, 90, 90));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    // Pixels in a centimetre at 96 to the inch, about 37.8.
    const double pxCm = 96.0 / 2.54;
    // One step per quarter of a centimetre. Step 4 falls at 37 pixels and shows "1"; odd steps get
    // a short tick, and the other even ones, step 0 included, a longer one.
    for (int i = 0; Margem + i * pxCm / 4 < width() - Margem; ++i) {
        const int x = Margem + int(i * pxCm / 4);
        if (i % 4 == 0 && i > 0)
            p.drawText(QRect(x - 10, 4, 20, 12), Qt::AlignCenter, QString::number(i / 4));
        else
            p.drawLine(x, i % 2 ? 10 : 8, x, i % 2 ? 12 : 14);
    }
    auto triangulo = [&p](int x, bool paraBaixo, int y) {
        QPolygon t;
        if (paraBaixo)
            t << QPoint(x - 4, y) << QPoint(x + 4, y) << QPoint(x, y + 5);
        else
            t << QPoint(x - 4, y + 5) << QPoint(x + 4, y + 5) << QPoint(x, y);
        p.setBrush(QColor(70, 110, 170));
        p.setPen(QColor(40, 60, 100));
        p.drawPolygon(t);
    };
    // The first line's marker hangs from the top and the other two stand at the bottom;
    // mousePressEvent relies on this when it chooses by the half clicked.
    triangulo(posicao(PrimeiraLinha), true, 1);
    triangulo(posicao(Esquerda), false, height() - 7);
    triangulo(posicao(Direita), false, height() - 7);
}

// The upper half can take only the first line's marker and the lower half only the other two, so
// markers at the same x can still be told apart.
void ReguaTexto::mousePressEvent(QMouseEvent *e)
{
    const int x = int(e->position().x());
    const bool topo = e->position().y() < height() / 2;
    m_arrastando = Nenhum;
    // A marker is caught at less than 7 pixels, and the nearest wins: with the left one at 100 and
    // the right one at 106, a press at 104 takes the right one (2 against 4). On a tie the left
    // one, tried first, stays.
    int melhor = 7;
    for (Marcador m : {PrimeiraLinha, Esquerda, Direita}) {
        if ((m == PrimeiraLinha) != topo)
            continue;
        const int d = std::abs(posicao(m) - x);
        if (d < melhor) {
            melhor = d;
            m_arrastando = m;
        }
    }
}

// Moves the marker on the ruler alone. The signal waits for the release, so a whole drag changes
// the paragraphs once and makes one step to undo.
void ReguaTexto::mouseMoveEvent(QMouseEvent *e)
{
    if (m_arrastando == Nenhum)
        return;
    const int x = std::clamp(int(e->position().x()), Margem, width() - Margem);
    if (m_arrastando == Direita)
        m_recuo[Direita] = double(width() - Margem - x);
    else
        m_recuo[m_arrastando] = double(x - Margem);
    update();
}

void ReguaTexto::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_arrastando == Nenhum)
        return;
    const Marcador m = m_arrastando;
    // Must be cleared before arrasta: its signal goes through recuoAlterado and atualizaParagrafo
    // back to setRecuos, which ignores calls while a marker is being dragged.
    m_arrastando = Nenhum;
    arrasta(m, int(e->position().x()));
}

// ---------------------------------------------------------------- editor

TFormEditarTexto::TFormEditarTexto(QWidget *parent) : QDialog(parent), FFileName(SEM_NOME)
{
    setObjectName(QStringLiteral("TFormEditarTexto"));
    setModal(true);
    setAcceptDrops(true);
    resize(760, 540);

    RichEdit1 = new EditorRico;
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(true);
    // A file dropped on or pasted into the text takes the same path as one dropped elsewhere on
    // the window, including the question about unsaved changes.
    RichEdit1->arquivoSolto = [this](const QString &c) { protege([&] { abreArquivo(c); }); };
    Ruler = new ReguaTexto;

    // Builds an action owned by the window, with one hint for both the tool tip and the status
    // bar. The inner lambda swallows the `checked` argument of triggered, so the commands can be
    // written without parameters.
    auto acao = [this](const QString &texto, const QIcon &icone, const QString &dica, auto &&f) {
        auto *a = new QAction(icone, texto, this);
        a->setStatusTip(dica);
        a->setToolTip(dica);
        conecta(a, &QAction::triggered, this, [f](auto &&...) { f(); });
        return a;
    };
    QStyle *st = style();
    actNew = acao(QStringLiteral("&New"), st->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Novo texto"),
                  [this] { FileNew(); });
    actOpen = acao(QStringLiteral("&Open..."), st->standardIcon(QStyle::SP_DialogOpenButton),
                   QStringLiteral("Abrir um arquivo"), [this] { FileOpen(); });
    actSave = acao(QStringLiteral("&Save"), st->standardIcon(QStyle::SP_DialogSaveButton),
                   QStringLiteral("Gravar o texto"), [this] { FileSave(); });
    actSaveAs = acao(QStringLiteral("Save &As..."), QIcon(), QStringLiteral("Gravar o texto com outro nome"),
                     [this] { FileSaveAs(); });
    actPrint = acao(QStringLiteral("&Print"), iconeImpressora(), QStringLiteral("Imprimir o texto"),
                    [this] { FilePrint(); });
    actExit = acao(QStringLiteral("E&xit"), QIcon(), QStringLiteral("Fechar o editor"), [this] { FileExit(); });
    actUndo = acao(QStringLiteral("&Undo"), iconeTexto(QStringLiteral("↶")), QStringLiteral("Desfazer"),
                   [this] { RichEdit1->undo(); });
    actCut = acao(QStringLiteral("Cu&t"), iconeTexto(QStringLiteral("✂")), QStringLiteral("Recortar"),
                  [this] { RichEdit1->cut(); });
    actCopy = acao(QStringLiteral("&Copy"), iconeTexto(QStringLiteral("❐")), QStringLiteral("Copiar"),
                   [this] { RichEdit1->copy(); });
    actPaste = acao(QStringLiteral("&Paste"), iconeTexto(QStringLiteral("▤")), QStringLiteral("Colar"),
                    [this] { RichEdit1->paste(); });
    actFont = acao(QStringLiteral("&Font..."), QIcon(), QStringLiteral("Escolher a fonte do texto selecionado"),
                   [this] { EditFont(); });
    actUndo->setShortcut(QKeySequence::Undo);
    actCut->setShortcut(QKeySequence::Cut);
    actCopy->setShortcut(QKeySequence::Copy);
    actPaste->setShortcut(QKeySequence::Paste);
    actNew->setShortcut(QKeySequence::New);
    actOpen->setShortcut(QKeySequence::Open);
    actSave->setShortcut(QKeySequence::Save);

    // A checkable action has already changed state when triggered comes, so isChecked() is the
    // state wanted. The format holds the weight alone, and merging it leaves the font, size and
    // colour of the text as they are.
    actBold = acao(QStringLiteral("Negrito"), iconeTexto(QStringLiteral("N"), true), QStringLiteral("Negrito"), [this] {
        QTextCharFormat f;
        f.setFontWeight(actBold->isChecked() ? QFont::Bold : QFont::Normal);
        aplicaFormato(f);
    });
    actItalic = acao(QStringLiteral("Itálico"), iconeTexto(QStringLiteral("I"), false, true),
                     QStringLiteral("Itálico"), [this] {
                         QTextCharFormat f;
                         f.setFontItalic(actItalic->isChecked());
                         aplicaFormato(f);
                     });
    actUnderline = acao(QStringLiteral("Sublinhado"), iconeTexto(QStringLiteral("S"), false, false, true),
                        QStringLiteral("Sublinhado"), [this] {
                            QTextCharFormat f;
                            f.setFontUnderline(actUnderline->isChecked());
                            aplicaFormato(f);
                        });
    actLeft = acao(QStringLiteral("Alinhar à esquerda"), iconeLinhas(Qt::AlignLeft),
                   QStringLiteral("Alinhar à esquerda"), [this] { alinha(Qt::AlignLeft); });
    actCenter = acao(QStringLiteral("Centralizar"), iconeLinhas(Qt::AlignHCenter), QStringLiteral("Centralizar"),
                     [this] { alinha(Qt::AlignHCenter); });
    actRight = acao(QStringLiteral("Alinhar à direita"), iconeLinhas(Qt::AlignRight),
                    QStringLiteral("Alinhar à direita"), [this] { alinha(Qt::AlignRight); });
    actBullets = acao(QStringLiteral("Marcadores"), iconeLinhas(Qt::AlignLeft, true), QStringLiteral("Marcadores"),
                      [this] { marcadores(actBullets->isChecked()); });
    // No exclusive group ties the three alignments together; atualizaParagrafo sets their marks
    // from the paragraph after each click. Without that, clicking the one already marked would
    // leave it unmarked.
    for (QAction *a : {actBold, actItalic, actUnderline, actLeft, actCenter, actRight, actBullets})
        a->setCheckable(true);
    actBold->setShortcut(QKeySequence::Bold);
    actItalic->setShortcut(QKeySequence::Italic);
    actUnderline->setShortcut(QKeySequence::Underline);

    MainMenu = new QMenuBar(this);
    QMenu *mf = MainMenu->addMenu(QStringLiteral("&File"));
    mf->addActions({actNew, actOpen, actSave, actSaveAs, actPrint});
    mf->addSeparator();
    mf->addAction(actExit);
    QMenu *me = MainMenu->addMenu(QStringLiteral("&Edit"));
    me->addAction(actUndo);
    me->addSeparator();
    me->addActions({actCut, actCopy, actPaste});
    me->addSeparator();
    me->addAction(actFont);

    FontName = new QComboBox;
    FontName->setObjectName(QStringLiteral("FontName"));
    QStringList familias = QFontDatabase::families();
    familias.sort(Qt::CaseInsensitive);
    FontName->addItems(familias);
    // Editable, so a font the text names but this machine lacks still shows its name.
    FontName->setEditable(true);
    FontName->setInsertPolicy(QComboBox::NoInsert);
    FontName->setMinimumWidth(170);
    FontName->setToolTip(QStringLiteral("Fonte"));
    FontName->setStatusTip(FontName->toolTip());
    FontSize = new QSpinBox;
    FontSize->setObjectName(QStringLiteral("FontSize"));
    // A size above 400 in the text shows as 400; since the box is then filled under m_atualizando,
    // the text keeps its own size.
    FontSize->setRange(1, 400);
    FontSize->setToolTip(QStringLiteral("Tamanho da fonte"));
    FontSize->setStatusTip(FontSize->toolTip());
    // In the overflow menu the font boxes become the font dialog, which sets both.
    actFontName = new AcaoDeBarra(FontName, QStringLiteral("Fonte..."), this);
    actFontSize = new AcaoDeBarra(FontSize, QStringLiteral("Tamanho da fonte..."), this);
    for (QAction *a : {actFontName, actFontSize})
        conecta(a, &QAction::triggered, this, [this](bool) { EditFont(); });

    // Handing the text back is the editor's purpose: a button of its own under the
    // text, visible at any width, never behind the tool bar's overflow.
    btnRetornarTexto = new QPushButton(QStringLiteral("Retornar Texto"));
    btnRetornarTexto->setObjectName(QStringLiteral("btnRetornarTexto"));
    // Push buttons in a QDialog are auto-default, so Enter in the size box could otherwise reach
    // the dialog and press this one, returning the text and closing the window.
    btnRetornarTexto->setAutoDefault(false);
    btnRetornarTexto->setToolTip(QStringLiteral("Devolver o texto à janela que abriu o editor"));
    btnRetornarTexto->setStatusTip(btnRetornarTexto->toolTip());

    ToolBar = new QToolBar;
    ToolBar->setIconSize(QSize(20, 20));
    ToolBar->addActions({actNew, actOpen, actSave, actPrint});
    ToolBar->addSeparator();
    ToolBar->addActions({actCut, actCopy, actPaste, actUndo});
    ToolBar->addSeparator();
    ToolBar->addActions({actFontName, actFontSize});
    ToolBar->addSeparator();
    ToolBar->addActions({actBold, actItalic, actUnderline});
    ToolBar->addSeparator();
    ToolBar->addActions({actLeft, actCenter, actRight, actBullets});

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(6, 4, 6, 4);
    botoes->addStretch(1);
    botoes->addWidget(btnRetornarTexto);

    StatusBar = new QStatusBar;
    StatusBar->setSizeGripEnabled(false);
    StatusLinha = new QLabel;
    StatusLinha->setMinimumWidth(170);
    StatusModificado = new QLabel;
    StatusModificado->setMinimumWidth(80);
    StatusBar->addWidget(StatusLinha);
    StatusBar->addWidget(StatusModificado, 1);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // A QDialog has no place of its own for a menu bar, as a QMainWindow does; the layout keeps it
    // above its items.
    raiz->setMenuBar(MainMenu);
    raiz->addWidget(ToolBar);
    raiz->addWidget(Ruler);
    raiz->addWidget(RichEdit1, 1);
    raiz->addLayout(botoes);
    raiz->addWidget(StatusBar);

    // textActivated comes only from the user's choice, not from setCurrentIndex or setEditText, so
    // no guard is needed here as it is for the size.
    conecta(FontName, &QComboBox::textActivated, this, [this](const QString &familia) {
        QTextCharFormat f;
        f.setFontFamilies({familia});
        aplicaFormato(f);
    });
    // valueChanged also comes from the setValue in atualizaFormato. Without the guard, just moving
    // the cursor into a text of 10.5 points would set it to the rounded 11.
    conecta(FontSize, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_atualizando)
            return;
        QTextCharFormat f;
        f.setFontPointSize(v);
        aplicaFormato(f);
    });
    conecta(btnRetornarTexto, &QPushButton::clicked, this, [this](bool) { RetornarTextoClick(); });
    connect(Ruler, &ReguaTexto::recuoAlterado, this,
            [this](ReguaTexto::Marcador m, double p, double e, double d) { recuoAlterado(m, p, e, d); });
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this,
            [this](const QTextCharFormat &f) { atualizaFormato(f); });
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] {
        atualizaParagrafo();
        atualizaStatus();
    });
    connect(RichEdit1, &QTextEdit::copyAvailable, actCut, &QAction::setEnabled);
    connect(RichEdit1, &QTextEdit::copyAvailable, actCopy, &QAction::setEnabled);
    connect(RichEdit1, &QTextEdit::undoAvailable, actUndo, &QAction::setEnabled);
    if (QClipboard *cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, [this] { atualizaColar(); });

    // A new text in the default font of the declarations.
    QFont padrao(QStringLiteral("Tahoma"));
    padrao.setPointSize(10);
    RichEdit1->document()->setDefaultFont(padrao);
    ligaDocumento();
    // The signals connected above tell only of changes, so the state of an editor with no
    // selection and nothing to undo is set by hand.
    actCut->setEnabled(false);
    actCopy->setEnabled(false);
    actUndo->setEnabled(false);
    atualizaColar();
    atualizaTitulo();
    atualizaFormato(RichEdit1->currentCharFormat());
    atualizaParagrafo();
    atualizaStatus();
}

// `texto` changes only when Retorno runs; closing in another way leaves it as it was. Retorno
// holds a reference to it, so it must outlive the editor. The window closes through reject() even
// after handing the text back, so the dialog's own result does not tell the two cases apart.
int TFormEditarTexto::editaTexto(QTextDocument &texto, const QString &chamador, QWidget *pai)
{
    TFormEditarTexto editor(pai);
    editor.Chamador = chamador;
    editor.carregaTexto(texto);
    editor.Retorno = [&texto](const QTextDocument &editado) { richtext::copyDocument(editado, texto); };
    return Janelas::instancia().executa(&editor);
}

QTextDocument *TFormEditarTexto::documento() const
{
    return RichEdit1->document();
}

// Called once, from the constructor. Later loads refill this same document instead of replacing
// it, so the connection keeps working.
void TFormEditarTexto::ligaDocumento()
{
    QTextDocument *d = RichEdit1->document();
    connect(d, &QTextDocument::modificationChanged, this, [this](bool) { atualizaStatus(); });
}

// Replaces the whole text and starts it as unmodified, with no history. The order matters: the
// copy is itself a change to the document, so the undo stack and the modified mark are reset after
// it. The controls are refreshed directly because the cursor's signals may not come when the new
// position or format equals the old one.
void TFormEditarTexto::carregaTexto(const QTextDocument &texto)
{
    QTextDocument *d = RichEdit1->document();
    richtext::copyDocument(texto, *d);
    d->clearUndoRedoStacks();
    d->setModified(false);
    RichEdit1->moveCursor(QTextCursor::Start);
    atualizaFormato(RichEdit1->currentCharFormat());
    atualizaParagrafo();
    atualizaStatus();
}

void TFormEditarTexto::atualizaTitulo()
{
    QString app = QGuiApplication::applicationDisplayName();
    if (app.isEmpty())
        app = QCoreApplication::applicationName();
    // The title shows the file's name without its folder, while FFileName keeps the full path for
    // saving.
    setWindowTitle(QFileInfo(FFileName).fileName() + QStringLiteral(" - ") + app);
}

void TFormEditarTexto::atualizaStatus()
{
    const QTextCursor c = RichEdit1->textCursor();
    // Both numbers count from 0 in Qt and from 1 here. The line is the paragraph's number, so a
    // long paragraph wrapped over three rows is still one line.
    StatusLinha->setText(QString::asprintf("Line: %3d   Col: %3d", c.blockNumber() + 1, c.positionInBlock() + 1));
    StatusModificado->setText(RichEdit1->document()->isModified() ? QStringLiteral("Modified") : QString());
}

// Runs at each clipboard change; what counts as pasteable is decided by
// EditorRico::canInsertFromMimeData.
void TFormEditarTexto::atualizaColar()
{
    actPaste->setEnabled(RichEdit1->canPaste());
}

void TFormEditarTexto::atualizaFormato(const QTextCharFormat &f)
{
    m_atualizando = true;
    // A character format carries only the properties set in it; the others come from the
    // document's default font, so unformatted text still shows a family and a size.
    const QFont fonte = f.font().resolve(RichEdit1->document()->defaultFont());
    actBold->setChecked(fonte.bold());
    actItalic->setChecked(fonte.italic());
    actUnderline->setChecked(fonte.underline());
    const QString familia = fonte.families().value(0, fonte.family());
    const int i = FontName->findText(familia, Qt::MatchFixedString);
    // A family missing from the list is written in the box as text. Leaving the index alone would
    // show the previous font's name.
    if (i >= 0)
        FontName->setCurrentIndex(i);
    else
        FontName->setEditText(familia);
    // A font measured in pixels has a point size of -1 and shows as 10.
    FontSize->setValue(int(std::lround(fonte.pointSizeF() > 0 ? fonte.pointSizeF() : 10)));
    m_atualizando = false;
}

// setChecked does not emit triggered, so marking the buttons here does not run their commands.
// Left is the remaining case: a justified paragraph marks it too.
void TFormEditarTexto::atualizaParagrafo()
{
    const QTextBlockFormat b = RichEdit1->textCursor().blockFormat();
    const Qt::Alignment a = b.alignment();
    actCenter->setChecked(a & Qt::AlignHCenter);
    actRight->setChecked((a & Qt::AlignRight) && !(a & Qt::AlignHCenter));
    actLeft->setChecked(!actCenter->isChecked() && !actRight->isChecked());
    actBullets->setChecked(RichEdit1->textCursor().currentList() != nullptr);
    // Qt keeps the first line's indent relative to the left margin and the ruler wants it
    // absolute: a margin of 40 with an indent of -20 puts the marker at 20.
    Ruler->setRecuos(b.leftMargin() + b.textIndent(), b.leftMargin(), b.rightMargin());
}

void TFormEditarTexto::aplicaFormato(const QTextCharFormat &f)
{
    if (m_atualizando)
        return;
    QTextCursor c = RichEdit1->textCursor();
    c.mergeCharFormat(f);
    // `c` is a copy of the editor's cursor, so with nothing selected the merge above does not
    // reach the text typed next; this call gives it the format.
    RichEdit1->mergeCurrentCharFormat(f);
    RichEdit1->setFocus();
}

void TFormEditarTexto::alinha(Qt::Alignment a)
{
    RichEdit1->setAlignment(a);
    atualizaParagrafo();
}

void TFormEditarTexto::marcadores(bool ligado)
{
    QTextCursor c = RichEdit1->textCursor();
    // The edit block joins the changes to all the paragraphs into one step of undo.
    c.beginEditBlock();
    if (ligado) {
        QTextListFormat f;
        f.setStyle(QTextListFormat::ListDisc);
        f.setIndent(1);
        c.createList(f);
    } else if (QTextList *l = c.currentList()) {
        // Takes every paragraph the selection touches. With nothing selected, start and end are
        // the same position, and only the cursor's paragraph passes the test.
        for (QTextBlock b = RichEdit1->document()->findBlock(c.selectionStart());
             b.isValid() && b.position() <= c.selectionEnd(); b = b.next())
            l->remove(b);
        QTextBlockFormat bf = c.blockFormat();
        // QTextList::remove gives the paragraph the list's indent to keep it in place, so without
        // this the text would stay shifted after losing its bullet.
        bf.setIndent(0);
        c.setBlockFormat(bf);
    }
    c.endEditBlock();
    atualizaParagrafo();
}

// Only the indent of the marker dragged is changed. The starting format is that of the cursor's
// paragraph, and setBlockFormat applies the result to every paragraph selected.
void TFormEditarTexto::recuoAlterado(int marcador, double primeira, double esquerda, double direita)
{
    QTextCursor c = RichEdit1->textCursor();
    QTextBlockFormat b = c.blockFormat();
    // Read before the left margin changes. With a margin of 40 and an indent of -20 the first line
    // starts at 20; dragging the left marker to 60 gives an indent of 20 - 60 = -40, and 60 - 40
    // is still 20.
    const double primeiraAntes = b.leftMargin() + b.textIndent();
    switch (marcador) {
    case ReguaTexto::PrimeiraLinha:
        // The first line moves; the other lines keep the left indent.
        b.setTextIndent(primeira - b.leftMargin());
        break;
    case ReguaTexto::Esquerda:
        // The other lines move; the first line stays where it was.
        b.setLeftMargin(esquerda);
        b.setTextIndent(primeiraAntes - esquerda);
        break;
    default:
        b.setRightMargin(direita);
        break;
    }
    c.setBlockFormat(b);
    atualizaParagrafo();
}

// ---------------------------------------------------------------- files

bool TFormEditarTexto::leArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogos::instancia().erro(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
        return false;
    }
    const QByteArray dados = f.readAll();
    // The file is read into a document apart, so one that cannot be used leaves the editor's text,
    // its name and its modified mark untouched.
    QTextDocument lido;
    lido.setDefaultFont(RichEdit1->document()->defaultFont());
    // The content decides the format, not the extension: RTF saved under a .txt name is still read
    // as RTF.
    if (richtext::looksLikeRtf(dados)) {
        const richtext::RtfReadResult r = richtext::readRtf(dados, lido);
        if (!r.usable()) {
            Dialogos::instancia().erro(r.message);
            return false;
        }
        QStringList avisos = r.warnings;
        if (!r.message.isEmpty())
            avisos.prepend(r.message);
        // Warnings do not stop the load: they are shown together, one to a line, after the general
        // message if there is one.
        if (!avisos.isEmpty())
            Dialogos::instancia().aviso(avisos.join(QLatin1Char('\n')));
        // Kept until the text is saved or returned, when avisaImagensDeixadas tells the user that
        // the pictures are left out.
        m_imagensDeixadas = r.pictures;
    } else {
        // Plain text in UTF-8, or else in the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString texto = utf8.decode(dados);
        if (utf8.hasError()) {
            texto.clear();
            for (const char b : dados)
                texto += richtext::cp1252ToUnicode(static_cast<unsigned char>(b));
        }
        // A byte order mark left at the start would become the first character of the text.
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        lido.setPlainText(texto);
        m_imagensDeixadas = false;
    }
    carregaTexto(lido);
    // The name changes only after a successful load, so a later Save cannot write the old text
    // over a file that failed to open.
    FFileName = caminho;
    atualizaTitulo();
    atualizaStatus();
    return true;
}

bool TFormEditarTexto::gravaArquivo(const QString &caminho)
{
    avisaImagensDeixadas();
    // Only .txt, in upper or lower case, is written as plain text, which drops the formatting; any
    // other extension gets RTF.
    const bool texto = QFileInfo(caminho).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    const QByteArray dados =
        texto ? RichEdit1->document()->toPlainText().toUtf8() : richtext::writeRtf(*RichEdit1->document());
    // QSaveFile writes to a temporary file that takes the place of the target at commit. If
    // opening, writing or committing fails, the previous file stays as it was and the text remains
    // marked as modified.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        Dialogos::instancia().erro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho));
        return false;
    }
    RichEdit1->document()->setModified(false);
    atualizaStatus();
    return true;
}

// True means the current text may be given up: it is unmodified, it was saved, or the user
// answered No. Callers stop on false, which covers both Cancel and a save that failed or was
// cancelled.
bool TFormEditarTexto::CheckFileSave()
{
    if (!RichEdit1->document()->isModified())
        return true;
    const QMessageBox::StandardButton r = Dialogos::instancia().pergunta(
        QStringLiteral("Save changes to %1?").arg(FFileName),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, windowTitle());
    if (r == QMessageBox::Yes)
        return FileSave(); // a save that did not happen keeps the window and the text
    return r == QMessageBox::No;
}

void TFormEditarTexto::FileNew()
{
    if (!CheckFileSave())
        return;
    FFileName = SEM_NOME;
    QTextDocument vazio;
    // The new text keeps the default font in use; a fresh QTextDocument would bring the
    // application's.
    vazio.setDefaultFont(RichEdit1->document()->defaultFont());
    carregaTexto(vazio);
    atualizaTitulo();
}

void TFormEditarTexto::FileOpen()
{
    if (!CheckFileSave())
        return;
    const QString caminho = Dialogos::instancia().abrirArquivo(QStringLiteral("Open"),
                                                               QCoreApplication::applicationDirPath(), FILTRO, this);
    if (!caminho.isEmpty())
        leArquivo(caminho);
}

// False when the user keeps the current text or the file cannot be read; in both cases the editor
// is unchanged.
bool TFormEditarTexto::abreArquivo(const QString &caminho)
{
    if (!CheckFileSave())
        return false;
    return leArquivo(caminho);
}

bool TFormEditarTexto::FileSave()
{
    if (FFileName == SEM_NOME)
        return FileSaveAs();
    return gravaArquivo(FFileName);
}

bool TFormEditarTexto::FileSaveAs()
{
    const QString inicial = FFileName == SEM_NOME ? QCoreApplication::applicationDirPath() : FFileName;
    // One question before overwriting, ours, asked about the name with its extension.
    QString caminho =
        Dialogos::instancia().salvarArquivoSemConfirmar(QStringLiteral("Save As"), inicial, FILTRO, this);
    if (caminho.isEmpty())
        return false;
    // A name such as "texto" becomes "texto.rtf" before the test for an existing file, so the
    // question is about the file that will really be written.
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".rtf");
    if (QFileInfo::exists(caminho)
        && Dialogos::instancia().pergunta(QStringLiteral("OK to overwrite %1").arg(caminho),
                                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, windowTitle())
               != QMessageBox::Yes)
        return false;
    if (!gravaArquivo(caminho))
        return false;
    // Adopted only after the write succeeds; after a failure, Save still goes to the previous
    // file.
    FFileName = caminho;
    atualizaTitulo();
    return true;
}

void TFormEditarTexto::FilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    if (Dialogos::instancia().escolherImpressora(&printer, this))
        RichEdit1->document()->print(&printer);
}

void TFormEditarTexto::FileExit()
{
    reject();
}

void TFormEditarTexto::EditFont()
{
    QFontDialog dialogo(RichEdit1->currentFont(), this);
    if (Janelas::instancia().executa(&dialogo) != QDialog::Accepted)
        return;
    QTextCharFormat f;
    // Stores only the properties set in the chosen font, so that merging does not overwrite the
    // others in the text with defaults.
    f.setFont(dialogo.selectedFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    aplicaFormato(f);
}

void TFormEditarTexto::RetornarTextoClick()
{
    // The caller receives the whole text first; closing then asks about saving.
    avisaImagensDeixadas();
    if (Retorno)
        Retorno(*RichEdit1->document());
    // Cancel in the question about saving keeps the editor open, although the caller already has
    // the text; pressing the button again hands over the newer version.
    reject();
}

void TFormEditarTexto::avisaImagensDeixadas()
{
    if (!m_imagensDeixadas)
        return;
    // Cleared before the warning is shown, so it appears once per file opened, at the first save
    // or return.
    m_imagensDeixadas = false;
    Dialogos::instancia().aviso(QStringLiteral(
        "O texto não tem as imagens do arquivo aberto: o editor não as mantém, e elas não vão junto com o texto."));
}

// A QDialog does not show status tips by itself as a QMainWindow does. An empty tip means the
// mouse has left the item, and clearing the message brings the line and modified labels back.
bool TFormEditarTexto::event(QEvent *e)
{
    // Hints of the tool bar and the menus take the status bar's place while shown.
    if (e->type() == QEvent::StatusTip) {
        const QString dica = static_cast<QStatusTipEvent *>(e)->tip();
        if (dica.isEmpty())
            StatusBar->clearMessage();
        else
            StatusBar->showMessage(dica);
        return true;
    }
    return QDialog::event(e);
}

// Esc, Exit and the return button end here. m_fechando records that the question was already
// answered, because QDialog::closeEvent calls reject() and the user would otherwise be asked
// twice.
void TFormEditarTexto::reject()
{
    if (!m_fechando) {
        if (!CheckFileSave())
            return;
        m_fechando = true;
    }
    QDialog::reject();
}

void TFormEditarTexto::closeEvent(QCloseEvent *e)
{
    if (!m_fechando) {
        if (!CheckFileSave()) {
            // Ignoring the event is what keeps the window open; returning alone would leave the
            // event accepted and the window would close.
            e->ignore();
            return;
        }
        m_fechando = true;
    }
    QDialog::closeEvent(e);
}

// Decides for the part of the window outside the text, where EditorRico does its own test.
void TFormEditarTexto::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls() && !e->mimeData()->urls().isEmpty() && e->mimeData()->urls().first().isLocalFile())
        e->acceptProposedAction();
}

void TFormEditarTexto::dropEvent(QDropEvent *e)
{
    // dragEnterEvent admits only data whose first URL is a local file, so the list is not empty
    // here. Further files in the same drop are ignored.
    const QString caminho = e->mimeData()->urls().first().toLocalFile();
    e->acceptProposedAction();
    protege([&] { abreArquivo(caminho); });
}

} // namespace rh
