// Every printed layout laid out over the demo data: no text is cut and no two
// texts print over each other.
#include "reports/fichacadastral.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/report/measure.h"
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "reports/etiquetas.h"
#include "reports/layoutslistas.h"
#include "reports/trelfichacadastralpension.h"
#include "support/testdb.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The columns the servant-list window reads (every column its layouts print).
const char *const colunasServidores =
    "NUMMATRIC, NOME, AGENCIA, BAIRRO, BANCO, CARGAHORARIA, CATEGORIASERVIDOR, CATEG, CEP, CELULAR, CIDADE, "
    "CIDADENASC, CONTA, CONJUGE, CPF, DESCRCARGO, DTNASC, DTEMISSAO, DTADMISSAO, DTADM_SERVPUBL_FED, "
    "DATACASAMENTO, ENDERECO, EMAIL, EMAIL_ALTERNATIVO, ESCOLARIDADE, ESTADONASC, ESTADO, ESTADOCIVIL, FONERES, "
    "IDADE, IDENTIDADE, ORGAOEMISSOR, NACIONALIDADE, NOMEPAIS, NOMESETOR, MAE, PAI, PISPASEP, CERTMILITAR, "
    "TITELEITOR, DTEMISTITELEITORAL, ZONAELEITORAL, SECAOELEITORAL, DEDICEXCLUSIVA, SEXO, SITUACAO, "
    "SITUACAOSERVIDOR, TIPOSANGUINEO, UNIDADE, CLASSE, PADRAO, NIVEL";

// One line per overflow, for the failure message.
QString descreve(const RenderedDocument &doc)
{
    // Lists at most 15 overflows and then the total, so 20 of them give 15 lines and "... 20 in
    // all". Pages are stored from 0 and shown from 1.
    QStringList l;
    for (const Overflow &o : doc.overflows.mid(0, 15))
        l << QStringLiteral("page %1 at (%2, %3) needs %4 of %5 mm%6: %7")
                 .arg(o.page + 1)
                 .arg(o.rect.left(), 0, 'f', 1)
                 .arg(o.rect.top(), 0, 'f', 1)
                 .arg(o.neededMm, 0, 'f', 1)
                 .arg(o.availableMm, 0, 'f', 1)
                 .arg(o.vertical ? S(" (height)") : QString())
                 .arg(o.text);
    if (doc.overflows.size() > 15)
        l << QStringLiteral("... %1 in all").arg(doc.overflows.size());
    return l.join(u'\n');
}

// Where a text's ink lies: its measured width placed in its box as aligned.
QRectF tinta(const TextItem &t)
{
    // For rotated text the whole box is taken, as the measured width runs along the text and not
    // across the page.
    if (t.rotation != 0)
        return t.rect;
    // The width is capped at the box, so text too long for it does not count as covering its
    // neighbour; that case belongs to the overflows list.
    const double w = std::min(t.rect.width(), textWidthMm(t.text.trimmed(), t.font));
    // Left alignment is the default. For a text 20 mm wide in a box from 10 to 60 mm, x is 10 when
    // left-aligned, 40 when right-aligned and 25 when centred.
    double x = t.rect.left();
    if (t.alignment & Qt::AlignRight)
        x = t.rect.right() - w;
    else if (t.alignment & Qt::AlignHCenter)
        x = t.rect.center().x() - w / 2;
    return QRectF(x, t.rect.top(), w, t.rect.height());
}

// Pairs of texts on one page whose ink overlaps (the first few).
QStringList sobreposicoes(const RenderedDocument &doc)
{
    QStringList out;
    // Stops at ten findings; the limit is tested again in the inner loop because a single page can
    // reach it.
    for (int p = 0; p < doc.pageCount() && out.size() < 10; ++p) {
        const QList<TextItem> itens = doc.pages[p].textItems();
        QList<QRectF> r;
        for (const TextItem &t : itens)
            r << tinta(t);
        // Starting j after i visits each pair once and never compares a text with itself.
        for (qsizetype i = 0; i < itens.size(); ++i)
            for (qsizetype j = i + 1; j < itens.size(); ++j) {
                const QRectF x = r[i].intersected(r[j]);
                // Both sides of the shared area must exceed 0.05 mm, so boxes that merely touch,
                // or meet through rounding, are not reported.
                if (x.width() > 0.05 && x.height() > 0.05 && out.size() < 10)
                    out << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(itens[i].text, itens[j].text);
            }
    }
    return out;
}

