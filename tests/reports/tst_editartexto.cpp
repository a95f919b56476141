// The rich-text editor: files, save questions, status bar, tool bar state, ruler.
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/richtext/rtfreader.h"
#include "reports/teditartexto.h"
#include "support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace rh;

namespace {

// Reads the literal as UTF-8, which the accented texts and messages compared below depend on.
QString S(const char *s) { return QString::fromUtf8(s); }

// Appends text at the end of the document in 12 points, bold or explicitly normal. It works
// through its own cursor, as an edit that marks the document as modified, so tests that use it can
// expect a save question.
void escreve(TFormEditarTexto &e, const QString &texto, bool negrito)
{
    QTextCursor c(e.documento());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f;
    f.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
    f.setFontPointSize(12);
    c.insertText(texto, f);
}

// Returns the bytes of a file, or an empty array if it cannot be opened, which then fails the
// caller's comparison.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records which save dialog the editor asked for: the one that asks its own question
// before overwriting, or the one that leaves the question to the caller.
class DialogosDeGravacao : public DialogosRoteiro
{
public:
    int comPergunta = 0;
    int semPergunta = 0;
    QString salvarArquivo(const QString &t, const QString &a, const QString &f, QWidget *p) override
    {
        ++comPergunta;
        return DialogosRoteiro::salvarArquivo(t, a, f, p);
    }
    QString salvarArquivoSemConfirmar(const QString &t, const QString &a, const QString &f, QWidget *p) override
    {
        ++semPergunta;
        return DialogosRoteiro::salvarArquivo(t, a, f, p);
    }
};

} // namespace

class TstEditarTexto : public QObject
{
    Q_OBJECT
    std::unique_ptr<DialogosRoteiro> dialogos;
    // No test here queues a function for it; it is kept fresh along with dialogos.
    std::unique_ptr<JanelasRoteiro> janelas;
    // Shared by all tests of the class and deleted with it. The tests use different file names, so
    // they do not meet each other's files.
    QTemporaryDir dir;

private Q_SLOTS:
    // Runs before each data row as well, so messages and unused answers do not carry over. The old
    // scripts are destroyed before new ones exist.
    void init()
    {
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
    }

