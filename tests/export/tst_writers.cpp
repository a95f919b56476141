// Export files read back: CSV parsed, XLSX and DOCX unzipped.
#include "platform/export/csvwriter.h"
#include "platform/export/docxwriter.h"
#include "platform/export/exportwriter.h"
#include "platform/export/ziparchive.h"
#include "support/testdb.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "support/csv.h"
#include "platform/decimal/decimal.h"

using namespace rh::exporting;

namespace {

// Writes small tables through makeWriter and judges the files by reading them back from disk.
// Every write goes through writeFile, which takes the writer from begin through the rows to end
// and hands back the path the writer settled on. CSV is compared as parsed rows or raw bytes,
// while XLSX and DOCX parts are taken out with readZipEntry and searched as text. Files that do
// get written lie in a QTemporaryDir local to the test, so they must be read before it goes out of
// scope. DocxWriter remembers its last document beyond the life of one writer, so init clears that
// before each test.
QString S(const char *s) { return QString::fromUtf8(s); }

using rhtest::parseCsv;

// The default table has text, number, date and automatic columns, and a row's values must follow
// this order. The tests of titles and cell positions such as C2 or D2 rely on it.
QList<Column> columns()
{
    return {{S("MATRICULA"), S("Matrícula"), ColumnType::Text},
            {S("NOME"), S("Nome"), ColumnType::Text},
            {S("SALARIO"), S("Salário"), ColumnType::Number},
            {S("DTADMISSAO"), S("Admissão"), ColumnType::Date},
            {S("QTD"), S("Qtd"), ColumnType::Auto}};
}

// The path returned may differ from the one in the options: the writer adds a missing extension,
// and a DOCX that is appended keeps the path of the earlier document.
QString writeFile(Target target, const ExportOptions &options, const QList<QVariantList> &rows,
                  const QList<Column> &cols = columns())
{
    auto w = makeWriter(target, options);
    w->begin(cols);
    for (const QVariantList &r : rows)
        w->row(r);
    // The file is complete only after end, so callers may open the returned path at once.
    w->end();
    return w->filePath();
}

} // namespace

