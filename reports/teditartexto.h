#pragma once
// "Editar Texto": the rich-text editor opened by the declaration windows. It
// edits a copy of the caller's text and, on "Retornar Texto", hands its whole
// rich text back to the caller directly (never through the system
// clipboard, which is the user's own), then closes through the usual save
// question. It also opens and saves RTF and plain-text files.
//
// A caller opens it with
//
//     TFormEditarTexto::editaTexto(caixa->document(), QStringLiteral("RelDeclarao"), this);
//
// which runs the editor modally over a copy of the document and, when the
// user chooses "Retornar Texto", replaces that document's content with the
// edited text.
#include <QDialog>
#include <QTextEdit>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QSpinBox;
class QStatusBar;
class QTextCharFormat;
class QTextDocument;
class QToolBar;
class QPushButton;

namespace rh {

// The text area: a file dropped on it is opened, not inserted.
class EditorRico : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;
    std::function<void(const QString &)> arquivoSolto;

    bool canInsertFromMimeData(const QMimeData *m) const override;
    void insertFromMimeData(const QMimeData *m) override;
};

// The ruler above the text: first-line, left and right indent markers of
// the current paragraph, in pixels of 1/96 inch from a 6-pixel gutter.
class ReguaTexto : public QWidget
{
    Q_OBJECT
public:
    explicit ReguaTexto(QWidget *parent = nullptr);
    static constexpr int Margem = 6; // gutter, pixels

    enum Marcador { Nenhum = -1, PrimeiraLinha = 0, Esquerda = 1, Direita = 2 };
    // Indents of the paragraph: first line and left from the left edge of the
    // text, right from its right edge.
    void setRecuos(double primeiraLinha, double esquerda, double direita);
    double recuo(Marcador m) const { return m_recuo[m]; }
    // Position of a marker on the ruler.
    int posicao(Marcador m) const;
    // Moves a marker as a drag would and releases it there.
    void arrasta(Marcador m, int x);

Q_SIGNALS:
    // A marker was released: the new indents.
    void recuoAlterado(rh::ReguaTexto::Marcador m, double primeiraLinha, double esquerda, double direita);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    double m_recuo[3] = {0, 0, 0};
    Marcador m_arrastando = Nenhum;
};

class TFormEditarTexto : public QDialog
{
    Q_OBJECT
public:
    explicit TFormEditarTexto(QWidget *parent = nullptr);

    // Runs the editor over a copy of `texto` for the caller `chamador`; when
    // the user chooses "Retornar Texto", `texto` receives the edited text.
    // Returns the dialog's result.
    static int editaTexto(QTextDocument &texto, const QString &chamador, QWidget *pai = nullptr);

    // Caller tag: "RelDeclarao" (declarations) or "RelDeclaraAtiv" (activity declarations).
    QString Chamador;
    // Receives the whole text on "Retornar Texto".
    std::function<void(const QTextDocument &)> Retorno;
    // The file name shown in the title ("Untitled" for a new text).
    QString FFileName;

    // The text to edit (a copy is taken; the editor starts unmodified).
    void carregaTexto(const QTextDocument &texto);
    QTextDocument *documento() const;

    EditorRico *RichEdit1;
    ReguaTexto *Ruler;
    QMenuBar *MainMenu;
    QToolBar *ToolBar;
    QStatusBar *StatusBar;
    QLabel *StatusLinha;      // "Line: %3d   Col: %3d"
    QLabel *StatusModificado; // "Modified"
    QComboBox *FontName;
    QSpinBox *FontSize;
    QAction *actNew, *actOpen, *actSave, *actSaveAs, *actPrint, *actExit;
    QAction *actUndo, *actCut, *actCopy, *actPaste, *actFont;
    QAction *actBold, *actItalic, *actUnderline;
    QAction *actLeft, *actCenter, *actRight, *actBullets;
    // The font boxes' places in the tool bar; in its overflow menu, entries opening the font dialog.
    QAction *actFontName, *actFontSize;
    // Under the text, always in view.
    QPushButton *btnRetornarTexto;

    void FileNew();
    void FileOpen();
    // Saves under the current name (asks for one while "Untitled"); false when nothing was saved.
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void FileExit();
    void EditFont();
    void RetornarTextoClick();
    // Opens a file (after the save question); false when it was not read.
    bool abreArquivo(const QString &caminho);
    // The save question; false when the user cancelled (or the save failed).
    bool CheckFileSave();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

public Q_SLOTS:
    void reject() override;

private:
    bool gravaArquivo(const QString &caminho);
    bool leArquivo(const QString &caminho);
    void ligaDocumento();
    void atualizaTitulo();
    void atualizaFormato(const QTextCharFormat &f);
    void atualizaParagrafo();
    void atualizaStatus();
    void atualizaColar();
    void aplicaFormato(const QTextCharFormat &f);
    void alinha(Qt::Alignment a);
    void marcadores(bool ligado);
    void recuoAlterado(int marcador, double primeira, double esquerda, double direita);

    // Before the text goes back or to a file: the pictures of the file opened were left out.
    void avisaImagensDeixadas();

    bool m_fechando = false;
    bool m_imagensDeixadas = false;
    bool m_atualizando = false;
};

} // namespace rh