// The common check of the layouts. A failed QVERIFY leaves only this helper, so the calling test
// carries on with its own lines. With conhecido given, the overflow check is expected to fail with
// that reason and the overlaps are still examined.
void semTransbordo(const RenderedDocument &doc, const char *conhecido = nullptr)
{
    // Without this a document with no pages would pass, having nothing to overflow or overlap.
    QVERIFY(doc.pageCount() > 0);
    if (conhecido)
        QEXPECT_FAIL("", conhecido, Continue);
    QVERIFY2(doc.overflows.isEmpty(), qPrintable(descreve(doc)));
    const QStringList s = sobreposicoes(doc);
    QVERIFY2(s.isEmpty(), qPrintable(s.join(u'\n')));
}

// Keeps the PDF of a layout where RHDESK_KEEP_PDF_DIR points, to look at.
void guardaPdf(const RenderedDocument &doc, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("RHDESK_KEEP_PDF_DIR");
    if (pasta.isEmpty())
        return;
    // Each run of characters other than plain letters and digits becomes one underscore, accented
    // letters included: "Relação Completa, one campus" is saved as "Rela_o_Completa_one_campus".
    QString arquivo = nome;
    arquivo.replace(QRegularExpression(S("[^A-Za-z0-9]+")), S("_"));
    QVERIFY(writePdf(doc, pasta + u'/' + arquivo + S(".pdf")));
}

} // namespace