    // Follows title, status bar and actions from an empty text through an edit, a selection and a
    // change of the clipboard.
    void newTextTitleAndStatus()
    {
        TFormEditarTexto e;
        QCOMPARE(e.FFileName, S("Untitled"));
        QVERIFY(e.windowTitle().startsWith(S("Untitled - ")));
        // Line and column count from 1, right-aligned in four places after the colon.
        QCOMPARE(e.StatusLinha->text(), S("Line:   1   Col:   1"));
        QCOMPARE(e.StatusModificado->text(), QString());
        QVERIFY(!e.actCut->isEnabled());
        QVERIFY(!e.actCopy->isEnabled());
        QVERIFY(!e.actUndo->isEnabled());
        e.RichEdit1->insertPlainText(S("primeira\nsegunda linha"));
        QCOMPARE(e.StatusLinha->text(), S("Line:   2   Col:  14"));
        QCOMPARE(e.StatusModificado->text(), S("Modified"));
        QVERIFY(e.actUndo->isEnabled());
        e.RichEdit1->selectAll();
        QVERIFY(e.actCut->isEnabled());
        QVERIFY(e.actCopy->isEnabled());
        // Paste follows the content of the clipboard: text enables it and an empty clipboard
        // disables it, with no action in the editor in between.
        QApplication::clipboard()->setText(S("x"));
        QVERIFY(e.actPaste->isEnabled());
        QApplication::clipboard()->clear();
        QVERIFY(!e.actPaste->isEnabled());
        // Menus as the user finds them.
        QStringList menus;
        for (QAction *a : e.MainMenu->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{S("&File"), S("&Edit")}));
    }

    // The toggles, font and alignment follow the selection; the tool bar formats it.
    void toolBarFollowsAndFormats()
    {
        TFormEditarTexto e;
        // "normal " takes positions 0 to 6 and "negrito" 7 to 13. Position 3 is therefore inside
        // the normal text and position 10 inside the bold.
        escreve(e, S("normal "), false);
        escreve(e, S("negrito"), true);
        QTextCursor c(e.documento());
        c.setPosition(3);
        // c is a copy of a cursor, so moving it changes nothing in the window until it is set
        // there; that is what updates the buttons.
        e.RichEdit1->setTextCursor(c);
        QVERIFY(!e.actBold->isChecked());
        c.setPosition(10);
        e.RichEdit1->setTextCursor(c);
        QVERIFY(e.actBold->isChecked());
        QCOMPARE(e.FontSize->value(), 12);
        // With the whole text selected, the actions below apply to both runs, and checking the
        // first fragment is enough to see them work.
        e.RichEdit1->selectAll();
        e.actItalic->trigger();
        e.actCenter->trigger();
        QVERIFY(e.documento()->begin().begin().fragment().charFormat().fontItalic());
        QCOMPARE(e.documento()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The alignments exclude each other: turning centre on must turn left off.
        QVERIFY(e.actCenter->isChecked() && !e.actLeft->isChecked());
        e.actBullets->trigger();
        // textList() is null for a paragraph outside a list.
        QVERIFY(e.documento()->begin().textList());
        // Setting the value from code formats the selection just as typing it would.
        e.FontSize->setValue(20);
        QCOMPARE(e.documento()->begin().begin().fragment().charFormat().fontPointSize(), 20.0);
    }

    // The ruler's markers set the paragraph's indents; the first-line marker keeps
    // the left indent, the left marker keeps the first line where it was.
    void rulerSetsIndents()
    {
        TFormEditarTexto e;
        e.resize(700, 400);
        escreve(e, S("parágrafo"), false);
        // arrasta() takes a position in the ruler's own coordinates, where Margem is the zero of
        // the text. Moving the left marker to 48 gives a left margin of 48 and a text indent of
        // -48, so the first line stays at 0.
        e.Ruler->arrasta(ReguaTexto::Esquerda, ReguaTexto::Margem + 48);
        QTextBlockFormat b = e.documento()->begin().blockFormat();
        QCOMPARE(b.leftMargin(), 48.0);
        QCOMPARE(b.leftMargin() + b.textIndent(), 0.0);
        // The first-line marker goes to 96 while the left margin stays 48. The indent is relative
        // to that margin: 96 - 48 = 48.
        e.Ruler->arrasta(ReguaTexto::PrimeiraLinha, ReguaTexto::Margem + 96);
        // blockFormat() returns a copy, so it is read again after each drag.
        b = e.documento()->begin().blockFormat();
        QCOMPARE(b.leftMargin(), 48.0);
        QCOMPARE(b.textIndent(), 48.0);
        // The right margin is measured back from the right end of the text area, so a marker 30
        // before that end gives 30.
        e.Ruler->arrasta(ReguaTexto::Direita, e.Ruler->width() - ReguaTexto::Margem - 30);
        QCOMPARE(e.documento()->begin().blockFormat().rightMargin(), 30.0);
        // Setting the other two indents has not moved the left marker.
        QCOMPARE(e.Ruler->posicao(ReguaTexto::Esquerda), ReguaTexto::Margem + 48);
    }

    // Save as RTF, open it again: the formatting comes back.
    void saveAndOpenRtf()
    {
        // The first editor lives in an inner block and is gone before the second opens the file,
        // so what is compared can come from the file alone.
        const QString caminho = dir.path() + S("/carta.rtf");
        {
            TFormEditarTexto e;
            escreve(e, S("Declaração "), false);
            escreve(e, S("em negrito"), true);
            // The name that the save dialog will return.
            dialogos->arquivos.enqueue(caminho);
            QVERIFY(e.FileSave()); // "Untitled": asks for a name
            QCOMPARE(e.FFileName, caminho);
            QVERIFY(e.windowTitle().startsWith(S("carta.rtf - ")));
            // Saving clears the modified mark, so the status field is empty again.
            QCOMPARE(e.StatusModificado->text(), QString());
            // Looks at the bytes written, since a plain-text file under an .rtf name would also
            // give back the words.
            QVERIFY(rh::richtext::looksLikeRtf(le(caminho)));
        }
        TFormEditarTexto e;
        QVERIFY(e.abreArquivo(caminho));
        QCOMPARE(e.documento()->toPlainText(), S("Declaração em negrito"));
        QTextCursor c(e.documento());
        // "Declaração " has 11 characters, so the bold part starts at 11 and position 15 lies
        // inside it.
        c.setPosition(15);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!e.documento()->isModified());
        // Neither saving under a new name nor opening into an untouched editor asks anything.
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    void saveAsAsksBeforeOverwriting_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("gravou");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    }
    // The file is written anew with "antigo" for each answer, so its content afterwards tells
    // whether the save took place.
    void saveAsAsksBeforeOverwriting()
    {
        QFETCH(int, resposta);
        QFETCH(bool, gravou);
        const QString caminho = dir.path() + S("/existente.txt");
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        TFormEditarTexto e;
        escreve(e, S("novo texto"), false);
        dialogos->arquivos.enqueue(caminho);
        // The data column holds an int, so the answer is cast back to a button.
        dialogos->respostas.enqueue(QMessageBox::StandardButton(resposta));
        // FileSaveAs() returns true if the file was written; No and Cancel both count as not
        // saved.
        QCOMPARE(e.FileSaveAs(), gravou);
        QCOMPARE(dialogos->textos(), QStringList{S("OK to overwrite %1").arg(caminho)});
        // A .TXT file holds the plain text.
        QCOMPARE(le(caminho), gravou ? QByteArray("novo texto") : QByteArray("antigo"));
    }

    void saveAsNames_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<bool>("existe");
        QTest::newRow("no extension") << S("semext") << S("semext.rtf") << false;
        QTest::newRow("no extension, the .rtf exists") << S("carta2") << S("carta2.rtf") << true;
        QTest::newRow("text file") << S("nota.txt") << S("nota.txt") << false;
    }
    // Save As asks one question at most (the platform's dialog is told not to ask), about the
    // name with the extension a name typed without one gets.
    void saveAsNames()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(bool, existe);
        DialogosDeGravacao *d = nullptr;
        dialogos.reset();
        auto proprio = std::make_unique<DialogosDeGravacao>();
        d = proprio.get();
        const QString destino = dir.path() + S("/") + gravado;
        QFile::remove(destino);
        if (existe) {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        TFormEditarTexto e;
        escreve(e, S("conteúdo"), false);
        d->arquivos.enqueue(dir.path() + S("/") + digitado);
        if (existe)
            d->respostas.enqueue(QMessageBox::Yes);
        QVERIFY(e.FileSaveAs());
        QCOMPARE(d->semPergunta, 1);
        QCOMPARE(d->comPergunta, 0);
        QCOMPARE(d->textos(), existe ? QStringList{S("OK to overwrite %1").arg(destino)} : QStringList());
        QCOMPARE(e.FFileName, destino);
        QVERIFY(QFile::exists(destino));
        QVERIFY(!QFile::exists(dir.path() + S("/") + digitado) || digitado == gravado);
        proprio.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
    }

    // A file with pictures: the editor says so when opening it, and again before the text
    // goes back to its caller (the pictures do not go with it).
    void picturesLeftOutAreTold()
    {
        const QString caminho = dir.path() + S("/imagem.rtf");
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1\\ansi antes{\\*\\shppict{\\pict\\pngblip 89504e470d0a}}depois\\par}");
        }
        TFormEditarTexto e;
        QTextDocument destino;
        e.Retorno = [&destino](const QTextDocument &d) { destino.setPlainText(d.toPlainText()); };
        QVERIFY(e.abreArquivo(caminho));
        QCOMPARE(dialogos->textos(), QStringList{S("O arquivo contém imagens, que não são mantidas no texto.")});
        QCOMPARE(e.documento()->toPlainText(), S("antesdepois"));
        dialogos->limpa();
        e.RetornarTextoClick();
        QCOMPARE(dialogos->textos(),
                 QStringList{S("O texto não tem as imagens do arquivo aberto: o editor não as mantém, e elas não vão "
                               "junto com o texto.")});
        QCOMPARE(destino.toPlainText(), S("antesdepois"));
    }

    // A file in a code page other than the Western one opens with its own letters.
    void codePageFile()
    {
        const QString caminho = dir.path() + S("/cp1250.rtf");
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'8ael\\'f8\\par}");
        }
        TFormEditarTexto e;
        QVERIFY(e.abreArquivo(caminho));
        QCOMPARE(e.documento()->toPlainText(), S("Šelř"));
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    // The hint of a tool-bar button takes the status bar while shown; the panels come back after.
    void toolBarHintsInTheStatusBar()
    {
        TFormEditarTexto e;
        e.show();
        QCOMPARE(e.actBold->statusTip(), S("Negrito"));
        QStatusTipEvent mostra(e.actBold->statusTip());
        QCoreApplication::sendEvent(e.ToolBar, &mostra);
        QCOMPARE(e.StatusBar->currentMessage(), S("Negrito"));
        QVERIFY(!e.StatusLinha->isVisible());
        QStatusTipEvent some{QString()};
        QCoreApplication::sendEvent(e.ToolBar, &some);
        QCOMPARE(e.StatusBar->currentMessage(), QString());
        QVERIFY(e.StatusLinha->isVisible());
        e.hide();
    }

    void closeAsksToSave_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fechou");
        QTest::newRow("no closes") << int(QMessageBox::No) << true;
        QTest::newRow("cancel stays") << int(QMessageBox::Cancel) << false;
        // Yes on "Untitled" asks for a name; giving none keeps the window and the text.
        QTest::newRow("yes without a name stays") << int(QMessageBox::Yes) << false;
    }
    // Leaves a modified text through the exit action and checks the question, the window and the
    // text for each answer.
    void closeAsksToSave()
    {
        QFETCH(int, resposta);
        QFETCH(bool, fechou);
        TFormEditarTexto e;
        e.show();
        escreve(e, S("texto"), false);
        // No file name is queued. In the Yes row the save dialog therefore returns none, the save
        // does not happen and the window must stay open.
        dialogos->respostas.enqueue(QMessageBox::StandardButton(resposta));
        e.actExit->trigger();
        QCOMPARE(dialogos->mensagens.first().texto, S("Save changes to Untitled?"));
        QCOMPARE(e.isVisible(), !fechou);
        QCOMPARE(e.documento()->toPlainText(), S("texto"));
        // hide() does not go through the close event, so it raises no second question.
        e.hide();
    }

    // Unreadable and broken files: the error box, and the text as it was (or what could be read).
    void badFiles()
    {
        TFormEditarTexto e;
        escreve(e, S("meu texto"), false);
        // Marks the text as saved, so no save question mixes with the messages checked below.
        e.documento()->setModified(false);
        // A file that cannot be opened gives false, and the text in the editor is left alone.
        QVERIFY(!e.abreArquivo(dir.path() + S("/nao-existe.rtf")));
        QCOMPARE(dialogos->ultimaMensagem(), S("Não foi possível abrir o arquivo %1.").arg(dir.path() + S("/nao-existe.rtf")));
        QCOMPARE(e.documento()->toPlainText(), S("meu texto"));
        const QString truncado = dir.path() + S("/truncado.rtf");
        {
            QFile f(truncado);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The outer group is not closed and the text stops in the middle of a word.
            f.write("{\\rtf1\\ansi{\\b Primeiro}\\par Segun");
        }
        // A truncated file still counts as opened: the result is true and the message is a
        // warning, not an error. The \par becomes the line break between the two words.
        QVERIFY(e.abreArquivo(truncado));
        QCOMPARE(dialogos->mensagens.last().tipo, TipoMensagem::Aviso);
        QCOMPARE(dialogos->ultimaMensagem(), S("O arquivo RTF está incompleto: foi lido até onde foi possível."));
        QCOMPARE(e.documento()->toPlainText(), S("Primeiro\nSegun"));
        // A Windows text file (code page 1252) opens with its accents.
        const QString txt = dir.path() + S("/windows.txt");
        {
            QFile f(txt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // In code page 1252 the bytes E7, E3 and 80 are ç, ã and €. They do not form valid
            // UTF-8 here, so the accents come out right only if the file is read in that code
            // page.
            f.write("A\xe7\xe3o \x80 10");
        }
        QVERIFY(e.abreArquivo(txt));
        QCOMPARE(e.documento()->toPlainText(), S("Ação € 10"));
        QCOMPARE(e.FFileName, txt);
    }

    // A file dropped on the editor is opened (after the save question), not inserted.
    void droppedFileIsOpened()
    {
        const QString caminho = dir.path() + S("/solto.rtf");
        {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\\rtf1 solto\\par}");
        }
        TFormEditarTexto e;
        escreve(e, S("antes"), false);
        // The text "antes" is unsaved, so opening the dropped file must first ask; No lets it go.
        dialogos->respostas.enqueue(QMessageBox::No);
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(caminho)});
        // Calls the handler that receives dropped data, so no mouse movement has to be simulated.
        // The closing \par of the file must not leave an empty paragraph behind.
        e.RichEdit1->insertFromMimeData(&m);
        QCOMPARE(dialogos->textos(), QStringList{S("Save changes to Untitled?")});
        QCOMPARE(e.documento()->toPlainText(), S("solto"));
        QCOMPARE(e.FFileName, caminho);
    }



    void retornarTextoAlwaysInView_data()
    {
        QTest::addColumn<bool>("menor");
        QTest::newRow("size it opens with") << false;
        QTest::newRow("smallest size") << true;
    }
    // "Retornar Texto" is in view, whole and inside the window, however the window is
    // sized, and clicking it hands the text back and closes the editor.
    void retornarTextoAlwaysInView()
    {
        QFETCH(bool, menor);
        TFormEditarTexto e;
        QTextDocument devolvido;
        e.Retorno = [&devolvido](const QTextDocument &d) { devolvido.setPlainText(d.toPlainText()); };
        escreve(e, S("texto da declaração"), false);
        e.documento()->setModified(false);
        if (menor)
            e.resize(e.minimumSizeHint());
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QPushButton *b = e.btnRetornarTexto;
        QCOMPARE(b->text(), S("Retornar Texto"));
        QVERIFY(b->isVisible());
        const QRect onde(b->mapTo(&e, QPoint(0, 0)), b->size());
        QVERIFY2(e.rect().contains(onde), qPrintable(S("%1,%2 %3x%4 in %5x%6")
                                                         .arg(onde.x()).arg(onde.y()).arg(onde.width())
                                                         .arg(onde.height()).arg(e.width()).arg(e.height())));
        QVERIFY(b->width() >= b->sizeHint().width());
        QVERIFY(b->height() >= b->sizeHint().height());
        // Under the text, clear of the tool bar and the status bar.
        QVERIFY(onde.top() >= e.RichEdit1->geometry().bottom());
        QVERIFY(onde.bottom() < e.StatusBar->geometry().top());
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(devolvido.toPlainText(), S("texto da declaração"));
        QVERIFY(!e.isVisible());
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    // A window too narrow for the tool bar: the overflow button lists every action the
    // bar could not show, the font boxes as entries opening the font dialog, and its
    // entries work.
    void overflowMenuListsHiddenActions()
    {
        TFormEditarTexto e;
        e.resize(400, 500);
        escreve(e, S("palavra"), false);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto *mais = e.ToolBar->findChild<QToolButton *>(S("qt_toolbar_ext_button"));
        QVERIFY(mais);
        QVERIFY(mais->isVisible());
        QVERIFY(mais->menu());
        QStringList escondidas;
        for (QAction *a : e.ToolBar->actions())
            if (!a->isSeparator() && !e.ToolBar->widgetForAction(a)->isVisible())
                escondidas << a->text();
        QVERIFY(escondidas.contains(S("Negrito")));
        QVERIFY(escondidas.contains(S("Fonte...")));
        QStringList noMenu;
        for (QAction *a : mais->menu()->actions())
            if (!a->isSeparator())
                noMenu << a->text();
        QCOMPARE(noMenu, escondidas);
        // What is chosen in the menu acts on the text.
        e.RichEdit1->selectAll();
        QAction *negrito = nullptr;
        QAction *fonte = nullptr;
        for (QAction *a : mais->menu()->actions()) {
            if (a->text() == S("Negrito"))
                negrito = a;
            if (a->text() == S("Fonte..."))
                fonte = a;
        }
        negrito->trigger();
        QCOMPARE(e.documento()->begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        janelas->roteiros.enqueue([](QDialog *) { return int(QDialog::Rejected); });
        fonte->trigger();
        QCOMPARE(janelas->abertas, QStringList{S("QFontDialog")});
        // Wide enough again: the font boxes are back in the bar.
        e.resize(1000, 500);
        QTRY_VERIFY(e.FontName->isVisible());
        QVERIFY(!mais->isVisible());
        e.hide();
    }

    // Pictures of the editor over a formatted document, for looking at (only
    // with RHDESK_SHOTS_DIR set).
    void screenshot()
    {
        const QString pasta = qEnvironmentVariable("RHDESK_SHOTS_DIR");
        if (pasta.isEmpty())
            QSKIP("RHDESK_SHOTS_DIR not set");
        QFile f(rhtest::sourcePath(S("tests/richtext/fixtures/word.rtf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString caminho = dir.path() + S("/documento.rtf");
        QFile c(caminho);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(f.readAll());
        c.close();
        TFormEditarTexto e;
        QVERIFY(e.abreArquivo(caminho));
        QTextCursor t(e.documento());
        QTextCharFormat titulo;
        titulo.setFontPointSize(16);
        titulo.setFontWeight(QFont::Bold);
        titulo.setForeground(QColor(20, 60, 140));
        QTextBlockFormat centro;
        centro.setAlignment(Qt::AlignHCenter);
        const QTextBlockFormat original = t.blockFormat();
        t.setBlockFormat(centro);
        t.insertText(S("Declaração de teste"), titulo);
        t.insertBlock(original);
        e.RichEdit1->moveCursor(QTextCursor::Start);
        e.show(); // at the size the editor opens with
        QTest::qWait(300);
        e.grab().save(pasta + S("/editor.png"));
        // The whole screen, as the user sees it (under a real display).
        const bool tela = qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb");
        if (tela)
            QProcess::execute(S("import"), {S("-window"), S("root"), pasta + S("/editor_tela.png")});
        // Narrow, with the tool bar's overflow menu open.
        e.resize(420, 400);
        QTest::qWait(300);
        auto *mais = e.ToolBar->findChild<QToolButton *>(S("qt_toolbar_ext_button"));
        QVERIFY(mais && mais->menu());
        QTimer::singleShot(400, mais->menu(), [&] {
            if (tela)
                QProcess::execute(S("import"), {S("-window"), S("root"), pasta + S("/editor_estreito.png")});
            mais->menu()->close();
        });
        mais->click();
        e.documento()->setModified(false);
        e.hide();
    }
};

// Followed by the .moc include that the Q_OBJECT class above needs, being defined in a .cpp.
RH_TEST(TstEditarTexto)
#include "tst_editartexto.moc"
