// The assignments report ("RELATÓRIO DE LOTAÇÕES") in its four models and the
// processes report, driven through their windows: rows, sector groups and ORDEM
// checked against plain queries, a restricted profile kept to its campus, and
// every layout over long values with nothing cut or printed over anything.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/measure.h"
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "reports/layoutslistas.h"
#include "reports/layoutslotacoes.h"
#include "reports/registro.h"
#include "reports/trellotacoes.h"
#include "reports/trelprocessos.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// Literals in this file hold accented captions as UTF-8 bytes. Decoding them here lets them equal
// the texts of a rendered document and of a query.
QString S(const char *s) { return QString::fromUtf8(s); }

// A printed row: the group it is in, the servant and the ORDEM beside it.
struct Linha
{
    QString setor;
    QString nome;
    // Stays empty where the caller doesn't ask for it, so rows of a model that prints no running
    // number can be compared with the same type.
    QString ordem;
    // All three members take part, so one comparison of two lists checks grouping, order of rows
    // and numbering together.
    bool operator==(const Linha &o) const = default;
};

// QCOMPARE finds this overload by argument type and uses it to show the first rows that differ.
// The test framework releases the returned text with delete[], so it must come from qstrdup and
// not point into the temporary string.
char *toString(const Linha &l)
{
    return qstrdup(qPrintable(QStringLiteral("%1 | %2 | %3").arg(l.setor, l.nome, l.ordem)));
}