// initTestCase seeds the database once and opens the campus whose heading is hardest to fit. The
// tests then follow one path: build a report, render it over a query, optionally keep the PDF, and
// pass the document to semTransbordo.
class TstTransbordo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // The unit opened in dm for the headings. A test that opens another one has to reopen this one
    // before it ends, as later tests share dm.
    int campus = 0;

    // Opens a new cursor for each call, so rows already read by a measuring pass are read again
    // from the start.
    RenderedDocument renderiza(const Report &r, const QString &sql)
    {
        SqlCursorSource linhas(rhtest::database(), sql);
        return r.render(linhas);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The demo data, as scripts/run seeds it.
        QProcess psql;
        // -X ignores the user's psql start-up file. ON_ERROR_STOP makes psql end with a non-zero
        // code at the first failing statement; without it a half-run script could still exit with
        // 0 and pass the check below.
        psql.start(S("psql"), {S("-X"), S("-q"), S("-v"), S("ON_ERROR_STOP=1"), S("-h"), rhtest::host(), S("-p"),
                               QString::number(rhtest::port()), S("-U"), rhtest::user(), S("-d"),
                               rhtest::databaseName(), S("-v"), S("size=300"), S("-v"), S("pwa=demoA"), S("-v"),
                               S("pwu=demoU"), S("-v"), S("pwc=demoC"), S("-v"), S("pwg=demoG"), S("-v"),
                               S("pwd=demoD"), S("-f"), rhtest::sourcePath(S("db/demo/seed.sql"))});
        // Allows up to five minutes. It also returns false if psql could not be started at all.
        QVERIFY(psql.waitForFinished(300000));
        QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
        dm = std::make_unique<TDM>(rhtest::database());
        // The campus with the longest heading lines.
        campus = rhtest::scalar(S("SELECT CODUNIDADE FROM ZENT_UNIDADES ORDER BY length(coalesce(NOME, '') || "
                                  "coalesce(ENDERECO, '')) DESC, CODUNIDADE LIMIT 1"))
                     .toInt();
        // A query without rows converts to 0, so this catches an empty table of units.
        QVERIFY(campus > 0);
        sessao().CodUnidade = campus;
        dm->abreUnidadeSEDE(campus);
        // Makes sure that the seed produced enough servants for the layouts to be tried on real
        // volumes.
        QVERIFY(rhtest::scalar(S("SELECT count(*) FROM ZENT_VW_SERVIDORES")).toInt() > 100);
    }

    // Each layout of the general list, with and without the campus break, with
    // the longest texts the window puts in the filter lines and the title.
    void generalListLayouts_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("quebra");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QStringList>("inteiros"); // columns whose every value must be printed whole
        // Indexed by the layout number, so the entries must follow the order of TipoGeral and
        // there must be one for each type.
        const QList<QStringList> campos = {
            {S("NOME"), S("UNIDADE"), S("CATEG"), S("CARGAHORARIA"), S("SITUACAOSERVIDOR"), S("ENDERECO")},
            {S("NOME"), S("UNIDADE"), S("CATEG"), S("CARGAHORARIA"), S("SITUACAOSERVIDOR"), S("ENDERECO"),
             S("BAIRRO"), S("CIDADE"), S("FONERES")},
            {S("NOME")},
            {S("NOME")},
            {S("NOME"), S("EMAIL"), S("EMAIL_ALTERNATIVO")},
            {S("NOME"), S("CARGAHORARIA")}};
        for (int t = 0; t < listas::quantidadeTiposGeral; ++t)
            for (bool quebra : {false, true}) {
                const QString nome = listas::nomeTipoGeral(listas::TipoGeral(t)) + (quebra ? S(", por unidade") : QString());
                QTest::newRow(nome.toUtf8()) << t << quebra << S(relatorio::TODAS_UNIDADES) << campos[t];
            }
        // Only the filter text changes to one campus; the statement still reads the servants of
        // every unit.
        QTest::newRow("Relação Completa, one campus") << 1 << false << S("PARANAGUÁ") << campos[1];
    }
    void generalListLayouts()
    {
        QFETCH(int, tipo);
        QFETCH(bool, quebra);
        QFETCH(QString, sigla);
        QFETCH(QStringList, inteiros);
        const listas::TextosFiltro filtro{S(relatorio::TODAS_CATEGORIAS), S(relatorio::TODAS_SITUACOES),
                                          S("Ambos"), sigla};
        // A break needs the rows of one unit together, so the order then comes from the layout's
        // own break order instead of the name alone.
        const QString ordem = quebra ? listas::ordemQuebraUnidade(listas::TipoGeral(tipo), false) : S("NOME");
        const QString sql = S("SELECT %1 FROM ZENT_VW_SERVIDORES ORDER BY %2").arg(S(colunasServidores), ordem);
        // As the window does: the columns sized for the rows found.
        SqlCursorSource medir(rhtest::database(), sql);
        const Report r = listas::relatorioGeral(listas::TipoGeral(tipo), quebra, filtro,
                                                listas::mede(medir, listas::TipoGeral(tipo)));
        const RenderedDocument doc = renderiza(r, sql);
        guardaPdf(doc, QString::fromUtf8(QTest::currentDataTag()));
        semTransbordo(doc);
        // The campus heading shows on the first page as on the others.
        const QString nome = rhtest::scalar(S("SELECT NOME FROM ZENT_UNIDADES WHERE CODUNIDADE = %1").arg(campus)).toString();
        QVERIFY(doc.pages.first().texts().contains(nome));
        QVERIFY(doc.pages.last().texts().contains(nome));
        // With the break, every page names its campus, continuation pages too.
        if (quebra)
            for (const Page &p : doc.pages)
                QVERIFY(p.texts().contains(S("Unidade:")));
        // Long values are printed whole: on one line, or wrapped into lines that
        // read as the value again.
        const QString impresso = u' ' + doc.texts().join(u' ') + u' ';
        QSqlQuery q(rhtest::database());
        QVERIFY(q.exec(S("SELECT %1 FROM ZENT_VW_SERVIDORES").arg(inteiros.join(S(", ")))));
        int vistos = 0;
        while (q.next())
            for (int c = 0; c < inteiros.size(); ++c) {
                // Column c of the query is entry c of inteiros, because the SELECT list is built
                // from that same list.
                const QString v = q.value(c).toString().trimmed();
                if (v.isEmpty())
                    continue;
                // Searching with a space on either side asks for the whole value: "40" is not
                // satisfied by "1400", nor a cut name by its beginning.
                QVERIFY2(impresso.contains(u' ' + v + u' '), qPrintable(inteiros[c] + S(": ") + v));
                ++vistos;
            }
        // Guards against a loop that passed because it had almost nothing to compare.
        QVERIFY(vistos > 300);
    }

    // Every campus's heading fits a list's page.
    void headingOfEveryCampus()
    {
        QSqlQuery q(rhtest::database());
        QVERIFY(q.exec(S("SELECT CODUNIDADE, SIGLA FROM ZENT_UNIDADES ORDER BY CODUNIDADE")));
        int vistos = 0;
        while (q.next()) {
            // The heading is taken from the unit open in dm, so it has to be switched before each
            // render.
            dm->abreUnidadeSEDE(q.value(0).toInt());
            const listas::TextosFiltro filtro{S(relatorio::PENSIONISTA), S(relatorio::TODAS_SITUACOES), S("Feminino"),
                                              q.value(1).toString()};
            // No measured widths are passed here, unlike in ageList. A campus without servants
            // must still give a page, since semTransbordo refuses an empty document.
            semTransbordo(renderiza(listas::relatorioIdade(filtro),
                                    S("SELECT NUMMATRIC, NOME, DTNASC, IDADE, SITUACAOSERVIDOR FROM ZENT_VW_SERVIDORES "
                                      "WHERE CODUNIDADE = %1 ORDER BY NOME")
                                        .arg(q.value(0).toInt())));
            ++vistos;
        }
        // Puts back the unit chosen in initTestCase for the tests that follow.
        dm->abreUnidadeSEDE(campus);
        QVERIFY(vistos > 1);
    }

    // Every label sheet over every servant: names and addresses whole, nothing over anything.
    void labelSheets_data()
    {
        QTest::addColumn<int>("folha");
        QTest::newRow("nomes") << 0;
        QTest::newRow("pastas") << 1;
        QTest::newRow("endereco 7 x 2") << 2;
        QTest::newRow("endereco 8 x 2") << 3;
        QTest::newRow("endereco 10 x 2") << 4;
        QTest::newRow("pendular Telos") << 5;
        QTest::newRow("pendular Outro") << 6;
    }
    void labelSheets()
    {
        QFETCH(int, folha);
        // The conditions are read in order. Sheets 2 to 4 become address formats 0 to 2 by
        // subtracting 2, sheet 5 takes the first pendular configuration and 6 the other, so new
        // rows in labelSheets_data must respect this numbering.
        const Report r = folha == 0   ? etiquetas::relatorioNomes()
                         : folha == 1 ? etiquetas::relatorioPastas()
                         : folha <= 4 ? etiquetas::relatorioEndereco(etiquetas::FormatoEndereco(folha - 2))
                                      : etiquetas::relatorioPendular(folha == 5 ? etiquetas::configTelos()
                                                                                : etiquetas::configOutro());
        // One statement feeds all the sheets, so it has to keep the columns of the address labels
        // even when only names are printed.
        const RenderedDocument doc = renderiza(
            r, S("SELECT NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP FROM ZENT_VW_SERVIDORES ORDER BY NOME"));
        guardaPdf(doc, S("etiquetas ") + QString::fromUtf8(QTest::currentDataTag()));
        semTransbordo(doc);
    }

    void ageList()
    {
        const listas::TextosFiltro filtro{S(relatorio::TODAS_CATEGORIAS), S(relatorio::TODAS_SITUACOES), S("Ambos"),
                                          S(relatorio::TODAS_UNIDADES)};
        const QString sql =
            S("SELECT NUMMATRIC, NOME, DTNASC, IDADE, SITUACAOSERVIDOR FROM ZENT_VW_SERVIDORES ORDER BY NOME");
        // The statement is run twice: once to size the columns for the rows found, once to print
        // them. Both must use the same text, or the widths would be fitted to other rows.
        SqlCursorSource medir(rhtest::database(), sql);
        const RenderedDocument doc = renderiza(listas::relatorioIdade(filtro, listas::medeIdade(medir)), sql);
        guardaPdf(doc, S("idade"));
        semTransbordo(doc);
    }

    void registersList_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("plural");
        QTest::newRow("cargos") << S("rech_cargos") << S("CARGOS");
        QTest::newRow("escolaridades") << S("rech_escolaridades") << S("ESCOLARIDADES");
        QTest::newRow("especializacoes") << S("rech_especializacoes") << S("ESPECIALIZACOES");
        QTest::newRow("formacoes") << S("rech_formacoes") << S("FORMACOES");
    }
    void registersList()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, plural);
        // A table name cannot be a bound parameter, so it is placed in the text. Each table listed
        // must have a descricao column.
        const RenderedDocument doc =
            renderiza(listas::relatorioCadastro(plural), S("SELECT * FROM %1 ORDER BY descricao").arg(tabela));
        guardaPdf(doc, S("cadastro ") + plural);
        semTransbordo(doc);
    }

    void financialSheet()
    {
        // Built without a measuring pass, so the layout as it stands has to hold the longest
        // values in the view.
        const RenderedDocument doc = renderiza(
            listas::relatorioFichaFinanceira(),
            S("SELECT NOME, NUMMATRIC, DTADMISSAO, FONERES, CARGAHORARIA, CATEGORIASERVIDOR FROM ZENT_VW_SERVIDORES "
              "ORDER BY NOME"));
        guardaPdf(doc, S("ficha financeira"));
        semTransbordo(doc);
    }

    // The registration card of every servant (and the blank card).
    void registrationCards_data()
    {
        // The text becomes the WHERE condition: "true" keeps every servant and "false" none, which
        // must still give a page, the blank card.
        QTest::addColumn<QString>("filtro");
        QTest::newRow("every servant") << S("true");
        QTest::newRow("blank card") << S("false");
    }
    void registrationCards()
    {
        QFETCH(QString, filtro);
        // The cards are rendered from the data module's own query, not through renderiza, so it is
        // closed, given the new statement and opened before the call.
        dm->QryServidores.close();
        dm->QryServidores.setSql(S("SELECT * FROM ZENT_VW_SERVIDORES WHERE %1 ORDER BY NOME").arg(filtro));
        dm->QryServidores.open();
        const RenderedDocument doc = renderizaFichaCadastral(*dm);
        // Closed before the checks, so that a failure in them does not leave the shared query open
        // for the next row.
        dm->QryServidores.close();
        guardaPdf(doc, S("ficha ") + QString::fromUtf8(QTest::currentDataTag()));
        semTransbordo(doc);
    }

    void pensionerSheets()
    {
        // The marital status is turned into text by the database function and returned under the
        // column's own name. COLLATE "C" sorts by byte value, so the order does not depend on the
        // database's locale.
        const RenderedDocument doc = renderiza(
            layoutFichaPensionista(),
            S("SELECT NOME, NUMMATRIC, CIDADENASC, ESTADONASC, ENDERECO, DTNASC, BAIRRO, CIDADE, ESTADO, CEP, "
              "FONERES, CELULAR, CPF, IDENTIDADE, DTEMISSAO, ORGAOEMISSOR, TITELEITOR, ZONAELEITORAL, "
              "SECAOELEITORAL, ZENT_FuncEstadoCivil(ESTADOCIVIL) AS ESTADOCIVIL, EMAIL FROM RECH_PENSIONISTAS "
              "ORDER BY NOME COLLATE \"C\""));
        guardaPdf(doc, S("ficha pensionista"));
        // The dependents grid's captions too ("DATA     NASCIM." is the widest for its column).
        QVERIFY(doc.texts().contains(S("DATA     NASCIM.")));
        semTransbordo(doc);
    }
};

RH_TEST(TstTransbordo)
#include "tst_transbordo.moc"