class TstWriters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Without this, a test that appends could continue a document whose temporary folder is
    // already gone.
    void init() { DocxWriter::forgetLastDocument(); }

    void csvRoundTripsNastyValues_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("value");
        // Each of the three separators meets the same six values, which makes 18 rows.
        for (const QString &sep : {S(";"), S(","), S("\t")}) {
            // The tab is spelled out because this text becomes part of the row's name in the test
            // output.
            const QByteArray p = sep == S("\t") ? QByteArray("tab") : sep.toUtf8();
            QTest::newRow(p + " separator inside") << sep << S("a") + sep + S("b");
            QTest::newRow(p + " quotes") << sep << S("diz \"olá\" e \"\"");
            // All three kinds of line end occur inside one value, the last as its final character,
            // where a trimming reader or writer would lose it.
            QTest::newRow(p + " CR LF") << sep << S("linha 1\r\nlinha 2\nlinha 3\r");
            QTest::newRow(p + " accents") << sep << S("JOÃO D'ÁVILA ÇÉÜ €");
            // Zeros in front must survive, as in a registration number that is kept as text.
            QTest::newRow(p + " leading zeros") << sep << S("00123");
            QTest::newRow(p + " only a quote") << sep << S("\"");
        }
    }
    void csvRoundTripsNastyValues()
    {
        QFETCH(QString, separator);
        QFETCH(QString, value);
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("lista"));
        o.separator = separator;
        // The value stands first in one row and second in the next, so it is tried both at the
        // start of a line and after a separator.
        const QString path = writeFile(Target::Csv, o,
                                       {{value, S("fim"), 1.5, QDate(2020, 12, 31), 3}, {S("x"), value, QVariant(), QVariant(), 4}});
        QCOMPARE(path, dir.filePath(S("lista.csv")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(f.readAll()), separator.at(0));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList{S("Matrícula"), S("Nome"), S("Salário"), S("Admissão"), S("Qtd")}));
        // The number takes a decimal comma. When the separator is a comma too, 1,5 comes back as
        // one field only if the writer quoted it.
        QCOMPARE(rows[1], (QStringList{value, S("fim"), S("1,5"), S("31/12/2020"), S("3")}));
        // Null values come back as empty fields, so the row keeps its five columns.
        QCOMPARE(rows[2], (QStringList{S("x"), value, QString(), QString(), S("4")}));
    }

    void csvInWindowsCodePage()
    {
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("l.csv"));
        o.encoding = TextEncoding::Windows1252;
        // The row has five values for two columns, and the expected bytes show that the values
        // beyond the columns are left out.
        const QString path = writeFile(Target::Csv, o, {{S("AÇÃO €“x”"), S("漢"), 1, QVariant(), 2}},
                                       {{S("A"), S("A")}, {S("B"), S("B")}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The euro sign and the curly quotes have single bytes in code page 1252, 80, 93 and 94 in
        // hexadecimal. The Chinese character has none and becomes a question mark.
        QCOMPARE(f.readAll(), QByteArray("A;B\r\nA\xC7\xC3O \x80\x93x\x94;?\r\n"));
    }

    void xlsxKeepsTextNumbersAndDates()
    {
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("planilha"));
        // The second row gives a number and an ISO date as text. Their column types should still
        // turn them into numeric cells, while 0042 in a text column stays text.
        const QString path = writeFile(Target::Xlsx, o,
                                       {{S("00123"), S("ANA & <B>"), 12.5, QDate(2020, 12, 31), 7},
                                        {S("0042"), QVariant(), S("1234.56"), S("2021-01-02"), QVariant()}});
        QCOMPARE(path, dir.filePath(S("planilha.xlsx")));
        const QString sheet = QString::fromUtf8(readZipEntry(path, S("xl/worksheets/sheet1.xml")));
        const QString shared = QString::fromUtf8(readZipEntry(path, S("xl/sharedStrings.xml")));
        QVERIFY(!sheet.isEmpty());
        // A cell's text, whether kept inline or in the shared table.
        auto cellText = [&](const QString &ref) -> QString {
            // Captures the attributes and the body of the cell at one reference. The result
            // carries its kind in front, s: for text and n: for a number, so that 00123 kept as
            // text cannot be confused with the number 123.
            const QRegularExpression cell(S("<c r=\"%1\"([^>]*)>(.*?)</c>").arg(ref));
            const auto m = cell.match(sheet);
            if (!m.hasMatch())
                return S("<none>");
            const QString attrs = m.captured(1), body = m.captured(2);
            if (attrs.contains(S("t=\"s\""))) {
                // A cell of type s holds only a zero-based index into the shared strings, so the
                // text has to be looked up there.
                const int idx = QRegularExpression(S("<v>(\\d+)</v>")).match(body).captured(1).toInt();
                QStringList items;
                auto it = QRegularExpression(S("<si><t[^>]*>(.*?)</t></si>")).globalMatch(shared);
                while (it.hasNext())
                    items << it.next().captured(1);
                return S("s:") + items.value(idx);
            }
            if (attrs.contains(S("t=\"inlineStr\"")))
                return S("s:") + QRegularExpression(S("<t[^>]*>(.*?)</t>")).match(body).captured(1);
            // A cell of neither text type is taken as numeric, and its stored value is returned
            // just as written.
            return S("n:") + QRegularExpression(S("<v>(.*?)</v>")).match(body).captured(1);
        };
        QCOMPARE(cellText(S("A1")), S("s:Matrícula"));
        QCOMPARE(cellText(S("A2")), S("s:00123"));
        // The sheet is searched as raw XML, so the expected text is in its escaped form.
        QCOMPARE(cellText(S("B2")), S("s:ANA &amp; &lt;B&gt;"));
        QCOMPARE(cellText(S("C2")), S("n:12.5"));
        // A date is stored as a serial day number: 31/12/2020 is 44196, and 02/01/2021 in the next
        // row is two days later, 44198.
        QCOMPARE(cellText(S("D2")), S("n:44196"));
        QCOMPARE(cellText(S("E2")), S("n:7"));
        QCOMPARE(cellText(S("A3")), S("s:0042"));
        // A null value writes no cell at all.
        QCOMPARE(cellText(S("B3")), S("<none>"));
        QCOMPARE(cellText(S("C3")), S("n:1234.56"));
        QCOMPARE(cellText(S("D3")), S("n:44198"));
        // The header row uses a bold style and the data rows another one.
        const QString headerStyle = QRegularExpression(S("<c r=\"A1\"[^>]* s=\"(\\d+)\"")).match(sheet).captured(1);
        QVERIFY(!headerStyle.isEmpty());
        QVERIFY(QRegularExpression(S("<c r=\"A2\"[^>]* s=\"(\\d+)\"")).match(sheet).captured(1) != headerStyle);
        const QString styles = QString::fromUtf8(readZipEntry(path, S("xl/styles.xml")));
        // The dot has to match line breaks too, in case the list of fonts spans several lines.
        const QString fonts = QRegularExpression(S("<fonts[^>]*>(.*?)</fonts>"), QRegularExpression::DotMatchesEverythingOption)
                                  .match(styles).captured(1);
        QVERIFY(fonts.contains(S("<b/>")));
    }

    void docxHasTitleBoldHeaderAndRows()
    {
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("tabela"));
        o.title = S("SERVIDORES & CIA");
        const QString path = writeFile(Target::Docx, o, {{S("00123"), S("ANA\nMARIA"), 12.5, QDate(2020, 12, 31), 7}});
        QCOMPARE(path, dir.filePath(S("tabela.docx")));
        QVERIFY(!readZipEntry(path, S("[Content_Types].xml")).isEmpty());
        const QString doc = QString::fromUtf8(readZipEntry(path, S("word/document.xml")));
        QCOMPARE(doc.count(S("<w:tbl>")), 1);
        QVERIFY(doc.indexOf(S("SERVIDORES &amp; CIA")) < doc.indexOf(S("<w:tbl>")));
        // Splitting at the row tag leaves whatever comes before the first row in the first piece,
        // which is dropped. What remains is the header row and the one data row.
        const QStringList rows = doc.split(S("<w:tr>")).mid(1);
        QCOMPARE(rows.size(), 2);
        // One bold mark for each of the five titles, and none in the data row.
        QCOMPARE(rows[0].count(S("<w:b/>")), 5);
        QVERIFY(rows[0].contains(S(">Admissão<")));
        QCOMPARE(rows[1].count(S("<w:b/>")), 0);
        // A line break in a value becomes a break element between two text elements, since a plain
        // newline in the XML would not show as a new line. Numbers and dates take the same form as
        // in the CSV.
        for (const QString &v : {S(">00123<"), S(">ANA</w:t><w:br/><w:t xml:space=\"preserve\">MARIA<"), S(">12,5<"),
                                 S(">31/12/2020<"), S(">7<")})
            QVERIFY2(rows[1].contains(v), qPrintable(v));
    }

    void docxAppendsToTheLastDocumentOfTheRun()
    {
        QTemporaryDir dir;
        ExportOptions first;
        first.path = dir.filePath(S("a"));
        first.title = S("PRIMEIRA");
        const QString path = writeFile(Target::Docx, first, {{S("1"), S("ANA"), 1, QVariant(), 1}});
        ExportOptions second;
        second.path = dir.filePath(S("b"));
        second.title = S("SEGUNDA");
        second.appendToLast = true;
        // The path returned is that of the first document. The second path is not used, as the
        // next check confirms by finding no b.docx.
        QCOMPARE(writeFile(Target::Docx, second, {{S("2"), S("RUI"), 2, QVariant(), 2}}), path);
        QVERIFY(!QFile::exists(dir.filePath(S("b.docx"))));
        const QString doc = QString::fromUtf8(readZipEntry(path, S("word/document.xml")));
        QCOMPARE(doc.count(S("<w:tbl>")), 2);
        // Each title must precede its own table and the second pair must follow the first. The
        // section properties have to remain last in the body, so new content goes in before them.
        QVERIFY(doc.indexOf(S("PRIMEIRA")) < doc.indexOf(S("ANA")));
        QVERIFY(doc.indexOf(S("ANA")) < doc.indexOf(S("SEGUNDA")));
        QVERIFY(doc.indexOf(S("SEGUNDA")) < doc.indexOf(S("RUI")));
        QVERIFY(doc.indexOf(S("RUI")) < doc.indexOf(S("<w:sectPr")));
        // The new content joins the existing body, as a document may have only one.
        QCOMPARE(doc.count(S("<w:body>")), 1);
        // A new document when asked for one.
        ExportOptions third = second;
        // A last document exists at this point, but with the option off a new one is started. It
        // has no rows and still gets its table.
        third.appendToLast = false;
        third.path = dir.filePath(S("c"));
        const QString other = writeFile(Target::Docx, third, {});
        QCOMPARE(QString::fromUtf8(readZipEntry(other, S("word/document.xml"))).count(S("<w:tbl>")), 1);
    }

    void unwritablePathIsNamedInTheError_data()
    {
        QTest::addColumn<int>("target");
        // The target travels through the data table as an int and is cast back in the test.
        QTest::newRow("csv") << int(Target::Csv);
        QTest::newRow("xlsx") << int(Target::Xlsx);
        QTest::newRow("docx") << int(Target::Docx);
    }
    void unwritablePathIsNamedInTheError()
    {
        QFETCH(int, target);
        ExportOptions o;
        o.path = S("/nonexistent-folder/lista");
        try {
            // The error may come from any step of writing, from making the writer to end, so the
            // whole sequence is inside the try block.
            writeFile(Target(target), o, {{S("1"), S("ANA"), 1, QVariant(), 1}});
            QFAIL("no error");
        } catch (const ExportError &e) {
            // The expected path has no extension, so a message that names the file with its
            // extension passes as well.
            QVERIFY2(e.message().contains(S("/nonexistent-folder/lista")), qPrintable(e.message()));
        }
    }
    // A spreadsheet opening the file directly needs the mark to read UTF-8.
    void csvByteOrderMark_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("UTF-8, by default") << int(TextEncoding::Utf8) << true << QByteArray("\xEF\xBB\xBFNome;Cidade\r\n");
        QTest::newRow("UTF-8, asked without") << int(TextEncoding::Utf8) << false << QByteArray("Nome;Cidade\r\n");
        QTest::newRow("code page 1252 has none") << int(TextEncoding::Windows1252) << true << QByteArray("Nome;Cidade\r\n");
    }
    void csvByteOrderMark()
    {
        QFETCH(int, encoding);
        QFETCH(bool, bom);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("acentos"));
        o.encoding = TextEncoding(encoding);
        // The option is touched only to switch the mark off, so the first data row tests the
        // default and the last shows that the default has no effect in code page 1252.
        if (!bom)
            o.utf8Bom = false;
        const QString path = writeFile(Target::Csv, o, {{S("JOÃO"), S("SÃO JOSÉ")}},
                                       {{S("NOME"), S("Nome")}, {S("CIDADE"), S("Cidade")}});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A failure shows the first 20 bytes in hexadecimal, because the mark would be invisible
        // as text.
        QVERIFY2(bytes.startsWith(start), bytes.left(20).toHex().constData());
        // Counting over the whole file makes sure that the mark is not repeated further down.
        QCOMPARE(bytes.count("\xEF\xBB\xBF"), start.startsWith("\xEF") ? 1 : 0);
        // Read back, the mark is no part of the first title.
        if (encoding == int(TextEncoding::Utf8))
            QCOMPARE(parseCsv(QString::fromUtf8(bytes), u';').value(0).value(0), S("Nome"));
    }

    // Numbers given as text or exact decimals reach the file exactly, in the
    // Brazilian form where the file shows text.
    void numbersAreWrittenExactly_data()
    {
        // The text column is what both CSV and DOCX must show, and the cell column is what XLSX
        // must store, with the same n: and s: prefixes as in the spreadsheet test.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        // The number of places in the text is part of the value: 5000.00 has to come out as
        // 5.000,00 and not as 5.000.
        const auto dec = [](const char *t) { return QVariant::fromValue(*rh::Decimal::deTexto(QString::fromLatin1(t))); };
        QTest::newRow("server text beyond a double")
            << QVariant(S("1234567890123456.78")) << int(ColumnType::Number) << S("1.234.567.890.123.456,78")
            << S("n:1234567890123457"); // the nearest double, as the format keeps it
        QTest::newRow("decimal keeps its scale") << dec("5000.00") << int(ColumnType::Auto) << S("5.000,00") << S("n:5000");
        QTest::newRow("four places") << dec("0.1500") << int(ColumnType::Number) << S("0,1500") << S("n:0.15");
        // The text form keeps the final zero of -0,10, while the numeric cell holds just the
        // value, -0.1.
        QTest::newRow("negative text") << QVariant(S("-0.10")) << int(ColumnType::Number) << S("-0,10") << S("n:-0.1");
        QTest::newRow("a double") << QVariant(12.5) << int(ColumnType::Auto) << S("12,5") << S("n:12.5");
        // Text that cannot be read as a number is kept as it is, even in a number column.
        QTest::newRow("text that is no number") << QVariant(S("n/d")) << int(ColumnType::Number) << S("n/d") << S("s:n/d");
    }
    void numbersAreWrittenExactly()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, cell);
        const QList<Column> cols{{S("VALOR"), S("Valor"), ColumnType(type)}};
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("valores"));
        // The three formats can share one path in the options, since each writer adds its own
        // extension.
        QFile csv(writeFile(Target::Csv, o, {{value}}, cols));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(parseCsv(QString::fromUtf8(csv.readAll()), u';').value(1), QStringList{text});
        const QString docx = QString::fromUtf8(readZipEntry(writeFile(Target::Docx, o, {{value}}, cols), S("word/document.xml")));
        // The angle brackets on both sides require the number to fill its text element, so a
        // longer number that merely contains it does not pass.
        QVERIFY2(docx.contains(S(">") + text + S("<")), qPrintable(docx.right(400)));
        const QString sheet = QString::fromUtf8(readZipEntry(writeFile(Target::Xlsx, o, {{value}}, cols), S("xl/worksheets/sheet1.xml")));
        // For a number the pattern allows a style but no type attribute, so the same digits stored
        // as text would fail. The value is escaped to make its decimal point match only a point.
        // For text just the cell's type is checked.
        if (cell.startsWith(S("n:")))
            QVERIFY2(QRegularExpression(S("<c r=\"A2\"( s=\"\\d+\")?><v>") + QRegularExpression::escape(cell.mid(2))
                                        + S("</v></c>")).match(sheet).hasMatch(), qPrintable(sheet));
        else
            QVERIFY2(QRegularExpression(S("<c r=\"A2\"[^>]* t=\"(s|inlineStr)\"")).match(sheet).hasMatch(), qPrintable(sheet));
    }

    // A table of many fields goes on a landscape page in a smaller type rather
    // than in columns a few millimetres wide.
    void docxManyFieldsLandscapeAndSmallerType_data()
    {
        // Sizes are in half points, as in the document's XML: 20 is 10 point type and 12 is 6
        // point.
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("halfPoints");
        QTest::newRow("5 fields") << 5 << false << 20;
        QTest::newRow("8 fields") << 8 << true << 18;
        QTest::newRow("12 fields") << 12 << true << 16;
        QTest::newRow("52 fields, the whole servant view") << 52 << true << 12;
    }
    void docxManyFieldsLandscapeAndSmallerType()
    {
        QFETCH(int, fields);
        QFETCH(bool, landscape);
        QFETCH(int, halfPoints);
        QList<Column> cols;
        QVariantList row;
        for (int i = 0; i < fields; ++i) {
            cols << Column{S("C%1").arg(i), S("Campo %1").arg(i), ColumnType::Text};
            row << S("valor %1").arg(i);
        }
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("larga"));
        o.title = S("LISTA");
        const QString doc = QString::fromUtf8(readZipEntry(writeFile(Target::Docx, o, {row}, cols), S("word/document.xml")));
        QCOMPARE(doc.contains(S("w:orient=\"landscape\"")), landscape);
        const QRegularExpression pg(S("<w:pgSz w:w=\"(\\d+)\" w:h=\"(\\d+)\""));
        const auto m = pg.match(doc);
        QVERIFY(m.hasMatch());
        // The orientation attribute and the page measures must agree, so a landscape page also has
        // to be wider than it is high.
        QCOMPARE(m.captured(1).toInt() > m.captured(2).toInt(), landscape);
        // The columns share the text width of the page.
        int total = 0;
        auto it = QRegularExpression(S("<w:gridCol w:w=\"(\\d+)\"/>")).globalMatch(doc);
        while (it.hasNext())
            total += it.next().captured(1).toInt();
        // The margins take 1134 from each side of the page width, and the columns may not go
        // beyond what is left.
        QVERIFY(total <= m.captured(1).toInt() - 2 * 1134);
        // Rounding may cost each column a little: with 5 fields the total must come within less
        // than 10 of the text width.
        QVERIFY(total > m.captured(1).toInt() - 2 * 1134 - 2 * fields);
        const QString table = doc.mid(doc.indexOf(S("<w:tbl>")));
        // The table has a title row and one data row with one size mark per cell, so 5 fields give
        // 10 marks.
        QCOMPARE(table.count(S("<w:sz w:val=\"%1\"/>").arg(halfPoints)), 2 * fields);
        QVERIFY(!doc.left(doc.indexOf(S("<w:tbl>"))).contains(S("<w:sz "))); // the title keeps its size
    }

    // Column widths follow what the columns hold, and no column is narrower than its
    // longest word; the page turns only when the words need it.
    void docxWidthsFromContent_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("short and long columns, portrait")
            << QStringList{S("PR"), S("MARIA APARECIDA DOS SANTOS OLIVEIRA"), S("RUA DAS ARAUCÁRIAS 1234 BLOCO B APARTAMENTO 502")}
            << false;
        // Each value is a single word of 25 letters that cannot be broken, so it is the words and
        // not the number of columns that turn the page.
        QTest::newRow("words too long for a portrait page")
            << QStringList{S("ABCDEFGHIJKLMNOPQRSTUVWXY"), S("ABCDEFGHIJKLMNOPQRSTUVWXY"), S("ABCDEFGHIJKLMNOPQRSTUVWXY")}
            << true;
    }
    void docxWidthsFromContent()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, landscape);
        QList<Column> cols;
        QVariantList row;
        for (int i = 0; i < values.size(); ++i) {
            cols << Column{S("C%1").arg(i), S("C%1").arg(i), ColumnType::Text};
            row << values.at(i);
        }
        QTemporaryDir dir;
        ExportOptions o;
        o.path = dir.filePath(S("larguras"));
        const QString doc = QString::fromUtf8(readZipEntry(writeFile(Target::Docx, o, {row}, cols), S("word/document.xml")));
        QCOMPARE(doc.contains(S("w:orient=\"landscape\"")), landscape);
        // With a fixed layout a word processor keeps the widths given here instead of fitting the
        // columns to their content again.
        QVERIFY(doc.contains(S("<w:tblLayout w:type=\"fixed\"/>")));
        QList<int> widths;
        auto it = QRegularExpression(S("<w:gridCol w:w=\"(\\d+)\"/>")).globalMatch(doc);
        while (it.hasNext())
            widths << it.next().captured(1).toInt();
        QCOMPARE(widths.size(), values.size());
        // Works out the layout from the same values, giving for each column the length of its text
        // and of its longest word. The titles C0 to C2 have two letters, no more than the shortest
        // value, so leaving them out changes neither measure.
        const DocxTableLayout layout = docxTableLayout([&] {
            QList<DocxColumnMeasure> m;
            for (const QString &v : values) {
                int word = 0;
                for (const QString &w : v.split(u' '))
                    word = std::max(word, int(w.size()));
                m << DocxColumnMeasure{int(v.size()), word};
            }
            return m;
        }());
        QCOMPARE(widths, layout.widths);
        const int hp = layout.style.halfPoints;
        for (int i = 0; i < values.size(); ++i) {
            int word = 0;
            for (const QString &w : values.at(i).split(u' '))
                word = std::max(word, int(w.size()));
            // Room for the longest word at the widest letters, beside the cell's margins.
            QVERIFY2(widths.at(i) >= word * hp * 15 / 2, qPrintable(QString::number(widths.at(i))));
        }
        // Only the portrait row has columns of different lengths, 2, 35 and 47 characters, so only
        // there do the widths have an order to follow.
        if (!landscape) {
            QVERIFY(widths.at(0) < widths.at(1));
            QVERIFY(widths.at(1) < widths.at(2));
        }
        int total = 0;
        for (int w : widths)
            total += w;
        // The minimum widths must not push the table past the text width of the page chosen.
        QVERIFY(total <= docxTextWidth(landscape));
    }
};
RH_TEST(TstWriters)
#include "tst_writers.moc"