// Items of a page in reading order.
QList<TextItem> emOrdem(const Page &p)
{
    QList<TextItem> itens = p.textItems();
    // Tops within 0.01 mm count as one line, so rounding in the layout can't put a right-hand cell
    // before a left-hand one. The stable sort leaves items at the same position in the order the
    // page gave them.
    std::stable_sort(itens.begin(), itens.end(), [](const TextItem &a, const TextItem &b) {
        if (qAbs(a.rect.top() - b.rect.top()) > 0.01)
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    return itens;
}

// The rows of an assignments document: each name of `nomes` with the sector
// heading above it and the leftmost text of its line (ORDEM) when `comOrdem`.
QList<Linha> linhas(const RenderedDocument &doc, const QSet<QString> &nomes, bool comOrdem)
{
    QList<Linha> r;
    // Declared outside the page loop on purpose: rows that continue on a new page before any
    // heading still belong to the last sector seen.
    QString setor;
    for (const Page &p : doc.pages) {
        const QList<TextItem> itens = emOrdem(p);
        for (qsizetype i = 0; i < itens.size(); ++i) {
            const TextItem &t = itens[i];
            // The sector's name is the item right after its caption in reading order. The bound
            // check covers a caption that is the last item of a page, which then leaves the
            // previous sector in force.
            if (t.text == S("SETOR:") && i + 1 < itens.size()) {
                setor = itens[i + 1].text;
                continue;
            }
            // Only a text equal to a whole servant name starts a row. Captions, dates and numbers
            // are passed over, and so would be a name cut or wrapped into pieces.
            if (!nomes.contains(t.text))
                continue;
            QString ordem;
            // The scan starts again from the top of the page for each name, and the first item
            // sharing its top is the leftmost. If no number were printed, this would return the
            // name itself and the comparison would fail.
            if (comOrdem)
                for (const TextItem &o : itens)
                    if (qAbs(o.rect.top() - t.rect.top()) < 0.01) {
                        ordem = o.text; // the leftmost: items are in reading order
                        break;
                    }
            r << Linha{setor, t.text, ordem};
        }
    }
    return r;
}

// Where a text's ink lies: its measured width placed in its box as aligned.
QRectF tinta(const TextItem &t)
{
    // The measured width is capped at the box, because a wrapped text measures longer than its box
    // when taken as one line. Trimming keeps padding blanks from counting as ink.
    const double w = std::min(t.rect.width(), textWidthMm(t.text.trimmed(), t.font));
    double x = t.rect.left();
    // A 12 mm text aligned right in a box from 10 to 50 mm gives ink from 38 to 50 mm. The empty
    // part of the box may then lie over a neighbour without being reported. Texts with neither
    // flag are taken as starting at the left.
    if (t.alignment & Qt::AlignRight)
        x = t.rect.right() - w;
    else if (t.alignment & Qt::AlignHCenter)
        x = t.rect.center().x() - w / 2;
    return QRectF(x, t.rect.top(), w, t.rect.height());
}

// Returns one readable line for each text cut or printed over another, or an empty string when
// there is none, so callers use it both as the check and as the failure message. At most ten cut
// texts are listed, and overlaps are added until there are twenty lines.
QString problemas(const RenderedDocument &doc)
{
    QStringList l;
    for (const Overflow &o : doc.overflows.mid(0, 10))
        l << QStringLiteral("cut on page %1: needs %2 of %3 mm: %4")
                 .arg(o.page + 1)
                 .arg(o.neededMm, 0, 'f', 1)
                 .arg(o.availableMm, 0, 'f', 1)
                 .arg(o.text);
    for (int p = 0; p < doc.pageCount() && l.size() < 20; ++p) {
        const QList<TextItem> itens = doc.pages[p].textItems();
        // Starting j after i compares each pair once and no item with itself. Pages are handled
        // apart, since positions repeat from page to page.
        for (qsizetype i = 0; i < itens.size(); ++i)
            for (qsizetype j = i + 1; j < itens.size(); ++j) {
                const QRectF x = tinta(itens[i]).intersected(tinta(itens[j]));
                // Both sides of the common area must exceed 0.05 mm, so boxes that merely share an
                // edge, or touch through rounding, are not reported. Items that don't meet give an
                // empty rectangle and fail the test at once.
                if (x.width() > 0.05 && x.height() > 0.05 && l.size() < 20)
                    l << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(itens[i].text, itens[j].text);
            }
    }
    return l.join(u'\n');
}

// Keeps the PDF of a document where RHDESK_KEEP_PDF_DIR points, to look at.
void guardaPdf(const RenderedDocument &doc, const QString &nome)
{
    // With the variable unset or empty, which is the ordinary run, no file is written.
    const QString pasta = qEnvironmentVariable("RHDESK_KEEP_PDF_DIR");
    if (pasta.isEmpty())
        return;
    QString arquivo = nome;
    // Each run of characters other than unaccented letters and digits becomes one underscore:
    // "servidores Relação Completa, por unidade" turns into
    // "servidores_Rela_o_Completa_por_unidade". Names that differ only in such characters would
    // share a file.
    arquivo.replace(QRegularExpression(S("[^A-Za-z0-9]+")), S("_"));
    // A failed write is recorded against the running test, but QVERIFY returns only from this
    // helper, so the caller goes on with its own checks.
    QVERIFY(writePdf(doc, pasta + u'/' + arquivo + S(".pdf")));
}

// Rows of a plain query, each row's columns joined with " | ".
QStringList consulta(const QString &sql)
{
    QStringList r;
    QSqlQuery q(rhtest::database());
    // A failed query only warns and then yields no rows. Callers that loop over the result
    // therefore check that it isn't empty first, or the loop would pass without testing anything.
    if (!q.exec(sql))
        qWarning() << q.lastError().text();
    while (q.next()) {
        QStringList c;
        // NULL becomes an empty text but keeps its place between separators, so a row whose last
        // column is NULL ends in " | ". The process test depends on that ending.
        for (int i = 0; i < q.record().count(); ++i)
            c << q.value(i).toString();
        r << c.join(S(" | "));
    }
    return r;
}

// Servant names of the fixture (every one the documents could print).
QSet<QString> nomesServidores()
{
    // The whole table is read, without filtering by campus or current assignment. A servant who
    // shouldn't be in a report is then recognised as a row and makes the comparison fail, instead
    // of going unnoticed.
    const QStringList l = consulta(S("SELECT NOME FROM ZENT_USUARIOS"));
    return QSet<QString>(l.begin(), l.end());
}

// Codes of the two campuses that initTestCase inserts. Most tests run as a user of the first one,
// set in init.
const int LESTE = 71, OESTE = 72;

} // namespace

// The rows are inserted once for the class, and each test then sets a profile, builds a window,
// clicks its buttons and reads what the scripted dialogs and windows recorded. Expected values
// come from SQL written here, not from the queries of the reports. Tests that change rows put them
// back, because later tests count on the same data.
class TstLotacoes : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Stands in for the preview and the message boxes: previewed documents pile up in visualizados
    // and messages in mensagens, so a click returns without waiting for anyone.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Records the windows shown and the dialogs opened, and answers a dialog with the function
    // queued in roteiros.
    std::unique_ptr<JanelasRoteiro> janelas;

    // The newest previewed document, or an empty one if nothing was previewed. Tests that depend
    // on its contents check the messages or the number of previews first.
    RenderedDocument ultimo() const
    {
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }

    // The current assignments a profile may list, by plain query on the tables:
    // sector name, servant name and the running number.
    QList<Linha> esperado(const QString &perfil, int unidade, int setor)
    {
        // An open DATAFINAL is what makes an assignment current, so closed rows never enter the
        // expected list.
        QString sql = S("SELECT st.DESCRICAO, u.NOME FROM RECH_LOTACOES l JOIN ZENT_USUARIOS u ON u.CODUSUARIO = "
                        "l.CODSERVIDOR JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = l.CODSERVIDOR JOIN ZENT_SETORES st "
                        "ON st.CODSETOR = l.CODSETOR WHERE l.DATAFINAL IS NULL");
        // The filter is on the servant's campus, not the sector's. EVA MOURA (campus 72) works in
        // BIBLIOTECA, a sector of campus 71, so a restricted east profile must not see her there.
        // Profile A ignores `unidade` altogether.
        if (perfil != S("A"))
            sql += S(" AND s.CODUNIDADE = %1").arg(unidade);
        if (setor)
            sql += S(" AND l.CODSETOR = %1").arg(setor);
        QList<Linha> r;
        int n = 0;
        // The number runs on across sectors. For profile A the fixture gives BRUNO COSTA 1 and
        // FABIO MUDOU 2 in ALMOXARIFADO, ANA LIMA 3 and EVA MOURA 4 in BIBLIOTECA, then CARLA DIAS
        // 5 and DANIEL ROCHA 6. Splitting on the separator works because no sector or servant name
        // contains it.
        for (const QString &l : consulta(sql + S(" ORDER BY st.DESCRICAO, u.NOME"))) {
            const QStringList c = l.split(S(" | "));
            r << Linha{c[0], c[1], QString::number(++n)};
        }
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Built before the windows of the tests, which work with its shared datasets, and released
        // last in cleanupTestCase.
        dm = std::make_unique<TDM>(rhtest::database());
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA) VALUES "
                       "(71, 'CAMPUS LESTE', 'LESTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA'), "
                       "(72, 'CAMPUS OESTE', 'OESTE', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA')"));
        // Sector names sort differently from their codes.
        rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, SITUACAO, PERTENCE, CODUNIDADE, RAMAL, SALA) "
                       "VALUES (803, 'ALMOXARIFADO', 'ATIVO', 'SIM', 71, '2001', 'B-12'), "
                       "(801, 'BIBLIOTECA', 'ATIVO', 'SIM', 71, '2002', 'A-01'), "
                       "(802, 'COORDENAÇÃO DE ENSINO', 'ATIVO', 'SIM', 72, '3001', 'C-03')"));
        // CARLA DIAS and those after her lack an address, and several lack an e-mail or telephone,
        // so the models also have to print rows with empty cells without losing or shifting them.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, CPF, IDENTIDADE, ORGAOEMISSOR, "
                       "ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, FONERES, EMAIL, EMAIL_ALTERNATIVO) VALUES "
                       "(7001, 17001, 'ANA LIMA', '11111111111', '1001', 'SSP/GO', 'RUA A, 1', 'CENTRO', 'GOIÂNIA', "
                       "'GO', '74000-000', '3222-0001', 'ana@varcena.edu', 'ana@mail.com'), "
                       "(7002, 17002, 'BRUNO COSTA', '22222222222', '1002', 'SSP/GO', 'RUA B, 2', 'SUL', 'ANÁPOLIS', "
                       "'GO', '75000-000', NULL, 'bruno@varcena.edu', NULL), "
                       "(7003, 17003, 'CARLA DIAS', '33333333333', '1003', 'SSP/DF', NULL, NULL, NULL, NULL, NULL, "
                       "NULL, NULL, NULL), "
                       "(7004, 17004, 'DANIEL ROCHA', '44444444444', '1004', 'SSP/GO', NULL, NULL, NULL, NULL, NULL, "
                       "NULL, 'daniel@varcena.edu', NULL), "
                       "(7005, 17005, 'EVA MOURA', '55555555555', '1005', 'SSP/GO', NULL, NULL, NULL, NULL, NULL, "
                       "NULL, NULL, NULL), "
                       "(7006, 17006, 'FABIO MUDOU', '66666666666', '1006', 'SSP/GO', NULL, NULL, NULL, NULL, NULL, "
                       "NULL, NULL, NULL), "
                       "(7007, 17007, 'OTAVIO ANTIGO', '77777777777', '1007', 'SSP/GO', NULL, NULL, NULL, NULL, NULL, "
                       "NULL, NULL, NULL)"));
        // EVA MOURA belongs to the west campus but works in an east sector.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO) VALUES "
                       "(7001, 'A', 71, '2010-03-01'), (7002, 'A', 71, '2011-04-02'), (7003, 'A', 72, '2012-05-03'), "
                       "(7004, 'A', 72, '2013-06-04'), (7005, 'A', 72, '2014-07-05'), (7006, 'A', 71, '2015-08-06'), "
                       "(7007, 'A', 71, '2009-01-01')"));
        // FABIO MUDOU left the library for the storeroom; OTAVIO ANTIGO has only history.
        rhtest::exec(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, DATAFINAL, SITUACAO, "
                       "NRPORTARIA) VALUES "
                       "(7001, 801, '2010-03-01', NULL, 'A', '10/2010'), (7002, 803, '2011-04-02', NULL, 'A', '11/2011'), "
                       "(7003, 802, '2012-05-03', NULL, 'A', '12/2012'), (7004, 802, '2013-06-04', NULL, 'A', NULL), "
                       "(7005, 801, '2014-07-05', NULL, 'A', '14/2014'), "
                       "(7006, 801, '2015-08-06', '2020-01-31', 'I', '15/2015'), "
                       "(7006, 803, '2020-01-31', NULL, 'A', '20/2020'), "
                       "(7007, 801, '2009-01-01', '2019-12-31', 'I', '09/2009')"));
        // Descriptions are stored in mixed and lower case, with accents, so the report's capitals
        // can only come from a conversion that handles letters such as ç and ã.
        rhtest::exec(S("INSERT INTO ZENT_TIPOPROCESSOS (CODTIPOPROCESSO, DESCRICAO) VALUES "
                       "(61, 'Averbação de tempo'), (62, 'licença capacitação')"));
        // The spread over boxes decides the expected location lists. CX-01 and CX-02 hold
        // processes of both campuses, while CX-09 has only DANIEL ROCHA's, from campus 72. ANA
        // LIMA's later number is inserted before her earlier one, and CARLA DIAS's process has no
        // type.
        rhtest::exec(S("INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR, NUMPROCESSO, CODTIPOPROCESSO, LOCALIZACAO) "
                       "VALUES (7002, '23000.000002/2020', 61, 'CX-02'), (7001, '23000.000010/2021', 62, 'CX-02'), "
                       "(7001, '23000.000001/2019', 61, 'CX-02'), (7003, '23000.000003/2018', NULL, 'CX-02'), "
                       "(7004, '23000.000004/2017', 61, 'CX-09'), (7005, '23000.000005/2016', 62, 'CX-01'), "
                       "(7006, '23000.000006/2015', 62, 'CX-01')"));
    }
    // Runs before every test function and every data row, so no recorded preview, window or
    // profile carries over.
    void init()
    {
        // Both old recorders are destroyed before new ones are made. Assigning make_unique
        // directly would build the new object while the old one still existed, and two would
        // overlap.
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The default is the unrestricted profile on the east campus. A test that needs another
        // must set it before building its window, because the constructor already loads lists.
        sessao().Perfil = S("A");
        sessao().CodUnidade = LESTE;
        // Closing it keeps a campus row opened by one test from serving the next, which may run
        // under another campus.
        dm->QryUnidadeSEDE.close();
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        // The shared export dialog goes while the data module still exists, and dm is released
        // after it.
        delete &TfExport::instancia();
        dm.reset();
    }

    // Both menu entries open an ordinary window, a new one each time.
    void menuEntries()
    {
        // Registration comes first, since the windows are then looked up and opened by name alone.
        registraJanelasRelatorios();
        for (const char *nome : {"TFormRelLotacoes", "TFormRelProcessos"}) {
            QVERIFY2(Janelas::instancia().registrada(QString::fromLatin1(nome)), nome);
            QVERIFY(Janelas::instancia().abre(QString::fromLatin1(nome)));
            QVERIFY(Janelas::instancia().abre(QString::fromLatin1(nome)));
            QCOMPARE(janelas->mostradas.size(), 2);
            // Taking both windows out empties the list, so the count of 2 holds again for the next
            // name.
            QWidget *a = janelas->mostradas.takeFirst();
            QWidget *b = janelas->mostradas.takeFirst();
            QVERIFY(a != b);
            QCOMPARE(a->objectName(), QString::fromLatin1(nome));
            QVERIFY(a->testAttribute(Qt::WA_DeleteOnClose));
            // These windows are never closed here, so their delete-on-close attribute doesn't act
            // and the test has to free them.
            delete a;
            delete b;
        }
    }

    void openingState()
    {
        TFormRelLotacoes w;
        QCOMPARE(w.windowTitle(), S("RELATÓRIO DE LOTAÇÕES"));
        QVERIFY(w.rbGeral->isChecked());
        QVERIFY(w.rbModelos.at(0)->isChecked());
        // isHidden tells whether the combo itself was hidden. The window isn't shown in this test,
        // so isVisible would be false either way and prove nothing.
        QVERIFY(w.cbSetor->isHidden());
        QVERIFY(dm->QSetores.isOpen());
        QStringList setores;
        for (int i = 0; i < w.cbSetor->count(); ++i)
            setores << w.cbSetor->itemText(i);
        // The second condition accepts items that show more than the bare sector name.
        QVERIFY(setores.contains(S("ALMOXARIFADO")) || setores.join(u' ').contains(S("ALMOXARIFADO")));
        w.rbPorSetor->setChecked(true);
        QVERIFY(!w.cbSetor->isHidden());
        QCOMPARE(w.btnImprimir->text(), S("Imprimir "));
        QCOMPARE(w.btnExportar->text(), S("EXPORTAR"));
        QCOMPARE(w.btnFechar->text(), S("Fechar "));
    }

    // Each model, "Geral" and "Por Setor", for every profile: the sector groups
    // in name order, the servants of each, ORDEM over the whole report, as a
    // plain query on the tables finds them.
    void models_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<int>("modelo");
        QTest::addColumn<int>("setor"); // 0: "Geral"
        for (int m = 0; m < lotacoes::quantidadeModelos; ++m) {
            const QString nome = lotacoes::nomeModelo(lotacoes::Modelo(m));
            QTest::newRow(qPrintable(nome + S(", Geral"))) << S("A") << LESTE << m << 0;
            QTest::newRow(qPrintable(nome + S(", Por Setor"))) << S("A") << LESTE << m << 801;
        }
        // Each restricted profile gets three cases. For the mixed sector 801 on the east campus
        // only ANA LIMA may remain, since EVA MOURA belongs to the west and FABIO MUDOU's row
        // there is closed.
        for (const char *p : {"U", "C", "G", "D"}) {
            QTest::newRow(qPrintable(S("%1, Geral").arg(QLatin1String(p)))) << S(p) << LESTE << 0 << 0;
            QTest::newRow(qPrintable(S("%1, Por Setor of a mixed sector").arg(QLatin1String(p))))
                << S(p) << LESTE << 3 << 801;
            QTest::newRow(qPrintable(S("%1, other campus").arg(QLatin1String(p)))) << S(p) << OESTE << 1 << 0;
        }
    }
    void models()
    {
        QFETCH(QString, perfil);
        QFETCH(int, unidade);
        QFETCH(int, modelo);
        QFETCH(int, setor);
        // Set before the window is built, because its construction opens the sector list and later
        // steps read the session.
        sessao().Perfil = perfil;
        sessao().CodUnidade = unidade;
        TFormRelLotacoes w;
        w.rbModelos.at(modelo)->setChecked(true);
        if (setor) {
            w.rbPorSetor->setChecked(true);
            // Checked on its own so that a missing CODSETOR column fails here, and not later as a
            // puzzling wrong selection.
            const int r = dm->QSetores.colunaDe(S("CODSETOR"));
            QVERIFY(r >= 0);
            // The row number in QSetores is used directly as the combo index, which relies on the
            // combo listing the sectors in the dataset's order without an extra first item.
            for (int i = 0; i < dm->QSetores.recordCount(); ++i)
                if (dm->QSetores.value(i, S("CODSETOR")).toInt() == setor)
                    w.cbSetor->setCurrentIndex(i);
        }
        w.btnImprimir->click();
        // Checked before the preview, so a message shown instead of the report appears in the
        // failure text.
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(dialogos->visualizados.size(), 1);
        const RenderedDocument doc = ultimo();
        const auto m = lotacoes::Modelo(modelo);
        QCOMPARE(doc.orientation, m == lotacoes::Modelo::Modelo3 ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QStringList textos = doc.texts();
        QVERIFY(textos.contains(m == lotacoes::Modelo::Modelo2 ? S("RELATÓRIO DE LOTAÇÕES DETALHADO")
                                                               : S("RELATÓRIO DE LOTAÇÕES")));
        for (const char *fixo : {"MINISTÉRIO DA EDUCAÇÃO", "SECRETARIA DE EDUCAÇÃO MÉDIA E TECNOLÓGICA",
                                 "INSTITUTO VARCENA", "GERÊNCIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS", "Data:"})
            QVERIFY2(textos.contains(S(fixo)), fixo);

        // Modelo2 prints no running number. linhas is told not to look for one, and the expected
        // numbers are cleared below so that both sides stay empty.
        const QList<Linha> impresso = linhas(doc, nomesServidores(), m != lotacoes::Modelo::Modelo2);
        QList<Linha> conta = esperado(perfil, unidade, setor);
        if (m == lotacoes::Modelo::Modelo2)
            for (Linha &l : conta)
                l.ordem.clear();
        QCOMPARE(impresso, conta);
        // Two empty lists would also be equal, so this makes sure each case really printed
        // someone.
        QVERIFY(!conta.isEmpty());
        // One heading per sector.
        QSet<QString> setores;
        for (const Linha &l : conta)
            setores << l.setor;
        QCOMPARE(textos.count(S("SETOR:")), setores.size());
        // History is not listed: the servant with only closed rows never, the one
        // who moved only under his current sector.
        QVERIFY(!textos.contains(S("OTAVIO ANTIGO")));
        // Zero is right where the filter leaves him out, as in sector 801 or on the west campus.
        // Two would mean his closed library row was printed as well.
        QVERIFY(textos.count(S("FABIO MUDOU")) <= 1);
        if (m == lotacoes::Modelo::Modelo1) {
            for (const char *t : {"RAMAL:", "SALA:", "MATRÍCULA", "ORG.EXPEDIDOR", "DT. LOTAÇÃO"})
                QVERIFY2(textos.contains(S(t)), t);
            // Each sector's extension and room in its heading.
            for (const QString &st : setores)
                for (const QString &v : consulta(S("SELECT RAMAL || ' | ' || SALA FROM ZENT_SETORES WHERE DESCRICAO "
                                                   "= '%1'").arg(st))) {
                    const QStringList rs = v.split(S(" | "));
                    // The search is limited to six texts from the first mention of the sector, so
                    // an extension or room belonging to another heading can't satisfy the check.
                    const int i = textos.indexOf(st);
                    QVERIFY(i >= 0);
                    QVERIFY2(textos.mid(i, 6).contains(rs[0]) && textos.mid(i, 6).contains(rs[1]), qPrintable(v));
                }
        }
        if (m == lotacoes::Modelo::Email)
            // The captions head every sector.
            QCOMPARE(textos.count(S("EMAIL 1")), setores.size());
        // A restricted profile never sees another campus's servant.
        if (perfil != S("A")) {
            // For the east campus this includes EVA MOURA even though her sector is there, which
            // makes the test catch a filter placed on the sector's campus.
            const QStringList outros =
                consulta(S("SELECT u.NOME FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = u.CODUSUARIO "
                           "WHERE s.CODUNIDADE <> %1").arg(unidade));
            QVERIFY(!outros.isEmpty());
            for (const QString &n : outros)
                QVERIFY2(!textos.contains(n), qPrintable(n));
        }
    }

    // Dates on a day the clock skipped its midnight (daylight saving started) print
    // like any other day.
    void datesOnDaylightSavingStartDays()
    {
        // In Brazilian zones that kept daylight saving, 00:00 didn't exist on 16/10/2016 or
        // 21/10/2012. A date handled as local midnight could slip to 23:00 of the day before and
        // print as 15/10/2016.
        rhtest::exec(S("UPDATE RECH_LOTACOES SET DATAINICIO = '2016-10-16' WHERE CODSERVIDOR = 7001 AND DATAFINAL IS NULL"));
        rhtest::exec(S("UPDATE ZENT_SERVIDORES SET DTADMISSAO = '2012-10-21' WHERE CODSERVIDOR = 7001"));
        // A failing QVERIFY returns from the test at once, so the original dates are restored by a
        // destructor, which runs on that path too. The values must match those in initTestCase.
        struct Volta
        {
            ~Volta()
            {
                rhtest::exec(S("UPDATE RECH_LOTACOES SET DATAINICIO = '2010-03-01' WHERE CODSERVIDOR = 7001 AND "
                               "DATAFINAL IS NULL"));
                rhtest::exec(S("UPDATE ZENT_SERVIDORES SET DTADMISSAO = '2010-03-01' WHERE CODSERVIDOR = 7001"));
            }
        } volta;
        TFormRelLotacoes w;
        w.rbModelos.at(int(lotacoes::Modelo::Modelo1))->setChecked(true);
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const QStringList textos = ultimo().texts();
        // Reading only four texts from the name keeps the check to this servant's row, so a date
        // printed for someone else doesn't count.
        const int i = textos.indexOf(S("ANA LIMA"));
        QVERIFY(i >= 0);
        QVERIFY2(textos.mid(i, 4).contains(S("21/10/2012")), qPrintable(textos.mid(i, 4).join(S(" | "))));
        QVERIFY2(textos.mid(i, 4).contains(S("16/10/2016")), qPrintable(textos.mid(i, 4).join(S(" | "))));
    }

    // "Por Setor" with no sector picked finds nothing and previews it all the same.
    void sectorNotChosen()
    {
        TFormRelLotacoes w;
        w.rbPorSetor->setChecked(true);
        // Index -1 clears the combo's selection. Unlike the processes window, which answers an
        // empty result with a message, this one must show no message and one document without
        // rows.
        w.cbSetor->setCurrentIndex(-1);
        w.btnImprimir->click();
        QVERIFY(dialogos->mensagens.isEmpty());
        QCOMPARE(dialogos->visualizados.size(), 1);
        QVERIFY(linhas(ultimo(), nomesServidores(), true).isEmpty());
    }

    // "EXPORTAR" hands the export dialog every column of the view, the rows the
    // report would print, in its order.
    void exportHandsRows_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::newRow("A") << S("A");
        QTest::newRow("U") << S("U");
        QTest::newRow("D") << S("D");
    }
    // The dialog is examined while it is open, and its rows are compared with the same independent
    // query that checks the printed report.
    void exportHandsRows()
    {
        QFETCH(QString, perfil);
        sessao().Perfil = perfil;
        TFormRelLotacoes w;
        QStringList nomes;
        int campos = 0;
        // Queued before the click, because the dialog opens and is answered inside it. The
        // function fills the locals by reference and returns Rejected, so nothing is exported. If
        // another dialog came up, campos would stay 0 and the comparison below would fail.
        janelas->roteiros.enqueue([&](QDialog *d) {
            if (auto *e = qobject_cast<TfExport *>(d)) {
                campos = e->Dados->fieldCount();
                for (int i = 0; i < e->Dados->recordCount(); ++i)
                    nomes << e->Dados->value(i, S("NOMESERVIDOR")).toString();
            }
            return int(QDialog::Rejected);
        });
        w.btnExportar->click();
        QCOMPARE(janelas->abertas, QStringList{S("rh::TfExport")});
        // PostgreSQL folds unquoted names to lower case, hence the spelling here. Counting columns
        // in the catalogue keeps the test valid when the view gains one.
        QCOMPARE(campos, rhtest::scalar(S("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                          "'rech_vw_lotacoes'")).toInt());
        QStringList conta;
        // init leaves the session on the east campus, so that code fits the restricted profiles,
        // and profile A ignores it.
        for (const Linha &l : esperado(perfil, LESTE, 0))
            conta << l.nome;
        QCOMPARE(nomes, conta);
    }

    void closeButton()
    {
        // Allocated with new because the window deletes itself when closed, and one on the stack
        // would be destroyed twice. The QPointer turns null once that has happened.
        auto *w = new TFormRelLotacoes;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TFormRelLotacoes> p(w);
        w->show();
        // Printing first leaves the window's own query open, so closing is tested with data in
        // use.
        w->btnImprimir->click();
        QVERIFY(w->Query.isOpen());
        w->btnFechar->click();
        // Deletion on close is deferred to the event loop, so this keeps processing events until
        // the pointer clears.
        QTRY_VERIFY(p.isNull());
        // The shared sector list stays open for the other windows.
        QVERIFY(dm->QSetores.isOpen());
    }

    // Locations: distinct and sorted (a restricted profile's only where its campus's
    // servants have processes); the list of one location, ordered by servant and
    // number, the subject in capitals.
    void processes_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("unidade");
        QTest::addColumn<QStringList>("locais");
        QTest::addColumn<QString>("local");
        QTest::newRow("A") << S("A") << LESTE << QStringList{S("CX-01"), S("CX-02"), S("CX-09")} << S("CX-02");
        for (const char *p : {"U", "C", "G", "D"}) {
            // CX-09 is missing for the east because its only process belongs to a west servant.
            // The west sees all three boxes: CARLA DIAS in CX-02, DANIEL ROCHA in CX-09 and EVA
            // MOURA in CX-01.
            QTest::newRow(qPrintable(S("%1 east").arg(QLatin1String(p))))
                << S(p) << LESTE << QStringList{S("CX-01"), S("CX-02")} << S("CX-02");
            QTest::newRow(qPrintable(S("%1 west").arg(QLatin1String(p))))
                << S(p) << OESTE << QStringList{S("CX-01"), S("CX-02"), S("CX-09")} << S("CX-01");
        }
    }
    void processes()
    {
        QFETCH(QString, perfil);
        QFETCH(int, unidade);
        QFETCH(QStringList, locais);
        QFETCH(QString, local);
        sessao().Perfil = perfil;
        sessao().CodUnidade = unidade;
        TFormRelProcessos w;
        QCOMPARE(w.windowTitle(), S("Relatório de Processos"));
        QStringList itens;
        for (int i = 0; i < w.cbLocalizacao->count(); ++i)
            itens << w.cbLocalizacao->itemText(i);
        // Comparing the whole list checks sorting, removal of duplicates and the campus filter at
        // once.
        QCOMPARE(itens, locais);
        QCOMPARE(w.cbLocalizacao->currentIndex(), 0);
        w.cbLocalizacao->setCurrentIndex(itens.indexOf(local));
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const RenderedDocument doc = ultimo();
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        const QStringList textos = doc.texts();
        QVERIFY(textos.contains(S("RELATÓRIO DE PROCESSOS")));
        QVERIFY(!textos.contains(S("MINISTÉRIO DA EDUCAÇÃO")));
        // Each printed line: servant | process | box | subject.
        QStringList impresso;
        for (const Page &p : doc.pages) {
            const QList<TextItem> itens = emOrdem(p);
            QString atual;
            // No item has its top at -1, so the first one after the captions always starts a line.
            // All three variables begin afresh on each page, where the captions must be passed
            // again.
            double topo = -1;
            bool corpo = false;
            for (const TextItem &t : itens) {
                // The rows follow the last caption.
                if (!corpo) {
                    // The caption turns the flag on but is itself skipped by the continue, so the
                    // lines start with the item after it.
                    corpo = t.text == S("ASSUNTO");
                    continue;
                }
                // A change of top closes the line gathered so far and starts another. Items with
                // the same top are joined from left to right, as in "ANA LIMA | 23000.000001/2019
                // | CX-02 | AVERBAÇÃO DE TEMPO".
                if (qAbs(t.rect.top() - topo) > 0.01) {
                    if (!atual.isEmpty())
                        impresso << atual;
                    atual = t.text;
                    topo = t.rect.top();
                } else {
                    atual += S(" | ") + t.text;
                }
            }
            // No change of top follows the last line of a page, so it has to be added here.
            if (!atual.isEmpty())
                impresso << atual;
        }
        // The LEFT JOIN keeps a process without a type, such as CARLA DIAS's. An inner join would
        // drop it from the expected rows.
        QString sql = S("SELECT u.NOME, p.NUMPROCESSO, p.LOCALIZACAO, upper(t.DESCRICAO) FROM "
                        "RECH_PROCESSOSSERVIDORES p JOIN ZENT_USUARIOS u ON u.CODUSUARIO = p.CODSERVIDOR "
                        "JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = p.CODSERVIDOR "
                        "LEFT JOIN ZENT_TIPOPROCESSOS t ON t.CODTIPOPROCESSO = p.CODTIPOPROCESSO "
                        "WHERE p.LOCALIZACAO = '%1'").arg(local);
        if (perfil != S("A"))
            sql += S(" AND s.CODUNIDADE = %1").arg(unidade);
        QStringList conta;
        // An absent subject prints no text, while the query still leaves its separator. Cutting
        // three characters turns "CARLA DIAS | 23000.000003/2018 | CX-02 | " into the line as
        // printed.
        for (QString l : consulta(sql + S(" ORDER BY u.NOME, p.NUMPROCESSO")))
            conta << (l.endsWith(S(" | ")) ? l.chopped(3) : l);
        QCOMPARE(impresso, conta);
        QVERIFY(!conta.isEmpty());
        // A literal is checked as well, because a database upper() that left accented letters
        // alone would give the same wrong text in the expected rows.
        if (perfil == S("A") && local == S("CX-02"))
            QVERIFY(textos.contains(S("LICENÇA CAPACITAÇÃO")));
    }

    // The location's processes were moved after the window opened: nothing found.
    void processesNothingFound()
    {
        // The row must exist while the window is built, or the location wouldn't be in its list.
        // It is deleted just before printing, so the query on the click finds nothing.
        rhtest::exec(S("INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR, NUMPROCESSO, LOCALIZACAO) VALUES "
                       "(7001, '1', 'ZZ-99')"));
        TFormRelProcessos w;
        w.cbLocalizacao->setCurrentIndex(w.cbLocalizacao->findText(S("ZZ-99")));
        QVERIFY(w.cbLocalizacao->currentIndex() >= 0);
        rhtest::exec(S("DELETE FROM RECH_PROCESSOSSERVIDORES WHERE LOCALIZACAO = 'ZZ-99'"));
        w.btnImprimir->click();
        QCOMPARE(dialogos->mensagens.size(), 1);
        QCOMPARE(dialogos->ultimaMensagem(), S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES"));
        // The message replaces the preview; an empty document must not follow it.
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    // Typed and chosen values travel as parameters: a location holding a quote
    // and SQL is just a location.
    void locationIsAParameter()
    {
        // The doubled quote is SQL's way of writing one, so the stored location is X'OR.
        rhtest::exec(S("INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR, NUMPROCESSO, LOCALIZACAO) VALUES "
                       "(7002, '2', 'X''OR')"));
        TFormRelProcessos w;
        w.cbLocalizacao->setCurrentIndex(w.cbLocalizacao->findText(S("X'OR")));
        w.btnImprimir->click();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        // Finding the text shows the row was matched by its exact value. ANA LIMA's absence shows
        // the condition didn't widen to other locations.
        QVERIFY(ultimo().texts().contains(S("X'OR")));
        QVERIFY(!ultimo().texts().contains(S("ANA LIMA")));
        rhtest::exec(S("DELETE FROM RECH_PROCESSOSSERVIDORES WHERE LOCALIZACAO = 'X''OR'"));
    }
};

RH_TEST(TstLotacoes)

// Every layout over values as long as their columns allow: sized to them, with
// nothing cut and nothing printed over anything.
class TstLotacoesTransbordo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;

    // Opens a fresh cursor for each rendering and closes it on return. Measuring reads the same
    // SQL through a cursor of its own, so neither pass depends on where the other stopped.
    RenderedDocument renderiza(const Report &r, const QString &sql)
    {
        SqlCursorSource linhas(rhtest::database(), sql);
        return r.render(linhas);
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // With profile A and campus 73 set, this class doesn't depend on the session the other
        // class left behind.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 73;
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA, ENDERECO) "
                       "VALUES (73, 'CAMPUS AVANÇADO DE SÃO JOÃO DA BOA VISTA DO NORTE', 'SJBVN', "
                       "'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO PROFISSIONAL E TECNOLÓGICA', "
                       "'AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA, 1500')"));
        // Opened only after the campus is inserted, so its long name and address are there for the
        // layouts that print them.
        dm->abreUnidadeSEDE(73);
        // Sectors with the longest names and extensions their columns hold.
        rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, SITUACAO, PERTENCE, CODUNIDADE, RAMAL, SALA) "
                       "SELECT 900 + i, left('COORDENAÇÃO GERAL DE ASSISTÊNCIA ESTUDANTIL E APOIO PEDAGÓGICO AO "
                       "DISCENTE ' || i, 70), 'ATIVO', 'SIM', 73, '(62) 3227-2700 R', 'BLOCO B SALA 210' "
                       "FROM generate_series(1, 6) i"));
        // Servants whose every printed value is as long as its column allows, in wide letters.
        rhtest::exec(S(
            "INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, CPF, IDENTIDADE, ORGAOEMISSOR, ENDERECO, BAIRRO, "
            "CIDADE, ESTADO, CEP, FONERES, EMAIL, EMAIL_ALTERNATIVO, CATEGORIA, SEXO, DTNASC) "
            "SELECT 7100 + i, 2900000 + i, left('MAXIMILIANO WAGNER DE ALBUQUERQUE MONTEIRO ' || i, 40), "
            "'99999999999', '9999999999999999', 'SSP/MG-DETRAN-W', "
            "left('AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA, QUADRA 120, LOTE 45, APARTAMENTO 1203, BLOCO "
            "WM ' || i, 100), left('JARDIM DAS MANGUEIRAS MARAVILHOSAS DO WESTE ' || i, 40), "
            "left('SÃO JOÃO DA BOA VISTA DO MONTE WAGNER ' || i, 30), 'MG', '74000-000', '(62) 99999-9999', "
            "left('maximiliano.wagner.albuquerque' || i || '@varcena.edu.br', 40), "
            "left('maximiliano.w.albuquerque.monteiro' || i || '@gmail.com', 40), 'S', 'M', '1970-01-01' "
            "FROM generate_series(1, 90) i"));
        // Codes 7101 to 7190 match the users above, one servant for each.
        rhtest::exec(S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO, CATEGSERVIDOR, "
                       "CARGAHORARIA) SELECT 7100 + i, 'A', 73, '2001-01-01', 'C', 40 FROM generate_series(1, 90) i"));
        // i % 6 runs from 0 to 5, so sectors 901 to 906 get 15 servants each: i = 6 goes to 901
        // and i = 7 to 902. DATAFINAL is left out and stays NULL, which makes every assignment
        // current.
        rhtest::exec(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO, NRPORTARIA) "
                       "SELECT 7100 + i, 901 + i % 6, '2020-12-31', 'A', '9999/2020W' FROM generate_series(1, 90) i"));
        rhtest::exec(S("INSERT INTO ZENT_TIPOPROCESSOS (CODTIPOPROCESSO, DESCRICAO) VALUES "
                       "(69, 'RECONHECIMENTO DE SABERES E WW')"));
        // All 90 processes share one location, so a single list is long and every row is wide.
        rhtest::exec(S("INSERT INTO RECH_PROCESSOSSERVIDORES (CODSERVIDOR, NUMPROCESSO, CODTIPOPROCESSO, LOCALIZACAO) "
                       "SELECT 7100 + i, '23000.999999/2020-99', 69, 'WWWWW' FROM generate_series(1, 90) i"));
    }
    void cleanupTestCase() { dm.reset(); }

    // The widths always fill the page; columns get their full need when the page
    // has room, a short column stays on one line while long ones wrap.
    void columnWidths_data()
    {
        QTest::addColumn<QString>("regime");
        QTest::newRow("room to spare") << S("natural");
        QTest::newRow("values printed smaller") << S("menor");
        QTest::newRow("long values wrap") << S("quebra");
    }
    void columnWidths()
    {
        QFETCH(QString, regime);
        colunaslista::Medidas m;
        const QString nome = S("MAXIMILIANO WAGNER DE ALBUQUERQUE MONTEIRO"), fone = S("(62) 99999-9999");
        // Medidas is filled by hand with one value per field, so the needs worked out below are
        // exactly those the width calculation starts from.
        m.mede(S("NOME"), nome);
        m.mede(S("UF"), S("MG"));
        m.mede(S("FONE"), fone);
        // NOME is the elastic column, the one that takes the spare width. UF and TELEFONE stay at
        // their defaults.
        const QList<colunaslista::Coluna> c{{S("NOME"), S("NOME"), {}, 0, true},
                                            {S("UF"), S("UF"), {}},
                                            {S("TELEFONE"), S("FONE"), {}}};
        const colunaslista::Estilo e;
        // Works out what a value needs at a given size: its measured width plus the padding on
        // both sides. Leaving out the padding would make every bound below too low.
        auto precisa = [&](const QString &t, double pt) {
            Font f = e.detalhe;
            f.pointSize = pt;
            return textWidthMm(t, f) + 2 * e.folga;
        };
        // A column must hold its caption as well as its value, so the wider of the two counts. The
        // caption matters here because the value is only two letters.
        const double uf = std::max(textWidthMm(S("UF"), e.cabecalho) + 2 * e.folga, precisa(S("MG"), 7));
        const double foneCap = textWidthMm(S("TELEFONE"), e.cabecalho) + 2 * e.folga;
        const double natural = precisa(nome, e.detalhe.pointSize) + uf + std::max(foneCap, precisa(fone, 7));
        // The least width at which all values still fit on one line, with the text at its smallest
        // permitted size and the captions unchanged.
        const double piso = precisa(nome, e.pisoDetalhe) + uf + std::max(foneCap, precisa(fone, e.pisoDetalhe));
        // Each regime gets a page derived from the measured needs, so the test holds whatever
        // fonts are installed. If natural were 120 mm and piso 100 mm, the pages would be 170, 110
        // and 75 mm.
        const double pagina = regime == S("natural") ? natural + 50 : regime == S("menor") ? (natural + piso) / 2
                                                                                             : piso * 0.75;
        const QList<double> w = colunaslista::larguras(c, m, pagina, e);
        QCOMPARE(w.size(), 3);
        // Holds in every regime: the widths neither leave a gap nor run past the edge, with 0.01
        // mm allowed for rounding.
        QVERIFY(qAbs(w[0] + w[1] + w[2] - pagina) < 0.01);
        if (regime == S("natural")) {
            // With 50 mm to spare, both long columns get their full need. The next check expects
            // nearly all of the surplus in the name, allowing half a millimetre for rounding.
            QVERIFY(w[0] >= precisa(nome, 7) && w[2] >= precisa(fone, 7));
            // What is spared goes to the elastic column.
            QVERIFY(w[0] >= precisa(nome, 7) + 49.5);
        } else if (regime == S("menor")) {
            // Between the two limits the name gets less than at full size but at least what the
            // smallest size needs, so it shrinks and doesn't wrap.
            QVERIFY(w[0] < precisa(nome, 7) && w[0] >= precisa(nome, e.pisoDetalhe));
        } else {
            // The name wraps; the telephone keeps to one line.
            QVERIFY(w[0] < precisa(nome, e.pisoDetalhe));
            // The telephone stays whole at the smallest size although the page is a quarter
            // narrower than the total need, so the shortage falls on the name.
            QVERIFY(w[2] >= precisa(fone, e.pisoDetalhe));
        }
        // Captions keep their size until values wrap.
        if (regime != S("quebra"))
            QVERIFY(w[1] >= textWidthMm(S("UF"), e.cabecalho) + 2 * e.folga);
    }

    void assignmentModels_data()
    {
        QTest::addColumn<int>("modelo");
        for (int m = 0; m < lotacoes::quantidadeModelos; ++m)
            QTest::newRow(qPrintable(lotacoes::nomeModelo(lotacoes::Modelo(m)))) << m;
    }
    void assignmentModels()
    {
        QFETCH(int, modelo);
        const auto m = lotacoes::Modelo(modelo);
        const QString sql = lotacoes::sql(false, false);
        colunaslista::Medidas medidas;
        {
            // The inner block ends the measuring cursor before rendering opens its own on the same
            // SQL. The measures must come from the very rows to be printed, or the columns would
            // be sized for other values.
            SqlCursorSource l(rhtest::database(), sql);
            medidas = lotacoes::mede(l, m);
        }
        const RenderedDocument doc = renderiza(lotacoes::relatorio(m, medidas), sql);
        // Written before the checks, so the PDF of a failing layout is there to look at.
        guardaPdf(doc, S("lotacoes ") + lotacoes::nomeModelo(m));
        // Ninety wide rows must pass one page, otherwise the checks on page breaks would test
        // nothing.
        QVERIFY(doc.pageCount() > 1);
        QVERIFY2(doc.overflows.isEmpty() && problemas(doc).isEmpty(), qPrintable(problemas(doc)));
        // Every value printed whole: on one line, or wrapped into lines that read
        // as the value again.
        const QString impresso = u' ' + doc.texts().join(u' ') + u' ';
        // Texts are joined with blanks, so a value wrapped as "A B" and "C" reads "A B C" again.
        // The blanks around it stop a short value from being found inside a longer word.
        for (const QString &c : lotacoes::camposImpressos(m)) {
            if (c.startsWith(S("DT")) || c.startsWith(S("DATA")))
                continue; // dates print in their own format
            // The condition keeps to servants 7101 to 7190, whose rows this class inserted, even
            // if others are in the database.
            const QStringList valores = consulta(S("SELECT DISTINCT %1 FROM RECH_VW_LOTACOES WHERE %1 IS NOT NULL "
                                                   "AND CODSERVIDOR > 7100").arg(c));
            QVERIFY(!valores.isEmpty());
            for (const QString &v : valores)
                QVERIFY2(impresso.contains(u' ' + v + u' '), qPrintable(c + S(": ") + v));
        }
        // A group moves whole to the next page rather than split.
        for (const Page &p : doc.pages)
            QVERIFY(p.texts().contains(S("SETOR:")));
    }

    // Without measured rows the columns are sized for typical values; long ones
    // are printed smaller or wrapped, never cut.
    void assignmentModelsUnmeasured()
    {
        // relatorio is called without measures here. The rows are the same long ones, so the
        // default widths have to cope with values they weren't sized for.
        for (int m = 0; m < lotacoes::quantidadeModelos; ++m) {
            const RenderedDocument doc = renderiza(lotacoes::relatorio(lotacoes::Modelo(m)), lotacoes::sql(false, false));
            QVERIFY2(doc.overflows.isEmpty() && problemas(doc).isEmpty(), qPrintable(problemas(doc)));
        }
    }

    void processesList()
    {
        // The query is run as plain text with nothing bound, so the placeholder is replaced by a
        // quoted literal before both measuring and rendering.
        const QString sql = processos::sql(false).replace(S(":LOCALIZACAO"), S("'WWWWW'"));
        colunaslista::Medidas medidas;
        {
            SqlCursorSource l(rhtest::database(), sql);
            medidas = processos::mede(l);
        }
        const RenderedDocument doc = renderiza(processos::relatorio(medidas), sql);
        guardaPdf(doc, S("processos"));
        QVERIFY2(doc.overflows.isEmpty() && problemas(doc).isEmpty(), qPrintable(problemas(doc)));
        QVERIFY(doc.texts().contains(S("RECONHECIMENTO DE SABERES E WW")));
    }

    // The landscape servant lists sized to the same long values.
    void servantLists_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("quebra");
        for (int t = 0; t < listas::quantidadeTiposGeral; ++t)
            QTest::newRow(qPrintable(listas::nomeTipoGeral(listas::TipoGeral(t)))) << t << false;
        // Type 1 is run a second time with the break by unit, which changes both the layout and
        // the order of the rows.
        QTest::newRow("Relação Completa, por unidade") << 1 << true;
    }
    void servantLists()
    {
        QFETCH(int, tipo);
        QFETCH(bool, quebra);
        const auto t = listas::TipoGeral(tipo);
        const listas::TextosFiltro filtro{S(relatorio::TODAS_CATEGORIAS), S(relatorio::TODAS_SITUACOES), S("Ambos"),
                                          S(relatorio::TODAS_UNIDADES)};
        // With a break by unit the rows must arrive already sorted by it, because a group starts
        // where the value changes. Without a break, sorting by name is enough.
        const QString sql = S("SELECT NUMMATRIC, NOME, BAIRRO, CARGAHORARIA, CATEG, CEP, CIDADE, CPF, DTADMISSAO, "
                              "ENDERECO, EMAIL, EMAIL_ALTERNATIVO, ESTADO, FONERES, SITUACAOSERVIDOR, UNIDADE, "
                              "CLASSE, PADRAO, NIVEL FROM ZENT_VW_SERVIDORES WHERE CODUNIDADE = 73 ORDER BY %1")
                                .arg(quebra ? listas::ordemQuebraUnidade(t, false) : S("NOME"));
        colunaslista::Medidas medidas;
        {
            SqlCursorSource l(rhtest::database(), sql);
            medidas = listas::mede(l, t);
        }
        const RenderedDocument doc = renderiza(listas::relatorioGeral(t, quebra, filtro, medidas), sql);
        // The data tag goes into the file name, so the two runs of type 1 don't overwrite each
        // other's PDF.
        guardaPdf(doc, S("servidores ") + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY2(doc.overflows.isEmpty() && problemas(doc).isEmpty(), qPrintable(problemas(doc)));
        const QStringList textos = doc.texts();
        // Values whole: on one line, or wrapped into lines that read as the value again.
        const QString impresso = u' ' + textos.join(u' ') + u' ';
        for (const QString &v : consulta(S("SELECT DISTINCT NOME FROM ZENT_USUARIOS WHERE CODUSUARIO > 7100")))
            QVERIFY2(impresso.contains(u' ' + v + u' '), qPrintable(v));
        // Where the page has room, names and e-mails keep to one line.
        if (t == listas::TipoGeral::Email) {
            // Asking the list for the exact text is stricter than the search above: a wrapped name
            // would be split over several items and not be found. One value stands for all, since
            // they are built to the same length.
            const QString v = consulta(S("SELECT max(NOME) FROM ZENT_USUARIOS WHERE CODUSUARIO > 7100")).value(0);
            QVERIFY2(textos.contains(v), qPrintable(v));
            const QString e = consulta(S("SELECT max(EMAIL_ALTERNATIVO) FROM ZENT_USUARIOS WHERE CODUSUARIO > 7100"))
                                  .value(0);
            QVERIFY2(textos.contains(e), qPrintable(e));
        }
    }
};

RH_TEST(TstLotacoesTransbordo)
#include "tst_lotacoes.moc"
