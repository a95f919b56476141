// The export dialog driven through its controls: lists and moves, target rules,
// the name box's folder rule, files written and read back, unwritable paths.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/export/titulos.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/export/ziparchive.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include "support/csv.h"
#include <QToolButton>

using namespace rh;
using exporting::Target;

namespace {

// Literals carry accents such as "SÃO", so they are decoded as UTF-8. A Latin-1 conversion would
// make comparisons with the dialog's texts fail.
QString S(const char *s) { return QString::fromUtf8(s); }

using rhtest::parseCsv;

// A cell of the first sheet as "s:text" or "n:number" ("<none>" when absent).
QString cellText(const QString &path, const QString &ref)
{
    // An .xlsx is a zip of XML parts. Both are read up front because a text cell may hold just an
    // index into the shared strings.
    const QString sheet = QString::fromUtf8(exporting::readZipEntry(path, S("xl/worksheets/sheet1.xml")));
    const QString shared = QString::fromUtf8(exporting::readZipEntry(path, S("xl/sharedStrings.xml")));
    // The closing quote after the reference keeps "A1" from matching "A10", and the lazy body
    // stops at the first closing tag.
    const auto m = QRegularExpression(S("<c r=\"%1\"([^>]*)>(.*?)</c>").arg(ref)).match(sheet);
    if (!m.hasMatch())
        return S("<none>");
    const QString attrs = m.captured(1), body = m.captured(2);
    // For shared text the cell's value is a zero-based position in the string table, so the items
    // are collected in file order and the index picks one. The text stays raw XML with its
    // entities undecoded, which is why callers expect "&amp;" where the row holds "&".
    if (attrs.contains(S("t=\"s\""))) {
        const int idx = QRegularExpression(S("<v>(\\d+)</v>")).match(body).captured(1).toInt();
        QStringList items;
        // The dot must match line breaks too, since a shared string can span lines, as the
        // "LINHA\r\nQUEBRADA" row does. Entries built from several formatted runs do not match and
        // would shift the indexes after them.
        auto it = QRegularExpression(S("<si><t[^>]*>(.*?)</t></si>"),
                                     QRegularExpression::DotMatchesEverythingOption).globalMatch(shared);
        while (it.hasNext())
            items << it.next().captured(1);
        // value() gives an empty string for an index past the end, so a bad index shows up as "s:"
        // in the comparison and not as a crash.
        return S("s:") + items.value(idx);
    }
    if (attrs.contains(S("t=\"inlineStr\"")))
        return S("s:") + QRegularExpression(S("<t[^>]*>(.*?)</t>")).match(body).captured(1);
    // A cell with neither text type is read as a number, returned exactly as stored: 12.50 comes
    // back as "n:12.5".
    return S("n:") + QRegularExpression(S("<v>(.*?)</v>")).match(body).captured(1);
}

// The number format of a cell of the first sheet ("" when it has none of its own).
QString formatoDaCelula(const QString &path, const QString &ref)
{
    // The format is reached in three hops: the cell's s attribute is an index into cellXfs, the xf
    // there has a numFmtId, and the numFmt with that id holds the format code.
    const QString sheet = QString::fromUtf8(exporting::readZipEntry(path, S("xl/worksheets/sheet1.xml")));
    const QString styles = QString::fromUtf8(exporting::readZipEntry(path, S("xl/styles.xml")));
    const auto m = QRegularExpression(S("<c r=\"%1\"[^>]* s=\"(\\d+)\"").arg(ref)).match(sheet);
    if (!m.hasMatch())
        return {};
    // Only the cellXfs block is searched. The styles part also keeps xf elements under
    // cellStyleXfs, and counting those would shift the index taken from the cell.
    const QString xfs = QRegularExpression(S("<cellXfs[^>]*>(.*?)</cellXfs>"),
                                           QRegularExpression::DotMatchesEverythingOption).match(styles).captured(1);
    QStringList lista;
    auto it = QRegularExpression(S("<xf [^>]*>")).globalMatch(xfs);
    while (it.hasNext())
        lista << it.next().captured(0);
    // An index past the end yields an empty xf, then an empty id, and at last an empty format.
    const QString xf = lista.value(m.captured(1).toInt());
    const QString id = QRegularExpression(S("numFmtId=\"(\\d+)\"")).match(xf).captured(1);
    // Id 49 is the spreadsheet format's built-in text format. Built-in ids have no numFmt element
    // to look up, so it is translated here.
    if (id == S("49"))
        return S("@");
    // Custom formats are listed with their code. Any other built-in id finds no match and returns
    // an empty string.
    return QRegularExpression(S("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id)).match(styles).captured(1);
}

// Texts in row order, so a comparison checks the order of the fields as well as their presence.
QStringList itens(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

} // namespace

// Drives the one shared TfExport instance against a three-row table and checks what reaches the
// lists, the messages and the disk. The table, data set and dialog live through the whole run,
// while init() renews the scripted windows and answers and resets the main controls before each
// test. A test queues its script and answers first, then opens the dialog through exporta(), and
// compares what it collected after the dialog has closed. Values held in Settings outlast a test,
// so those that set EXPORT_FOLDER put it back themselves.
class TstTfExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Scripted answers and the log of messages shown. Answers must be queued before the click that
    // asks for them.
    std::unique_ptr<DialogosRoteiro> dialogos;
    std::unique_ptr<JanelasRoteiro> janelas;
    // Declared after dm, whose connection it is built on, so that it is also destroyed first if
    // cleanupTestCase() does not run.
    std::unique_ptr<DataSet> dados;
    // Shared by the tests and removed with this object. Each export into it uses a base name of
    // its own, because an existing file would bring up the replace question.
    QTemporaryDir dir;

    // The instance that exporta() also runs, so a test can inspect the progress bar and
    // arquivoGerado() after the dialog has closed.
    TfExport &dlg() { return TfExport::instancia(); }

    // Runs the shared dialog over `dados` with `roteiro` driving it.
    int exporta(const std::function<void(TfExport &)> &roteiro, QWidget *pai = nullptr, const QString &titulo = {})
    {
        // The script is queued before the call because the dialog runs inside TfExport::exporta().
        // If some other dialog opens, -1 is returned, which is neither Accepted nor Rejected.
        janelas->roteiros.enqueue([roteiro](QDialog *d) {
            auto *e = qobject_cast<TfExport *>(d);
            if (!e)
                return -1;
            roteiro(*e);
            return e->result();
        });
        return TfExport::exporta(*dados, pai, titulo);
    }
    // Every field, the target chosen and the name set; then "&OK".
    int exportaTudo(QRadioButton *TfExport::*alvo, const QString &nome, bool novoDocumento = true)
    {
        // Capturing by reference works because the script runs inside this call, while the
        // arguments are still alive. The target comes as a pointer to member, for example
        // &TfExport::rbWord, so one helper serves the three radio buttons.
        return exporta([&](TfExport &e) {
            (e.*alvo)->setChecked(true);
            // Must come before OK: with nothing chosen that button is disabled, and click() on a
            // disabled button does nothing.
            e.btnIncluirTodos->click();
            e.edNome->setText(nome);
            // Set explicitly on every call, since the shared dialog would otherwise keep the
            // choice of the previous export.
            e.chkNovaPasta->setChecked(novoDocumento);
            e.btnOK->click();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("CREATE TABLE TEXP (ID integer PRIMARY KEY, CODIGO varchar(10), NOME varchar(60), "
                       "CPF varchar(11), CIDADE varchar(30), VALOR numeric(10,2), ADMISSAO timestamp(0))"));
        // Each row carries awkward values: leading zeros, quotes with a separator and markup
        // characters, a line break inside a text, accents, a separator inside the city, and NULL
        // in a text, a number and a date.
        rhtest::exec(S("INSERT INTO TEXP VALUES "
                       "(1, '00123', 'ANA; \"LIMA\" & <CIA>', '01234567890', 'SÃO PAULO', 12.50, '2020-12-31'), "
                       "(2, '0042', E'LINHA\\r\\nQUEBRADA', NULL, 'RIO', 1234.56, NULL), "
                       "(3, '7', 'JOSÉ ÂNGELO', '1', 'A;B', NULL, '2021-01-02')"));
        dados = std::make_unique<DataSet>(dm->conexao());
        // With no window title to use, this name becomes the proposed file name, as
        // reopeningDoesNotDoubleTheFolder checks.
        dados->setObjectName(S("Query"));
        dados->setSql(S("SELECT ID, CODIGO, NOME, CPF, CIDADE, VALOR, ADMISSAO FROM TEXP ORDER BY ID"));
        // The titles given here are what the lists show and what the header rows of the files
        // contain, in this order.
        dados->defineField(S("ID"), S("Id"));
        dados->defineField(S("CODIGO"), S("Código"));
        dados->defineField(S("NOME"), S("Nome"));
        dados->defineField(S("CPF"), S("CPF"));
        dados->defineField(S("CIDADE"), S("Cidade"));
        dados->defineField(S("VALOR"), S("Valor"));
        dados->defineField(S("ADMISSAO"), S("Admissão"));
        dados->open();
    }
    void init()
    {
        // The old pair is dropped before the new one is built. Assigning directly would construct
        // the new object while the old one still existed.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The dialog outlives each test, so what the last one typed or ticked is undone here.
        dlg().edNome->clear();
        // CSV is the starting target. csvReadBackWithNastyValues chooses none and relies on this
        // and on the ";" set below.
        dlg().rbTexto->setChecked(true);
        dlg().chkNovaPasta->setChecked(true);
        dlg().edSeparador->setText(S(";"));
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        // instancia() returns a reference to a heap object, which is deleted here while the data
        // set and data module it worked with still exist.
        delete &dlg();
        dados.reset();
        dm.reset();
    }

    void activationFillsListsAndDisablesOk()
    {
        QStringList campos, escolhidos;
        // Each flag starts at the opposite of the value expected below, so the test fails if the
        // script never runs.
        bool ok = true, menos = true, mais = false;
        exporta([&](TfExport &e) {
            campos = itens(e.lbCampos);
            escolhidos = itens(e.lbExportar);
            ok = e.btnOK->isEnabled();
            // One enabled button is enough to fail here, while the next line needs both enabled;
            // hence || in one and && in the other.
            menos = e.btnExcluir->isEnabled() || e.btnExcluirTodos->isEnabled();
            mais = e.btnIncluir->isEnabled() && e.btnIncluirTodos->isEnabled();
            e.btnCancelar->click();
        });
        // Exactly one window opened, and it was the export dialog.
        QCOMPARE(janelas->abertas, QStringList{S("rh::TfExport")});
        QCOMPARE(campos, (QStringList{S("Id"), S("Código"), S("Nome"), S("CPF"), S("Cidade"), S("Valor"),
                                      S("Admissão")}));
        QVERIFY(escolhidos.isEmpty());
        QVERIFY(!ok);
        QVERIFY(!menos);
        QVERIFY(mais);
        QVERIFY(dialogos->mensagens.isEmpty());
    }

    void severalSelectedArriveInReverseOrder()
    {
        QStringList aposMover, aposTodos, aposVoltarTodos, restantes;
        QString selecionado;
        bool ok = false;
        exporta([&](TfExport &e) {
            // Selected by text and not by row, so the test does not depend on where the fields
            // stand in the list.
            for (const QString &t : {S("Nome"), S("CPF"), S("Cidade")})
                e.lbCampos->findItems(t, Qt::MatchExactly).first()->setSelected(true);
            e.btnIncluir->click();
            aposMover = itens(e.lbExportar);
            restantes = itens(e.lbCampos);
            // The item now at the first moved item's position is selected.
            const auto sel = e.lbCampos->selectedItems();
            // Kept only when exactly one item is selected. None or several leave the string empty,
            // and the comparison with "Valor" fails.
            selecionado = sel.size() == 1 ? sel.first()->text() : QString();
            ok = e.btnOK->isEnabled();
            e.btnIncluirTodos->click();
            aposTodos = itens(e.lbExportar);
            e.btnExcluirTodos->click();
            aposVoltarTodos = itens(e.lbCampos);
            e.btnCancelar->click();
        });
        // The three stood in the order Nome, CPF, Cidade and arrive reversed, as when items are
        // moved from the last selected to the first.
        QCOMPARE(aposMover, (QStringList{S("Cidade"), S("CPF"), S("Nome")}));
        QCOMPARE(restantes, (QStringList{S("Id"), S("Código"), S("Valor"), S("Admissão")}));
        // Nome, the first moved, was at row 2. With the three gone the rows are Id, Código, Valor,
        // Admissão, so row 2 is now Valor.
        QCOMPARE(selecionado, S("Valor"));
        QVERIFY(ok);
        // ">>" keeps the table's order after what was there.
        QCOMPARE(aposTodos, (QStringList{S("Cidade"), S("CPF"), S("Nome"), S("Id"), S("Código"), S("Valor"),
                                         S("Admissão")}));
        // "<<" moves back from the last to the first.
        QCOMPARE(aposVoltarTodos, (QStringList{S("Admissão"), S("Valor"), S("Código"), S("Id"), S("Nome"),
                                               S("CPF"), S("Cidade")}));
    }

    void movingBackSelectsTheLastWhenFewerRemain()
    {
        QString selecionado;
        exporta([&](TfExport &e) {
            e.btnIncluirTodos->click();
            // Rows 5 and 6 are Valor and Admissão, the last two of seven. Once they leave, row 5
            // no longer exists and the selection must fall on row 4, Cidade.
            e.lbExportar->item(5)->setSelected(true);
            e.lbExportar->item(6)->setSelected(true);
            e.btnExcluir->click();
            const auto sel = e.lbExportar->selectedItems();
            selecionado = sel.size() == 1 ? sel.first()->text() : QString();
            e.btnCancelar->click();
        });
        QCOMPARE(selecionado, S("Cidade"));
    }

    void targetRules_data()
    {
        // Index into the array of radio buttons in the test: 0 Excel, 1 CSV, 2 Word. The other
        // data-driven tests use the same numbering.
        QTest::addColumn<int>("alvo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("caixaVisivel");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<bool>("busca");
        QTest::addColumn<bool>("separador");
        QTest::addColumn<QString>("nota");
        QTest::newRow("Excel") << 0 << S("Nome do Arquivo:") << true << S("Nova pasta") << true << false
                               << S("Microsoft Excel (Somente para computadores que possuem o Excel instalado)");
        // The box is hidden for CSV, so its expected text is left empty and not compared.
        QTest::newRow("CSV") << 1 << S("Nome do Arquivo:") << false << QString() << true << true
                             << S("Texto CSV (Pode ser aberto com brOffice.org Calc, bloco de notas, etc.)");
        QTest::newRow("Word") << 2 << S("Titulo:") << true << S("Novo Documento") << false << false
                              << S("Microsoft Word (Somente para computadores que possuem o Word instalado)");
    }
    void targetRules()
    {
        QFETCH(int, alvo);
        TfExport &e = dlg();
        // isVisible() is false for each child of a hidden window, so the dialog has to be shown
        // before its controls can be checked. It is shown directly, without a script.
        e.show();
        // The order must follow the numbering of the "alvo" column.
        QRadioButton *rb[] = {e.rbExcel, e.rbTexto, e.rbWord};
        rb[alvo]->setChecked(true);
        QTEST(e.lblNome->text(), "rotulo");
        QTEST(e.chkNovaPasta->isVisible(), "caixaVisivel");
        if (e.chkNovaPasta->isVisible())
            QTEST(e.chkNovaPasta->text(), "caixa");
        QTEST(e.btnBusca->isVisible(), "busca");
        QTEST(e.edSeparador->isVisible(), "separador");
        // The label has no column of its own; it has to appear and disappear together with its
        // field.
        QCOMPARE(e.lblSeparador->isVisible(), e.edSeparador->isVisible());
        QTEST(e.lblNota->text(), "nota");
        e.hide();
    }

    // Each list proposes its own file in the export folder: after one list's export,
    // another list's never writes over it.
    void twoListsIntoOneFolderKeepBothFiles_data()
    {
        QTest::addColumn<int>("alvo");
        QTest::addColumn<QString>("extensao");
        QTest::newRow("Excel") << 0 << S(".xlsx");
        QTest::newRow("CSV") << 1 << S(".csv");
        QTest::newRow("Word") << 2 << S(".docx");
    }
    void twoListsIntoOneFolderKeepBothFiles()
    {
        QFETCH(int, alvo);
        QFETCH(QString, extensao);
        QRadioButton *TfExport::*rb[] = {&TfExport::rbExcel, &TfExport::rbTexto, &TfExport::rbWord};
        // A folder of its own, so the listing below contains nothing but what these two exports
        // wrote.
        QTemporaryDir pasta;
        // Has to be set before the dialog opens, because the proposed path is built from it.
        Settings::setValue(S("EXPORT_FOLDER"), pasta.path());
        QStringList propostos;
        for (const char *titulo : {"RELAÇÃO DE SERVIDORES", "RELATÓRIO DE LOTAÇÕES"}) {
            QWidget janela;
            janela.setWindowTitle(S(titulo));
            QCOMPARE(exporta(
                         [&](TfExport &e) {
                             (e.*rb[alvo])->setChecked(true);
                             e.chkNovaPasta->setChecked(true);
                             // The name is read and left untouched: the test is about the files
                             // that result when the user accepts the proposal. It has no
                             // extension, which the export adds.
                             propostos << e.edNome->text();
                             e.btnIncluirTodos->click();
                             e.btnOK->click();
                         },
                         &janela),
                     int(QDialog::Accepted));
        }
        // Put back before the comparisons below, since QCOMPARE returns from the test on failure
        // and would leave the setting behind.
        Settings::setValue(S("EXPORT_FOLDER"), QString());
        QCOMPARE(propostos, (QStringList{QDir(pasta.path()).filePath(S("RELAÇÃO DE SERVIDORES")),
                                         QDir(pasta.path()).filePath(S("RELATÓRIO DE LOTAÇÕES"))}));
        // No question was needed, and both files are there, whole.
        QCOMPARE(dialogos->mensagens.size(), 2);
        QVERIFY(std::none_of(dialogos->mensagens.cbegin(), dialogos->mensagens.cend(),
                             [](const auto &m) { return m.tipo == TipoMensagem::Pergunta; }));
        // Hidden and system files are listed too, so a temporary file left beside the results
        // would make the comparison fail.
        QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Both lists are sorted by the same string order, because the order in which entryList()
        // returns accented names may differ.
        arquivos.sort();
        QStringList esperados{S("RELAÇÃO DE SERVIDORES") + extensao, S("RELATÓRIO DE LOTAÇÕES") + extensao};
        esperados.sort();
        QCOMPARE(arquivos, esperados);
        for (const QString &f : QDir(pasta.path()).entryList(QDir::Files)) {
            QVERIFY(QFileInfo(pasta.filePath(f)).size() > 0);
            // Personal data: the owner alone reads the file.
            QCOMPARE(QFile::permissions(pasta.filePath(f)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                              | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                     QFileDevice::Permissions());
        }
    }

    // A file already there: one question; "Não" leaves it as it was and the dialog
    // open for another name, "Sim" replaces it.
    void existingFileIsReplacedOnlyWhenTheUserAgrees_data()
    {
        QTest::addColumn<int>("alvo");
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<bool>("sim");
        // Three targets times two answers give six rows. The answer is part of the row's name, so
        // a failure tells which case broke.
        for (bool sim : {false, true}) {
            const QByteArray r = sim ? " Sim" : " Não";
            QTest::newRow(QByteArray("Excel" + r).constData()) << 0 << S(".xlsx") << sim;
            QTest::newRow(QByteArray("CSV" + r).constData()) << 1 << S(".csv") << sim;
            QTest::newRow(QByteArray("Word" + r).constData()) << 2 << S(".docx") << sim;
        }
    }
    void existingFileIsReplacedOnlyWhenTheUserAgrees()
    {
        QFETCH(int, alvo);
        QFETCH(QString, extensao);
        QFETCH(bool, sim);
        QRadioButton *TfExport::*rb[] = {&TfExport::rbExcel, &TfExport::rbTexto, &TfExport::rbWord};
        QTemporaryDir pasta;
        const QString base = pasta.filePath(S("existente"));
        {
            // The inner scope closes the file, flushing its content before the export looks at it.
            QFile f(base + extensao);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("o que havia");
        }
        // Queued in advance, since the question is asked inside the click on OK.
        dialogos->respostas.enqueue(sim ? QMessageBox::Yes : QMessageBox::No);
        bool abertoDepois = false;
        const int r = exporta([&](TfExport &e) {
            (e.*rb[alvo])->setChecked(true);
            e.chkNovaPasta->setChecked(true);
            e.btnIncluirTodos->click();
            e.edNome->setText(base);
            // A marker that is neither Accepted (1) nor Rejected (0). Closing the dialog
            // overwrites it, so finding -1 after the click means the dialog is still open.
            e.setResult(-1);
            e.btnOK->click();
            abertoDepois = e.result() == -1;
            // After "Não" the dialog waits for another name, so the script closes it itself. After
            // "Sim" it has already closed.
            if (abertoDepois)
                e.btnCancelar->click();
        });
        QCOMPARE(dialogos->mensagens.value(0).tipo, TipoMensagem::Pergunta);
        // The question names the file with its extension, although the name was typed without one.
        QVERIFY2(dialogos->mensagens.value(0).texto.contains(S("existente") + extensao),
                 qPrintable(dialogos->mensagens.value(0).texto));
        QVERIFY(dialogos->mensagens.value(0).texto.contains(S("Deseja substituí-lo?")));
        QFile f(base + extensao);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        if (sim) {
            QCOMPARE(r, int(QDialog::Accepted));
            QVERIFY(conteudo != "o que havia");
            // The question and then the success message; after "Não" only the question was shown.
            QCOMPARE(dialogos->mensagens.size(), 2);
        } else {
            QVERIFY(abertoDepois);
            QCOMPARE(conteudo, QByteArray("o que havia"));
            QCOMPARE(dialogos->mensagens.size(), 1);
            // An export the user refused must not be reported as the generated file. A name kept
            // from an earlier export is accepted.
            QVERIFY(dlg().arquivoGerado().isEmpty() || dlg().arquivoGerado() != base + extensao);
        }
        // Still a single file, hidden ones included, so neither answer leaves a temporary file
        // behind.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // Rows that stop half-way never reach the destination: the file there before
    // stays whole and no partial file is left beside it.
    void failedExportLeavesTheExistingFile()
    {
        // A source that delivers three rows and throws on the fourth request. It never reports an
        // end, so the export can finish only through the exception.
        struct Falha : report::RowSource
        {
            int n = 0;
            std::shared_ptr<report::FieldIndex> idx = std::make_shared<report::FieldIndex>(QStringList{S("NOME")});
            bool fetch(report::Row &row) override
            {
                // The counter goes up before the test: calls 1, 2 and 3 return a row and call 4
                // throws, when output is already under way.
                if (++n > 3)
                    throw std::runtime_error("conexão perdida");
                row = report::Row(idx, {S("ANA")});
                return true;
            }
        } linhas;
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(S("lista.csv"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        Field nome;
        nome.name = S("NOME");
        exporting::ExportOptions o;
        // Given without extension; the file at stake is "lista.csv", the one created above.
        o.path = pasta.filePath(S("lista"));
        // Calls the writing function directly, without the dialog, and requires the exception to
        // reach the caller instead of being swallowed.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exportaLinhas({nome}, {0}, linhas, Target::Csv, o));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("anterior"));
        // The listing includes hidden files, so it proves both that the old file remains and that
        // nothing was left next to it.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{S("lista.csv")});
    }

    // Fields a window left without a title are offered and written by their captions.
    void untitledFieldsGetCaptions_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("known column") << S("DTADM_SERVPUBL_FED") << S("Admissão no Serviço Público Federal");
        // Lower case on purpose: the lookup of known columns must ignore case.
        QTest::newRow("any case") << S("nomesetor") << S("Setor");
        // Without a known caption the name itself is split at the underscore and each word
        // capitalised: NOME_LOGRADOURO gives "Nome Logradouro".
        QTest::newRow("unknown column: words") << S("NOME_LOGRADOURO") << S("Nome Logradouro");
    }
    void untitledFieldsGetCaptions()
    {
        QFETCH(QString, nome);
        QTEST(tituloDoCampo(nome), "titulo");
    }

    void reopeningDoesNotDoubleTheFolder()
    {
        QStringList nomes;
        // The name box survives between openings, so a dialog that put the folder in front of the
        // old content would grow the path each time. Three rounds must give the same text.
        for (int i = 0; i < 3; ++i)
            exporta([&](TfExport &e) {
                nomes << e.edNome->text();
                e.btnCancelar->click();
            });
        const QString esperado = QDir(TfExport::pastaExportacao()).filePath(S("Query"));
        QCOMPARE(nomes, (QStringList{esperado, esperado, esperado}));
    }

    void proposesTheDocumentsFolderAndTheWindowsTitle()
    {
        // Never the process's working folder (the source tree when started by scripts/run).
        Settings::setValue(S("EXPORT_FOLDER"), QString());
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // When the documents location is not an existing folder, the home folder is proposed
        // instead.
        QCOMPARE(TfExport::pastaExportacao(),
                 QFileInfo(documentos).isDir() ? documentos : QDir::homePath());

        Settings::setValue(S("EXPORT_FOLDER"), dir.path());
        QWidget janela;
        // Both the colon and the slash are unusable in file names. The colon and the blank after
        // it become a single blank, and so does the slash.
        janela.setWindowTitle(S("Relação Completa: Servidores/Ativos"));
        QString proposto, pastaDoDialogo;
        // An empty answer stands for a cancelled file dialog. Browsing is done here just to record
        // which folder that dialog was asked to start in.
        dialogos->arquivos.enqueue(QString());
        exporta(
            [&](TfExport &e) {
                // Read before browsing, because a cancelled choice empties the name box, as
                // browseKeepsTheChosenNameWithoutExtension shows.
                proposto = e.edNome->text();
                e.btnBusca->click();
                e.btnCancelar->click();
            },
            &janela);
        QCOMPARE(proposto, dir.filePath(S("Relação Completa Servidores Ativos")));
        QCOMPARE(dialogos->pastasPedidas.value(0), dir.path());
        Settings::setValue(S("EXPORT_FOLDER"), QString());
    }

    void fileNameFromTitle_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("plain") << S("Aniversariantes") << S("Aniversariantes");
        // Each reserved character turns into a blank instead of disappearing, so the words on
        // either side stay apart.
        QTest::newRow("reserved characters") << S("A/B\\C:D*E?F\"G<H>I|J") << S("A B C D E F G H I J");
        // Tab and line break become blanks, and those at the ends are trimmed.
        QTest::newRow("control characters and blanks") << S("  Lista\tde\nServidores  ") << S("Lista de Servidores");
        // A leading dot would make the file hidden on Unix systems, so the dots are removed.
        QTest::newRow("leading dots") << S("..oculto") << S("oculto");
        QTest::newRow("empty") << QString() << QString();
    }
    void fileNameFromTitle()
    {
        QFETCH(QString, titulo);
        QTEST(TfExport::nomeDeArquivo(titulo), "esperado");
    }

    void browseKeepsTheChosenNameWithoutExtension()
    {
        // The path is only an answer for the scripted dialog; nothing is written there. The
        // upper-case extension checks that it is removed whatever its case.
        dialogos->arquivos.enqueue(S("/tmp/escolhida/relacao.CSV"));
        dialogos->arquivos.enqueue(QString());
        QStringList nomes;
        exporta([&](TfExport &e) {
            e.btnBusca->click();
            nomes << e.edNome->text();
            e.btnBusca->click();
            nomes << e.edNome->text();
            e.btnCancelar->click();
        });
        // The second, cancelled choice leaves the box empty instead of keeping the earlier name.
        QCOMPARE(nomes, (QStringList{S("/tmp/escolhida/relacao"), QString()}));
    }

    void csvReadBackWithNastyValues()
    {
        // Starts on the middle row, since positions count from 0. The export must still write from
        // the first row on.
        dados->moveTo(1);
        const QString base = dir.filePath(S("lista"));
        int maximo = 0, valor = 0;
        QCOMPARE(exporta([&](TfExport &e) {
                     e.btnIncluirTodos->click();
                     e.edNome->setText(base);
                     e.btnOK->click();
                     // Read inside the script, right after the export: three rows give a maximum
                     // of 3, and the bar stands at its end.
                     maximo = e.progresso->maximum();
                     valor = e.progresso->value();
                 }),
                 int(QDialog::Accepted));
        const QString arquivo = base + S(".csv");
        QCOMPARE(dlg().arquivoGerado(), arquivo);
        QCOMPARE(dialogos->textos(), QStringList{S("O ARQUIVO: ") + arquivo + S(" FOI CRIADO COM SUCESSO.")});
        QCOMPARE(maximo, 3);
        QCOMPARE(valor, 3);
        QCOMPARE(dados->recNo(), 2); // left on the last row
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QStringList> linhas = parseCsv(QString::fromUtf8(f.readAll()), u';');
        // The header and three rows. The line break inside the quoted name must not count as a
        // fifth.
        QCOMPARE(linhas.size(), 4);
        QCOMPARE(linhas[0], (QStringList{S("Id"), S("Código"), S("Nome"), S("CPF"), S("Cidade"), S("Valor"),
                                         S("Admissão")}));
        // CSV values are written as shown to a Brazilian user: a decimal comma and dd/mm/yyyy. The
        // code and the CPF keep their leading zeros.
        QCOMPARE(linhas[1], (QStringList{S("1"), S("00123"), S("ANA; \"LIMA\" & <CIA>"), S("01234567890"),
                                         S("SÃO PAULO"), S("12,50"), S("31/12/2020")}));
        // 1234.56 gets a point for the thousands, and a NULL becomes an empty field, so the
        // columns stay aligned.
        QCOMPARE(linhas[2], (QStringList{S("2"), S("0042"), S("LINHA\r\nQUEBRADA"), QString(), S("RIO"),
                                         S("1.234,56"), QString()}));
        QCOMPARE(linhas[3], (QStringList{S("3"), S("7"), S("JOSÉ ÂNGELO"), S("1"), S("A;B"), QString(),
                                         S("02/01/2021")}));
    }

    void xlsxReadBackKeepsTextNumbersAndDates()
    {
        // Put on the middle row so the check of recNo() below can tell a restored position from
        // one left at the start or the end.
        dados->moveTo(1);
        const QString base = dir.filePath(S("planilha"));
        QCOMPARE(exportaTudo(&TfExport::rbExcel, base), int(QDialog::Accepted));
        const QString arquivo = base + S(".xlsx");
        QCOMPARE(dlg().arquivoGerado(), arquivo);
        QCOMPARE(dialogos->textos(), QStringList{S("O ARQUIVO: ") + arquivo + S(" FOI CRIADO COM SUCESSO.")});
        // Unlike the CSV export, which stays on the last row, this one returns to the row it
        // started from.
        QCOMPARE(dados->recNo(), 1); // back where it was
        QCOMPARE(dlg().progresso->value(), 0);
        QCOMPARE(cellText(arquivo, S("B1")), S("s:Código"));
        QCOMPARE(cellText(arquivo, S("A2")), S("n:1"));
        QCOMPARE(cellText(arquivo, S("B2")), S("s:00123"));
        // The entities show that the markup characters were escaped in the XML; cellText() does
        // not decode them.
        QCOMPARE(cellText(arquivo, S("C2")), S("s:ANA; \"LIMA\" &amp; &lt;CIA&gt;"));
        QCOMPARE(cellText(arquivo, S("D2")), S("s:01234567890"));
        QCOMPARE(cellText(arquivo, S("F2")), S("n:12.5"));
        // Dates are date cells (days since 30/12/1899) shown dd/mm/yyyy.
        QCOMPARE(cellText(arquivo, S("G2")), S("n:44196"));
        QCOMPARE(formatoDaCelula(arquivo, S("G2")), S("dd/mm/yyyy"));
        // 2021-01-02 is two days after 2020-12-31, hence 44196 + 2.
        QCOMPARE(cellText(arquivo, S("G4")), S("n:44198"));
        QCOMPARE(cellText(arquivo, S("B3")), S("s:0042"));
        // The text format keeps the spreadsheet from turning "0042" into the number 42 when the
        // cell is edited.
        QCOMPARE(formatoDaCelula(arquivo, S("B3")), S("@"));
        QCOMPARE(cellText(arquivo, S("F3")), S("n:1234.56"));
        // A NULL date produces no cell with content, instead of a zero that would be shown as a
        // date.
        QCOMPARE(cellText(arquivo, S("G3")), S("<none>"));
        QCOMPARE(cellText(arquivo, S("E4")), S("s:A;B"));
        // Header: the fields' titles, kept in sight and carrying the filter.
        QCOMPARE(cellText(arquivo, S("A1")), S("s:Id"));
        QCOMPARE(cellText(arquivo, S("G1")), S("s:Admissão"));
        const QString sheet = QString::fromUtf8(exporting::readZipEntry(arquivo, S("xl/worksheets/sheet1.xml")));
        QVERIFY2(sheet.contains(S("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>")),
                 qPrintable(sheet.left(800)));
        // Seven columns, A to G, and four rows, the header plus three.
        QVERIFY(sheet.contains(S("<autoFilter ref=\"A1:G4\"/>")));
        // Widths from the content: the name column wider than the id column, none beyond the cap.
        QMap<int, double> larguras;
        // The first column of each col element is used as the key, and the count of 7 below
        // requires one element for each field.
        auto it = QRegularExpression(S("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([0-9.]+)\"")).globalMatch(sheet);
        while (it.hasNext()) {
            const auto m = it.next();
            larguras.insert(m.captured(1).toInt(), m.captured(2).toDouble());
        }
        QCOMPARE(larguras.size(), 7);
        // Column 3 is Nome and column 1 is Id, so the widths must follow the content and not be
        // uniform.
        QVERIFY2(larguras.value(3) > larguras.value(1) + 10, qPrintable(QString::number(larguras.value(3))));
        for (double w : larguras)
            QVERIFY(w <= 61);
    }

    void docxTitleBoldHeaderAndAppendToLast()
    {
        const QString base = dir.filePath(S("tabela"));
        QCOMPARE(exportaTudo(&TfExport::rbWord, base), int(QDialog::Accepted));
        const QString arquivo = base + S(".docx");
        QCOMPARE(dlg().arquivoGerado(), arquivo);
        QCOMPARE(dialogos->textos(), QStringList{S("O ARQUIVO: ") + arquivo + S(" FOI CRIADO COM SUCESSO.")});
        QString doc = QString::fromUtf8(exporting::readZipEntry(arquivo, S("word/document.xml")));
        // One table in a new document; the append further down must raise this to two.
        QCOMPARE(doc.count(S("<w:tbl>")), 1);
        // With no list title, the file's name heads the table; never its folder.
        QVERIFY(doc.indexOf(S(">tabela<")) >= 0);
        // The heading has to come before the table, not merely exist somewhere in the document.
        QVERIFY(doc.indexOf(S(">tabela<")) < doc.indexOf(S("<w:tbl>")));
        QVERIFY(!doc.contains(dir.path()));
        // Splitting at the row tag leaves the text before the first row in front; mid(1) drops it,
        // so index 0 is the header row.
        const QStringList linhas = doc.split(S("<w:tr>")).mid(1);
        QCOMPARE(linhas.size(), 4);
        // One bold mark for each of the seven titles, and none in the data row checked next.
        QCOMPARE(linhas[0].count(S("<w:b/>")), 7);
        QCOMPARE(linhas[1].count(S("<w:b/>")), 0);
        QVERIFY(linhas[1].contains(S(">00123<")));
        QVERIFY(linhas[1].contains(S("&amp; &lt;CIA&gt;")));

        // "Novo Documento" unticked: the next table goes into the same document.
        QCOMPARE(exportaTudo(&TfExport::rbWord, dir.filePath(S("outro")), false), int(QDialog::Accepted));
        // The generated file is still the first document: the name "outro" serves only as the
        // second table's heading, and no file is created for it.
        QCOMPARE(dlg().arquivoGerado(), arquivo);
        doc = QString::fromUtf8(exporting::readZipEntry(arquivo, S("word/document.xml")));
        QCOMPARE(doc.count(S("<w:tbl>")), 2);
        QVERIFY(doc.contains(S(">outro<")));
        QVERIFY(!QFile::exists(dir.filePath(S("outro.docx"))));

        // A list with a title: the table is headed by it.
        QWidget janela;
        janela.setWindowTitle(S("Relação de Aniversariantes"));
        const QString base2 = dir.filePath(S("aniversariantes"));
        exporta(
            [&](TfExport &e) {
                e.rbWord->setChecked(true);
                e.btnIncluirTodos->click();
                e.edNome->setText(base2);
                // Ticked again because the append above left the box unticked on the shared
                // dialog; otherwise this table would go into the earlier document.
                e.chkNovaPasta->setChecked(true);
                e.btnOK->click();
            },
            &janela);
        doc = QString::fromUtf8(exporting::readZipEntry(base2 + S(".docx"), S("word/document.xml")));
        QVERIFY(doc.indexOf(S(">Relação de Aniversariantes<")) >= 0);
        QVERIFY(doc.indexOf(S(">Relação de Aniversariantes<")) < doc.indexOf(S("<w:tbl>")));
    }

    void unwritablePathGivesOneErrorNamingIt_data()
    {
        QTest::addColumn<int>("alvo");
        QTest::newRow("CSV") << 1;
        QTest::newRow("Excel") << 0;
        QTest::newRow("Word") << 2;
    }
    void unwritablePathGivesOneErrorNamingIt()
    {
        QFETCH(int, alvo);
        QRadioButton *TfExport::*rb[] = {&TfExport::rbExcel, &TfExport::rbTexto, &TfExport::rbWord};
        // The folders in between do not exist, which makes the write fail even for an
        // administrator, whom missing write permission might not stop.
        const QString base = dir.filePath(S("nao/existe/lista"));
        QCOMPARE(exportaTudo(rb[alvo], base), int(QDialog::Rejected));
        // A single message: the failure must not be reported twice nor be followed by the success
        // text.
        QCOMPARE(dialogos->mensagens.size(), 1);
        QCOMPARE(dialogos->mensagens.first().tipo, TipoMensagem::Erro);
        QVERIFY2(dialogos->ultimaMensagem().contains(dir.filePath(S("nao/existe/lista"))),
                 qPrintable(dialogos->ultimaMensagem()));
        QVERIFY(!dialogos->ultimaMensagem().contains(S("SUCESSO")));
        // Earlier exports in this run left a file name in the shared dialog, so an empty value
        // shows that a failed one clears it.
        QVERIFY(dlg().arquivoGerado().isEmpty());
        // The bar goes back to zero after a failure instead of stopping where the export broke
        // off.
        QCOMPARE(dlg().progresso->value(), 0);
    }

    // Holds only where the run has no means of opening the files it creates; a run where
    // podeAbrirArquivos() returns true fails here.
    void headlessNeverOpensFiles() { QVERIFY(!TfExport::podeAbrirArquivos()); }
};

// The class with Q_OBJECT is declared in this .cpp, so the generated .moc must be included after
// it, or the meta-object would be missing at link time.
RH_TEST(TstTfExport)
#include "tst_tfexport.moc"
