// The schooling, workload, education and dependents reports, driven through
// their windows: what each prints is compared, line by line, with the same
// numbers read by a plain query.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "reports/registro.h"
#include "reports/trelcargahoraria.h"
#include "reports/treldepend.h"
#include "reports/trelescolaridade.h"
#include "reports/trelformacao.h"
#include "support/csv.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include <map>

using namespace rh;
using namespace rh::report;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The profiles confined to their own campus. init() sets "A", which is not among them.
const QStringList restritos{S("U"), S("C"), S("G"), S("D")};

// The printed lines of a document: texts at the same height of a page, left to right.
QList<QStringList> linhas(const RenderedDocument &doc)
{
    QList<QStringList> out;
    for (const Page &p : doc.pages) {
        // A new map for each page keeps equal heights on different pages apart, and its sorted
        // keys give the lines from top to bottom. Tops of 12.31 and 12.34 both round to key 123
        // and share a line, while 12.36 rounds to 124 and starts another.
        std::map<long, std::vector<TextItem>> porAltura;
        for (const TextItem &t : p.textItems())
            porAltura[std::lround(t.rect.top() * 10)].push_back(t);
        for (auto &[y, itens] : porAltura) {
            // Texts with the same left edge keep the order they have in the page, so the result
            // does not vary between runs.
            std::stable_sort(itens.begin(), itens.end(),
                             [](const TextItem &a, const TextItem &b) { return a.rect.left() < b.rect.left(); });
            QStringList l;
            for (const TextItem &t : itens)
                l << t.text;
            out << l;
        }
    }
    return out;
}

// The lines after the first one holding `marca`, without the page footers.
QList<QStringList> corpo(const RenderedDocument &doc, const QString &marca)
{
    const QList<QStringList> todas = linhas(doc);
    QList<QStringList> out;
    // Set once the marker line has been met and not cleared again. Headings repeated on a second
    // page would therefore be kept as body lines. If the marker is missing, the result is empty.
    bool dentro = false;
    for (const QStringList &l : todas) {
        if (!dentro) {
            // The marker must equal a whole text of the line, not a part of one. Its own line is
            // left out too.
            dentro = l.contains(marca);
            continue;
        }
        if (!l.contains(S("Pág.:")))
            out << l;
    }
    return out;
}

// Puts a database value in the form the reports print. A timestamp loses its time of day, and a
// NULL, dates included, becomes an empty string.
QString texto(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(S("dd/MM/yyyy"));
    return v.toString();
}

// Rows of a plain query, each row's non-empty values as text.
QList<QStringList> consulta(const QString &sql)
{
    QSqlQuery q(rhtest::database());
    // A failing query ends the whole test program with the server's message, since a helper that
    // returns a value cannot use the QTest checks.
    if (!q.exec(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    QList<QStringList> out;
    while (q.next()) {
        // A NULL column stays in its place as an empty string, so callers can address columns by
        // number, as in r[5]. Where the paper shows nothing for such a value, they drop it with
        // semVazios().
        QStringList l;
        for (int i = 0; i < q.record().count(); ++i)
            l << texto(q.value(i));
        out << l;
    }
    return out;
}

// An empty value prints no text, so a line read from the paper is shorter than the row behind it.
// Expected lines go through here to match. Null and empty strings compare equal in Qt, so both are
// removed.
QStringList semVazios(QStringList l)
{
    l.removeAll(QString());
    return l;
}

// One line of text for each row, so that a failed comparison can show the printed and the expected
// lists whole.
QString dump(const QList<QStringList> &l)
{
    QStringList t;
    for (const QStringList &x : l)
        t << x.join(S(" | "));
    return t.join(u'\n');
}

// Selects a campus by its code, -1 being the code used for all campuses. Rows of the model and
// entries of the combo box share the same index. If no row has the code, the selection stays as it
// was.
void escolheUnidade(TMasterRelatorio &w, int cod)
{
    const auto *un = qobject_cast<const DataSet *>(w.cbUnidade->model());
    // A failed check leaves just this helper: the calling test is marked as failed but carries on.
    QVERIFY(un);
    for (int r = 0; r < un->recordCount(); ++r)
        if (un->value(r, S("CODUNIDADE")).toInt() == cod)
            w.cbUnidade->setCurrentIndex(r);
}

// The dependents' names in the order printed.
QStringList nomesDependentes(const RenderedDocument &doc)
{
    // The dependents of the test data have names starting with "DEP " and a space, which keeps
    // words such as a heading beginning with DEPENDENTES out of the list.
    QStringList r;
    for (const QString &t : doc.texts())
        if (t.startsWith(S("DEP ")))
            r << t;
    return r;
}

} // namespace

// Most tests follow one path: open a report window, make the choices, press print through
// imprime(), cut the previewed document into lines and compare them with lines built from a plain
// query. The people, dependents and schooling records are inserted once and shared, so expected
// counts hold just as long as each test leaves the tables as it found them.
class TstCatalogo2 : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Collects the messages and previews that the windows would show, so the tests run without
    // anyone answering.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Holds the queue of scripts that act in place of the user when a dialog opens, and the class
    // names of the dialogs opened.
    std::unique_ptr<JanelasRoteiro> janelas;

    // Without a preview the result is an empty document, so a test that expected one fails on its
    // contents and last() is not called on an empty list.
    RenderedDocument ultimo() const
    {
        return dialogos->visualizados.isEmpty() ? RenderedDocument()
                                                : dialogos->visualizados.last().value<RenderedDocument>();
    }
    // Prints from a window and returns what was previewed.
    RenderedDocument imprime(TMasterRelatorio &w)
    {
        // Earlier previews are dropped first, so a print that produces nothing cannot hand back
        // the document of the print before.
        dialogos->visualizados.clear();
        w.btnImprimir->click();
        // Messages are merely logged here. Each caller decides whether one is an error, and they
        // are left in place for it to check.
        if (!dialogos->mensagens.isEmpty())
            qWarning("%s", qPrintable(dialogos->ultimaMensagem()));
        return ultimo();
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        // Campus abbreviations in any case: the workload report prints them in capitals.
        rhtest::exec(
            S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA) VALUES "
              "(71, 'CAMPUS ALFA', 'alfa'), (72, 'CAMPUS BETA', 'Beta'), (73, 'CAMPUS SÃO BENTO', 'São Bento')"));
        // The one sector of the test data, held by ANA alone. The other servants have no sector to
        // print, which exercises lines with a missing value.
        rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, IDENTSETOR, SITUACAO, CODUNIDADE) VALUES "
                       "(7101, 'SETOR DE PESSOAL', 'SEPES', 'ATIVO', 71)"));
        // CAIO has no district or postcode, and FABI, HANA and IVO have no address at all, so
        // blank columns occur among the people listed.
        rhtest::exec(
            S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, DTNASC, ENDERECO, BAIRRO, CIDADE, "
              "ESTADO, CEP) VALUES "
              "(7001, 71001, 'ANA ALVES', 'F', '1980-01-01', 'RUA A, 1', 'CENTRO', 'CURITIBA', 'PR', '80000-001'), "
              "(7002, 71002, 'BETO BRAGA', 'M', '1981-01-01', 'RUA B, 2', 'BATEL', 'CURITIBA', 'PR', '80000-002'), "
              "(7003, 71003, 'CAIO CRUZ', 'M', '1982-01-01', 'RUA C, 3', NULL, 'CURITIBA', 'PR', NULL), "
              "(7004, 72001, 'DORA DIAS', 'F', '1983-01-01', 'RUA D, 4', 'PORTÃO', 'PARANAGUÁ', 'PR', '83200-000'), "
              "(7005, 72002, 'EDU ELIAS', 'M', '1984-01-01', 'RUA E, 5', 'ROCIO', 'PARANAGUÁ', 'PR', '83200-001'), "
              "(7006, 72003, 'FABI FARIA', 'F', '1985-01-01', NULL, NULL, NULL, NULL, NULL), "
              "(7007, 73001, 'GUTO GOMES', 'M', '1986-01-01', 'RUA G, 7', 'CENTRO', 'SÃO BENTO', 'SC', '89280-000'), "
              "(7008, 73002, 'HANA HORTA', 'F', '1987-01-01', NULL, NULL, NULL, NULL, NULL), "
              "(7009, 73003, 'IVO IRIAS', 'M', '1988-01-01', NULL, NULL, NULL, NULL, NULL), "
              "(7010, 71004, 'JAIR JUSTO', 'M', '1960-01-01', 'RUA J, 10', 'CENTRO', 'CURITIBA', 'PR', NULL)"));
        // Levels 3 (ENSINO MÉDIO) and 8 (MESTRADO) in three campuses; JAIR is in
        // the situation every list leaves out.
        rhtest::exec(
            S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, CODESCOLARIDADE, "
              "CARGAHORARIA, DTADMISSAO) VALUES "
              "(7001, 'P', 'A', 71, 3, 40, '2001-01-01'), (7002, 'T', 'A', 71, 3, 40, '2002-01-01'), "
              "(7003, 'P', 'A', 71, 8, 99, '2003-01-01'), (7004, 'T', 'A', 72, 3, 20, '2004-01-01'), "
              "(7005, 'P', 'A', 72, 8, 40, '2005-01-01'), (7006, 'P', 'A', 72, 8, 40, '2006-01-01'), "
              "(7007, 'T', 'A', 73, 3, 40, '2007-01-01'), (7008, 'T', 'A', 73, 8, 20, '2008-01-01'), "
              "(7009, 'P', 'A', 73, 8, 99, '2009-01-01'), (7010, 'P', 'F', 71, 3, 40, '1990-01-01')"));
        rhtest::exec(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) VALUES "
                       "(7001, 7101, '2001-01-01', 'A')"));
        // ANA's dependents are inserted as March 2010, December 2012 and May 1979, so printing by
        // birth date has to move the last one to the front. DORA has three dependents, two of them
        // born between November and February, which shows whether labels repeat a holder.
        rhtest::exec(S(
            "INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO, DEPIMPOSTORENDA, "
            "GRAUPARENTESCO) VALUES "
            "(7001, 'DEP ANA MARCO', '2010-03-15', 'S', 'FIL'), (7001, 'DEP ANA DEZEMBRO', '2012-12-01', 'S', 'FIL'), "
            "(7001, 'DEP ANA MAIO', '1979-05-31', 'N', 'CON'), (7002, 'DEP BETO JANEIRO', '2015-01-20', 'S', 'FIL'), "
            "(7002, 'DEP BETO ABRIL', '1950-04-10', 'N', 'MÃE'), (7004, 'DEP DORA NOVEMBRO', '2011-11-11', 'S', "
            "'FIL'), "
            "(7004, 'DEP DORA FEVEREIRO', '2013-02-28', 'S', 'FIL'), (7004, 'DEP DORA JUNHO', '2009-06-06', 'N', "
            "'ENT'), "
            "(7005, 'DEP EDU OUTUBRO', '2020-10-10', 'N', 'NET'), (7007, 'DEP GUTO MAIO', '1955-05-01', 'N', 'SGA'), "
            "(7010, 'DEP JAIR ABRIL', '2010-04-04', 'S', 'FIL')"));
        // Education: registered and free-text institutions, CNPq, OECD and free areas.
        rhtest::exec(S("INSERT INTO GER_CIDADES (CODCIDADES, SIGLAESTADO, CIDADE) VALUES (76001, 'PR', 'LONDRINA')"));
        // The types G, E and P have a wording in the education report. Z has none and comes out as
        // the letter itself.
        rhtest::exec(
            S("INSERT INTO GER_IES (CODIES, NOME, SIGLA, TIPO, CODMEC) VALUES "
              "(7801, 'UNIVERSIDADE DO TESTE', 'UT', 'G', 12345), (7802, 'INSTITUTO DE FORA', 'IFO', 'E', NULL), "
              "(7803, 'FACULDADE XIS', 'FX', 'Z', 9), (7804, 'ESCOLA DE PÓS', 'EP', 'P', 77)"));
        rhtest::exec(
            S("INSERT INTO GER_AREASCNPQ (CODAREACNPQ, DESCRICAO, CODIGOAREA) VALUES (7901, 'COMPUTAÇÃO', 10300007)"));
        rhtest::exec(
            S("INSERT INTO GER_AREASOCDE (CODAREAOCDE, DESCRICAO, CODIGOAREAOCDE) VALUES (7951, 'ENGENHARIA', '5.2')"));
        // Record 7501 has both a registered institution and a free-text one, and 7502 both a
        // registered area and a free-text one, so the report has to choose. 7504 has an empty area
        // and 7505 none. 7506 belongs to JAIR and must not appear.
        rhtest::exec(S("INSERT INTO RECH_ESCOLARSERVIDORES (CODESCOLARSERVIDOR, CODSERVIDOR, CODESCOLARIDADE, CODIES, "
                       "INSTITUICAO, SIGLA_INSTITUICAO, CODCIDADE, CODAREACNPQ, CODAREAOCDE, AREA, DT_INICIOTITULACAO, "
                       "DT_TERMINOTITULACAO, DT_OBTENCAOTITULACAO, RECONHECIDO_CAPES) VALUES "
                       "(7501, 7001, 8, 7801, 'IGNORADO', 'IGN', 76001, 7901, NULL, NULL, '2005-03-01', '2007-02-28', "
                       "'2007-06-30', 'S'), "
                       "(7502, 7001, 3, NULL, 'COLÉGIO LIVRE', 'CL', NULL, 7901, NULL, 'ÁREA LIVRE', NULL, NULL, "
                       "'1997-12-15', 'N'), "
                       "(7503, 7003, 8, 7802, NULL, NULL, NULL, NULL, 7951, NULL, NULL, NULL, '2010-01-10', NULL), "
                       "(7504, 7004, 3, 7803, NULL, NULL, NULL, NULL, NULL, '', NULL, NULL, NULL, 'S'), "
                       "(7505, 7005, 8, 7804, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2015-05-05', 'N'), "
                       "(7506, 7010, 8, 7801, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'S')"));
    }
    void init()
    {
        janelas.reset();
        dialogos.reset();
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        // The session is shared by the whole program, and restrictedProfiles() changes it. Without
        // this reset a later test could see one campus where it expects all three.
        sessao().Perfil = S("A");
        sessao().CodUnidade = 71;
        dm->QryUnidadeSEDE.close();
    }
    void cleanupTestCase()
    {
        janelas.reset();
        dialogos.reset();
        // The export window is a shared instance that none of the pointers here owns. It is
        // deleted before the data module goes.
        delete &TfExport::instancia();
        dm.reset();
    }

    void menuEntriesOpenTheWindows_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("schooling") << S("TFormRelEscolaridade") << S("RELAÇÃO DE ESCOLARIDADES");
        QTest::newRow("workload") << S("TFormRelCargaHoraria") << S("Relatório de Carga Horária");
        QTest::newRow("education") << S("TFormRelRelFormacao") << S("Relatório de Formação de Servidores");
        QTest::newRow("dependents") << S("TFormRelDepend") << S("Relatório de Dependentes");
    }
    void menuEntriesOpenTheWindows()
    {
        QFETCH(QString, classe);
        QFETCH(QString, titulo);
        registraJanelasRelatorios();
        QVERIFY(Janelas::instancia().registrada(classe));
        // The script below writes into this local, so it must live until abre() has returned.
        QString visto;
        // Queued before the window opens, because opening a dialog takes the next script in place
        // of the user. The script reads the title, closes the window and gives the dialog's
        // result.
        janelas->roteiros.enqueue([&visto](QDialog *d) {
            visto = d->windowTitle();
            d->reject();
            return int(QDialog::Rejected);
        });
        QVERIFY(Janelas::instancia().abre(classe));
        // The class is asked for by its bare name but recorded with its namespace, hence the
        // prefix.
        QCOMPARE(janelas->abertas, QStringList{S("rh::") + classe});
        QCOMPARE(visto, titulo);
    }

    // "Resumido": one row per level and campus, a total per level, a grand total
    // equal to the servants found.
    void schoolingSummary()
    {
        TFormRelEscolaridade w;
        // The window is not shown on screen, so the work done at its first showing is asked for
        // directly.
        w.primeiraExibicao();
        QVERIFY(w.rbResumido->isChecked());
        // Picks the other order on purpose: the summary sets the choice back to "Nome", as checked
        // below.
        w.cbOrdem->setCurrentIndex(1);
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        // The comparison below depends on a single page, since corpo() would keep the headings of
        // a second one.
        QCOMPARE(doc.pageCount(), 1);
        // The order choice reads "Nome" again.
        QCOMPARE(w.cbOrdem->currentText(), S("Nome"));
        const QStringList textos = doc.texts();
        for (const QString &t : {S("RELATÓRIO DE FUNCIONÁRIOS POR ESCOLARIDADE"), S("Categoria:"), S("Situação:"),
                                 S("Sexo:"), S("Escolaridade"), S("Unidade"), S("Quantidade"), S("Pág.:"), S("Data:")})
            QVERIFY2(textos.contains(t), qPrintable(t));

        // The view is read with the same exclusion of situation F, sorted so that the rows of one
        // level stand together. The loop below relies on that to form its groups.
        const QList<QStringList> rows =
            consulta(S("SELECT ESCOLARIDADE, UNIDADE, count(*) FROM ZENT_VW_SERVIDORES_COM_PENS WHERE SITUACAO <> 'F' "
                       "GROUP BY ESCOLARIDADE, UNIDADE ORDER BY ESCOLARIDADE, UNIDADE"));
        // Two levels in three campuses. ENSINO MÉDIO has 2, 1 and 1 servants and MESTRADO 1, 2 and
        // 2, so the group totals are 4 and 5 and the grand total is 9.
        QCOMPARE(rows.size(), 6);
        QList<QStringList> esperado;
        QString nivel;
        int totalNivel = 0, total = 0;
        // Adds the total line of the level that has just ended. It must run before nivel and
        // totalNivel take on the next level, and once more after the loop for the last one. Before
        // the first level nivel is empty and nothing is added.
        auto fecha = [&] {
            if (!nivel.isEmpty())
                esperado << QStringList{S("Total do grupo: "), nivel, QString::number(totalNivel)};
        };
        for (const QStringList &r : rows) {
            if (r[0] != nivel) {
                fecha();
                nivel = r[0];
                totalNivel = 0;
                esperado << QStringList{nivel};
            }
            esperado << QStringList{r[1], r[2]};
            totalNivel += r[2].toInt();
            total += r[2].toInt();
        }
        fecha();
        esperado << QStringList{S("TOTAL GERAL"), QString::number(total)};
        const QList<QStringList> impresso = corpo(doc, S("Quantidade"));
        QVERIFY2(impresso == esperado, qPrintable(dump(impresso) + S("\n--- expected ---\n") + dump(esperado)));
        // The sum of the groups is also held against a count made without grouping, so a servant
        // lost or counted twice by the grouping would show.
        QCOMPARE(total,
                 rhtest::scalar(S("SELECT count(*) FROM ZENT_VW_SERVIDORES_COM_PENS WHERE SITUACAO <> 'F'")).toInt());
    }

    void schoolingDetailed_data()
    {
        QTest::addColumn<int>("unidade");
        QTest::addColumn<int>("ordem");
        // ordem is the index in the order list: 0 sorts by name and 1 by registration number. A
        // unidade of -1 asks for all campuses.
        QTest::newRow("one campus, by name") << 71 << 0;
        QTest::newRow("one campus, by number") << 72 << 1;
        QTest::newRow("every campus, by name") << -1 << 0;
        QTest::newRow("every campus, by number") << -1 << 1;
    }
    // "Detalhado": one campus is a plain list; every campus gives a group per
    // campus with its total. The count runs over the whole report.
    void schoolingDetailed()
    {
        QFETCH(int, unidade);
        QFETCH(int, ordem);
        TFormRelEscolaridade w;
        w.primeiraExibicao();
        w.rbDetalhado->setChecked(true);
        escolheUnidade(w, unidade);
        w.cbOrdem->setCurrentIndex(ordem);
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        QCOMPARE(w.cbOrdem->currentIndex(), ordem);
        // The same choice of order is made here for the comparison query, which is built apart
        // from the window's own statement.
        const QString porServidor = ordem == 1 ? S("NUMMATRIC") : S("NOME");
        // For campus 71 this gives " AND CODUNIDADE = 71", and for all campuses nothing.
        const QString onde = unidade == -1 ? QString() : S(" AND CODUNIDADE = %1").arg(unidade);
        // With all campuses CODUNIDADE leads the sort, so each campus forms one unbroken run of
        // rows. For a single campus the servant's own order is enough.
        const QList<QStringList> rows =
            consulta(S("SELECT NOME, CARGAHORARIA, NUMMATRIC, ESCOLARIDADE, IDENTSETOR, UNIDADE FROM "
                       "ZENT_VW_SERVIDORES_COM_PENS "
                       "WHERE SITUACAO <> 'F'%1 ORDER BY %2")
                         .arg(onde, unidade == -1 ? S("CODUNIDADE, ") + porServidor : porServidor));
        QList<QStringList> esperado;
        if (unidade != -1) {
            int n = 0;
            // In the plain list each line is the running number followed by the six columns,
            // campus included, without the blanks.
            for (const QStringList &r : rows)
                esperado << semVazios(QStringList{QString::number(++n)} + r);
            esperado << QStringList{S("TOTAL DE REGISTROS: "), QString::number(n)};
            // Here the column headings stand once, above the list, so they serve as the marker and
            // all that follows is data.
            QCOMPARE(corpo(doc, S("Nome do Servidor")), esperado);
            return;
        }
        // In the grouped list the headings are printed again under each campus, so they belong to
        // the expected body.
        const QStringList legendas{S("Nome do Servidor"), S("Reg.Trabalho"), S("Matrícula"), S("Escolaridade"),
                                   S("Lotação")};
        // n numbers the servants through the whole report, while noGrupo starts again at each
        // campus. With three active servants in each campus, the second group begins at number 4
        // and still closes with a total of 3.
        int n = 0, noGrupo = 0;
        QString campus;
        // Closes the group of the campus just finished and does nothing before the first. It reads
        // campus and noGrupo, so it is called before they change.
        auto fecha = [&] {
            if (!campus.isEmpty())
                esperado << QStringList{S("TOTAL POR UNIDADE:"), QString::number(noGrupo), S("Unidade:"), campus};
        };
        for (const QStringList &r : rows) {
            if (r[5] != campus) {
                fecha();
                campus = r[5];
                noGrupo = 0;
                esperado << QStringList{S("Unidade:"), campus} << legendas;
            }
            ++noGrupo;
            // mid(0, 5) leaves the campus off the line, because the group heading already shows
            // it.
            esperado << semVazios(QStringList{QString::number(++n)} + r.mid(0, 5));
        }
        fecha();
        esperado << QStringList{S("TOTAL DE REGISTROS: "), QString::number(n)};
        // The report title is the marker this time: the first campus heading comes before the
        // first column headings, and cutting at those would lose it.
        const QList<QStringList> impresso = corpo(doc, S("RELATÓRIO DE FUNCIONÁRIOS POR ESCOLARIDADE"));
        QVERIFY2(impresso == esperado, qPrintable(dump(impresso) + S("\n--- expected ---\n") + dump(esperado)));
    }

    // Sums per category, per campus and in all; campus names in capitals,
    // whatever their case in the database.
    void workload()
    {
        TFormRelCargaHoraria w;
        w.primeiraExibicao();
        // This report offers no choice of order: the list is hidden and has no entry selected.
        QVERIFY(w.cbOrdem->isHidden());
        QCOMPARE(w.cbOrdem->currentIndex(), -1);
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        const QStringList textos = doc.texts();
        // Compared as a whole text, including the two spaces before CARGA.
        QVERIFY(textos.contains(S("RELATÓRIO DE FUNCIONÁRIOS POR  CARGA HORÁRIA")));
        // The situation and sex lines, no category line.
        const QList<QStringList> todas = linhas(doc);
        // Gathers the texts above the column headings. The category caption has to be looked for
        // here alone, because "Categoria:" also opens each category group further down.
        QStringList cabecalho;
        for (const QStringList &l : todas) {
            if (l.contains(S("Quantidade")))
                break;
            cabecalho << l;
        }
        QVERIFY(cabecalho.contains(S("Situação:")) && cabecalho.contains(S("Sexo:")));
        QVERIFY(!cabecalho.contains(S("Categoria:")));
        // The names as stored must be absent from the whole document. The comparison is
        // case-sensitive, so ALFA does not count as alfa.
        for (const QString &caixa : {S("alfa"), S("Beta"), S("São Bento")})
            QVERIFY2(!textos.contains(caixa), qPrintable(caixa));

        // GROUP BY and ORDER BY refer to the columns by position: campus, category, then workload.
        // The two nested levels of groups below depend on this sort.
        const QList<QStringList> rows =
            consulta(S("SELECT UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA, count(*) FROM ZENT_VW_SERVIDORES_COM_PENS "
                       "WHERE SITUACAO <> 'F' GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
        QList<QStringList> esperado;
        QString un, cat;
        int somaUn = 0, somaCat = 0, total = 0;
        // Closes a category with its sum. An empty cat means that no category is open, and then
        // nothing is added.
        auto fechaCat = [&] {
            if (!cat.isEmpty())
                esperado << QStringList{S("Total: "), cat, QString::number(somaCat)};
        };
        // The open category is closed first, since its total is printed above that of the campus.
        auto fechaUn = [&] {
            fechaCat();
            if (!un.isEmpty())
                esperado << QStringList{S("TOTAL POR UNIDADE:"), QString::number(somaUn)};
        };
        for (const QStringList &r : rows) {
            if (r[0] != un) {
                fechaUn();
                un = r[0];
                // Marks that no category is open in the new campus. Otherwise the next row could
                // add the last category's total a second time, or print no heading when both
                // campuses meet at the same category.
                cat.clear();
                somaUn = 0;
                // A Brazilian locale converts the accented letters too, so "São Bento" becomes
                // "SÃO BENTO".
                esperado << QStringList{S("Unidade:"), QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(un)};
            }
            if (r[1] != cat) {
                fechaCat();
                cat = r[1];
                somaCat = 0;
                esperado << QStringList{S("Categoria:"), cat};
            }
            // Campus alfa has two rows for category P, 40 hours and 99, with one servant each, and
            // one row for category T. The category sums are therefore 2 and 1, and the campus
            // total is 3.
            esperado << QStringList{r[2], r[3]};
            somaCat += r[3].toInt();
            somaUn += r[3].toInt();
            total += r[3].toInt();
        }
        fechaUn();
        esperado << QStringList{S("TOTAL GERAL:"), QString::number(total)};
        const QList<QStringList> impresso = corpo(doc, S("Quantidade"));
        QVERIFY2(impresso == esperado, qPrintable(dump(impresso) + S("\n--- expected ---\n") + dump(esperado)));
        // Two names are also written out by hand, so the check does not rest solely on a list
        // whose capitals were computed.
        QVERIFY(impresso.contains(QStringList{S("Unidade:"), S("SÃO BENTO")}));
        QVERIFY(impresso.contains(QStringList{S("Unidade:"), S("ALFA")}));
    }

    // Three lines per schooling record with the computed columns: registered or
    // free-text institution, its type in words, the area rules and CAPES.
    void education()
    {
        // A registered institution wins over text typed by hand: record 7501 prints UNIVERSIDADE
        // DO TESTE, not IGNORADO. Without a registered one, as in 7502, the typed name is printed,
        // the answer to whether it is registered is "Não" and no type is shown.
        TFormRelRelFormacao w;
        w.primeiraExibicao();
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        // The captions below are matched exactly as printed, including the spaces and hyphens that
        // fall inside words.
        const QStringList textos = doc.texts();
        for (const QString &t : {S("RELATÓRIO DE FORMAÇÕES"), S("TP.INSTITUI ÇÃO CADASTR"), S("ÁREA CA-  DASTRADA?"),
                                 S("DT.OBTEN. TITULAÇ."), S("INSTITUIÇÃO CADASTRADA?")})
            QVERIFY2(textos.contains(t), qPrintable(t));
        // The workload codes come out in words: CAIO is stored with 99 and prints DEDICAÇÃO
        // EXCLUSIVA. For the area, typed text wins and gives "Não", as in ÁREA LIVRE, although the
        // code beside it is still that of the registered area. With no typed text the answer is
        // "Sim", even for DORA and EDU, who have no area. A missing CAPES mark, as in CAIO's
        // record, prints "Não".
        const QString ch40 = S("40 HORAS SEMANAIS"), de = S("DEDICAÇÃO EXCLUSIVA");
        // Name, then the level's order, then the award date; JAIR (situation F) is out.
        const QList<QStringList> esperado{
            {S("71001"), S("ANA ALVES"), S("ENSINO MÉDIO"), S("Não"), S("COLÉGIO LIVRE"), S("CL")},
            {S("Não"), S("Não"), S("ÁREA LIVRE"), S("10300007"), S("15/12/1997")},
            {S("SETOR DE PESSOAL"), S("alfa"), ch40},
            {S("71001"), S("ANA ALVES"), S("MESTRADO"), S("Sim"), S("Graduação"), S("UNIVERSIDADE DO TESTE"), S("UT")},
            {S("LONDRINA"), S("PR"), S("12345"), S("Sim"), S("Sim"), S("COMPUTAÇÃO"), S("10300007"), S("01/03/2005"),
             S("28/02/2007"), S("30/06/2007")},
            {S("SETOR DE PESSOAL"), S("alfa"), ch40},
            {S("71003"), S("CAIO CRUZ"), S("MESTRADO"), S("Sim"), S("Estrangeiro"), S("INSTITUTO DE FORA"), S("IFO")},
            {S("Não"), S("Sim"), S("ENGENHARIA"), S("5.2"), S("10/01/2010")},
            {S("alfa"), de},
            {S("72001"), S("DORA DIAS"), S("ENSINO MÉDIO"), S("Sim"), S("Z"), S("FACULDADE XIS"), S("FX")},
            {S("9"), S("Sim"), S("Sim")},
            {S("Beta"), S("20 HORAS SEMANAIS")},
            {S("72002"), S("EDU ELIAS"), S("MESTRADO"), S("Sim"), S("Pós-Graduação"), S("ESCOLA DE PÓS"), S("EP")},
            {S("77"), S("Não"), S("Sim"), S("05/05/2015")},
            {S("Beta"), ch40},
        };
        // Blank values leave no text, so the three lines of a record differ in length. Five
        // records give 15 expected lines, and the count below divides by 3 to compare them with
        // the table.
        const QList<QStringList> impresso = corpo(doc, S("DT.OBTEN. TITULAÇ."));
        QVERIFY2(impresso == esperado, qPrintable(dump(impresso)));
        // The same records as a plain query finds.
        QCOMPARE(esperado.size() / 3,
                 rhtest::scalar(S("SELECT count(*) FROM RECH_ESCOLARSERVIDORES E JOIN ZENT_VW_SERVIDORES S ON "
                                  "S.CODUSUARIO = E.CODSERVIDOR WHERE S.SITUACAO <> 'F'"))
                     .toInt());
    }

    void educationNameConditions_data()
    {
        QTest::addColumn<bool>("individual");
        QTest::newRow("range") << false;
        QTest::newRow("list of names") << true;
    }
    // The name conditions compare the servant's name, not the institution's, on
    // both pages; the admission period applies to the servant too.
    void educationNameConditions()
    {
        QFETCH(bool, individual);
        TFormRelRelFormacao w;
        w.primeiraExibicao();
        if (individual) {
            // The page of individual names has to be the current one before a name is added there.
            // The other branch leaves the window on the page it opens with, where the range is.
            w.pcNomes->setCurrentWidget(w.tsIndividual);
            w.pesquisaNomes(w.cbNome, S("CAIO CRUZ"));
            // Looking up a name merely selects it. This call puts it in the list that the report
            // uses.
            w.acrescentaNome();
        } else {
            w.pesquisaNomes(w.cbNomeDe, S("BETO BRAGA"));
            // Both ends belong to the range, so DORA herself is expected in the result.
            w.pesquisaNomes(w.cbNomeAte, S("DORA DIAS"));
        }
        // CAIO was admitted on this very day and must still appear, so the limit is inclusive.
        // DORA was admitted in 2004 and meets it as well.
        w.edAdmissaoDe->setText(S("01/01/2003"));
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const QStringList textos = doc.texts();
        QVERIFY(textos.contains(S("CAIO CRUZ")));
        // DORA is inside the range of names but not in the list of one name, which tells the two
        // kinds of condition apart.
        QCOMPARE(textos.contains(S("DORA DIAS")), !individual);
        QVERIFY(!textos.contains(S("ANA ALVES")));
        // EDU meets the admission limit, so his absence comes from the name condition alone.
        QVERIFY(!textos.contains(S("EDU ELIAS")));
    }

    void dependentsNeedAType()
    {
        TFormRelDepend w;
        w.primeiraExibicao();
        // A new window has neither the list nor the labels chosen, and the sheet formats stay
        // disabled until labels are.
        QCOMPARE(w.tipoEscolhido(), TFormRelDepend::Nenhum);
        QVERIFY(!w.rgTipoEtiqueta->isEnabled());
        QVERIFY(w.rbEtiqueta.at(1)->isChecked());
        QCOMPARE(w.cbTipoDependencia->currentIndex(), 0);
        QCOMPARE(w.cbTipoDependencia->count(), 10);
        // The trailing spaces are part of the entries' text, so they have to be matched as well.
        QCOMPARE(w.cbTipoDependencia->itemText(2), S("enteado(a)  "));
        QCOMPARE(w.cbTipoDependencia->itemText(3), S("mãe      "));
        // Print and export must refuse in the same way. The messages are cleared on each pass so
        // that exactly one is counted for each button, and the empty statement box shows that no
        // query was put together.
        for (QPushButton *b : {w.btnImprimir, w.btnExportar}) {
            dialogos->mensagens.clear();
            b->click();
            QCOMPARE(dialogos->textos(), QStringList{S("SELECIONAR O TIPO DO RELATÓRIO")});
            QVERIFY(w.memoSql->toPlainText().isEmpty());
        }
        QVERIFY(dialogos->visualizados.isEmpty());
        // Choosing labels enables the sheet formats at once, and going back to the list disables
        // them again.
        w.rbEtiquetas->setChecked(true);
        QVERIFY(w.rgTipoEtiqueta->isEnabled());
        w.rbRelacao->setChecked(true);
        QVERIFY(!w.rgTipoEtiqueta->isEnabled());
    }

    void dependents_data()
    {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("final");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("condicao"); // the same choice in plain SQL
        QTest::newRow("every month") << 0 << 0 << 0 << S("true");
        QTest::newRow("March to May") << 3 << 5 << 0 << S("MESNASC IN (3, 4, 5)");
        // A zero at either end switches the whole month condition off: 0 to 5 does not mean "up to
        // May".
        QTest::newRow("first month 0") << 0 << 5 << 0 << S("true");
        QTest::newRow("last month 0") << 3 << 0 << 0 << S("true");
        QTest::newRow("May only") << 5 << 5 << 0 << S("MESNASC = 5");
        // When the first month is greater than the last, the range runs on through the end of the
        // year.
        QTest::newRow("November to February") << 11 << 2 << 0 << S("MESNASC IN (11, 12, 1, 2)");
        // The last number is the entry in the list of kinds: 0 for all, 1 for children and 3 for
        // mothers.
        QTest::newRow("children") << 0 << 0 << 1 << S("GRAUPARENTESCO = 'FIL'");
        QTest::newRow("mothers") << 0 << 0 << 3 << S("GRAUPARENTESCO = 'MÃE'");
        QTest::newRow("children, November to February")
            << 11 << 2 << 1 << S("GRAUPARENTESCO = 'FIL' AND MESNASC IN (11, 12, 1, 2)");
    }
    // Dependents by birth month (a range may run across the year's end) and kind,
    // grouped by holder and ordered by birth date inside each.
    void dependents()
    {
        QFETCH(int, inicial);
        QFETCH(int, final);
        QFETCH(int, tipo);
        QFETCH(QString, condicao);
        TFormRelDepend w;
        w.primeiraExibicao();
        w.rbRelacao->setChecked(true);
        w.edMesInicial->setValue(inicial);
        w.edMesFinal->setValue(final);
        w.cbTipoDependencia->setCurrentIndex(tipo);
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(doc.orientation, QPageLayout::Portrait);
        // Month comparisons are between integers.
        const QString sql = w.memoSql->toPlainText();
        // Looks for a quote after MESNASC with no capital letter in between, as in MESNASC >= '3',
        // which would compare text, where '11' sorts before '2'.
        QVERIFY(!sql.contains(QRegularExpression(S("MESNASC[^A-Z]*'"))));
        // The month column must appear in the statement exactly when a month condition is
        // expected, so the cases with a zero also show that no leftover condition is sent.
        QCOMPARE(sql.contains(S("MESNASC")), condicao.contains(S("MESNASC")));
        const QList<QStringList> rows =
            consulta(S("SELECT NOME, NUMMATRIC, IDADE, NOMEDEPENDENTE, DATANASCIMENTO, DEPIMPOSTORENDA, GRAU "
                       "FROM ZENT_VW_DEPENDENTES WHERE SITUACAO <> 'F' AND %1 ORDER BY NOME, NUMMATRIC, DATANASCIMENTO")
                         .arg(condicao));
        // Two empty lists would compare equal, so each case needs at least one dependent.
        QVERIFY(!rows.isEmpty());
        QList<QStringList> esperado;
        QString titular;
        for (const QStringList &r : rows) {
            // Holders are told apart by registration number, so two people of the same name would
            // get a group each. The query sorts by name and then number to keep each holder's rows
            // together.
            if (r[1] != titular) {
                titular = r[1];
                esperado << QStringList{S("Servidor:"), r[0], S("Matrícula:"), r[1], S("Idade:"), r[2]};
            }
            // The first three columns went into the holder's heading. The rest are the dependent's
            // name, birth date, income tax mark and kind.
            esperado << r.mid(3);
        }
        const QList<QStringList> impresso = corpo(doc, S("GRAU"));
        QVERIFY2(impresso == esperado, qPrintable(dump(impresso) + S("\n--- expected ---\n") + dump(esperado)));
    }

    // A dependent born on a day the clock skipped its midnight (daylight saving
    // started) is listed with his birth date like any other.
    void dependentBornOnADaylightSavingStartDay()
    {
        rhtest::exec(S("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO, DEPIMPOSTORENDA, "
                       "GRAUPARENTESCO) VALUES (7001, 'DEP ANA OUTUBRO', '2012-10-21', 'S', 'FIL')"));
        // Deletes the extra dependent when the test ends, also when a failed check returns early.
        // Left behind, it would break the exact list of ANA's dependents in
        // dependentsByAdmission().
        struct Volta
        {
            ~Volta() { rhtest::exec(S("DELETE FROM ZENT_DEPENDENTES WHERE NOMEDEPENDENTE = 'DEP ANA OUTUBRO'")); }
        } volta;
        TFormRelDepend w;
        w.primeiraExibicao();
        w.rbRelacao->setChecked(true);
        // The same month at both ends selects October alone.
        w.edMesInicial->setValue(10);
        w.edMesFinal->setValue(10);
        const QStringList textos = imprime(w).texts();
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        const int i = textos.indexOf(S("DEP ANA OUTUBRO"));
        QVERIFY(i >= 0);
        // Looks at the name and the two texts after it, so the same date elsewhere in the document
        // would not count.
        QVERIFY2(textos.mid(i, 3).contains(S("21/10/2012")), qPrintable(textos.mid(i, 3).join(S(" | "))));
    }

    void holderLabels_data()
    {
        QTest::addColumn<int>("formato");
        QTest::addColumn<QSizeF>("papel");
        // The sizes are in millimetres: the first is US Letter and the other two are A4.
        QTest::newRow("7 x 2") << 0 << QSizeF(215.9, 279.4);
        QTest::newRow("8 x 2") << 1 << QSizeF(210, 297);
        QTest::newRow("10 x 2") << 2 << QSizeF(210, 297);
    }
    // One label per holder of the dependents found, whatever their number and
    // kind (the kind is not applied), on the sheet chosen.
    void holderLabels()
    {
        QFETCH(int, formato);
        QFETCH(QSizeF, papel);
        TFormRelDepend w;
        w.primeiraExibicao();
        w.rbEtiquetas->setChecked(true);
        w.rbEtiqueta.at(formato)->setChecked(true);
        w.cbTipoDependencia->setCurrentIndex(3); // mothers: ignored by the labels
        // Another order is chosen beforehand to show that labels set it back to "Nome".
        w.cbOrdem->setCurrentIndex(1);
        w.edMesInicial->setValue(11);
        w.edMesFinal->setValue(2);
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(w.cbOrdem->currentText(), S("Nome"));
        // Width and height may each differ by less than half a millimetre, as they are
        // floating-point values.
        QVERIFY(qAbs(doc.paperMm.width() - papel.width()) < 0.5 && qAbs(doc.paperMm.height() - papel.height()) < 0.5);
        // DISTINCT turns DORA's two dependents born in these months into one holder, which leaves
        // ANA, BETO and DORA. The one mother in the data was born in April, so applying the kind
        // would leave no labels at all.
        const QList<QStringList> titulares = consulta(
            S("SELECT DISTINCT NOME FROM ZENT_VW_DEPENDENTES WHERE SITUACAO <> 'F' AND MESNASC IN (11, 12, 1, 2) "
              "ORDER BY NOME"));
        QCOMPARE(titulares.size(), 3);
        // The names of all the people in the table, used to pick the names out of the address
        // texts. A label for someone who should not have one is therefore caught too.
        QSet<QString> pessoas;
        for (const QStringList &p : consulta(S("SELECT NOME FROM ZENT_USUARIOS")))
            pessoas.insert(p[0]);
        QStringList nomes;
        const QStringList textos = doc.texts();
        for (const QString &t : textos)
            if (pessoas.contains(t))
                nomes << t;
        QStringList esperado;
        for (const QStringList &t : titulares)
            esperado << t[0];
        // Compares order and number as well, so a label printed twice for one holder fails.
        QCOMPARE(nomes, esperado);
        // DORA's label: her address, district, city, state and postcode.
        for (const QString &t : {S("RUA D, 4"), S("PORTÃO"), S("PARANAGUÁ"), S("PR"), S("83200-000")})
            QVERIFY2(textos.contains(t), qPrintable(t));
        QVERIFY(doc.overflows.isEmpty());
    }

    // The holder's admission period applies to the dependents report.
    void dependentsByAdmission()
    {
        TFormRelDepend w;
        w.primeiraExibicao();
        w.rbRelacao->setChecked(true);
        // ANA and BETO were admitted by the end of 2003 and DORA in 2004. JAIR was admitted in
        // 1990, but his situation keeps him and his dependent out.
        w.edAdmissaoAte->setText(S("31/12/2003"));
        const RenderedDocument doc = imprime(w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        // Grouped by holder, then by birth date: ANA's run 1979, 2010, 2012 and BETO's 1950, 2015.
        QCOMPARE(nomesDependentes(doc), (QStringList{S("DEP ANA MAIO"), S("DEP ANA MARCO"), S("DEP ANA DEZEMBRO"),
                                                     S("DEP BETO ABRIL"), S("DEP BETO JANEIRO")}));
    }

    void restrictedProfiles_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("relatorio");
        // The position of a name in this list is the number that the switch in
        // restrictedProfiles() receives, so the two must keep the same order.
        const QStringList nomes{S("schooling summary"), S("schooling detailed"), S("workload"),
                                S("education"),         S("dependents"),         S("holder labels")};
        // Four profiles times six reports make 24 cases.
        for (const QString &p : restritos)
            for (int r = 0; r < nomes.size(); ++r)
                QTest::addRow("%s, profile %s", qPrintable(nomes[r]), qPrintable(p)) << p << r;
    }
    // A profile other than "A" sees its own campus only, in every one of these
    // reports, even when the shared campus list holds every campus.
    void restrictedProfiles()
    {
        QFETCH(QString, perfil);
        QFETCH(int, relatorio);
        // The profile is set before the window is built, so that both its construction and its
        // first showing run under the restriction.
        sessao().Perfil = perfil;
        sessao().CodUnidade = 72;
        std::unique_ptr<TMasterRelatorio> w;
        switch (relatorio) {
        case 0:
        case 1: {
            // The concrete type is needed to reach the option buttons. After that the common base
            // pointer takes over ownership, and the rest of the test treats the reports alike.
            auto *e = new TFormRelEscolaridade;
            (relatorio == 0 ? e->rbResumido : e->rbDetalhado)->setChecked(true);
            w.reset(e);
            break;
        }
        case 2:
            w.reset(new TFormRelCargaHoraria);
            break;
        case 3:
            w.reset(new TFormRelRelFormacao);
            break;
        default: {
            auto *d = new TFormRelDepend;
            (relatorio == 4 ? d->rbRelacao : d->rbEtiquetas)->setChecked(true);
            w.reset(d);
        }
        }
        w->primeiraExibicao();
        // Tries to reach campus 71 and then all campuses through the list. Neither choice may
        // widen what the profile sees, whether the list holds the entry or not.
        escolheUnidade(*w, 71);
        escolheUnidade(*w, -1);
        const RenderedDocument doc = imprime(*w);
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QVERIFY(doc.pageCount() > 0);
        QVERIFY(w->memoSql->toPlainText().contains(S("AND CODUNIDADE=72")));
        const QStringList textos = doc.texts();
        // Nothing of the other campuses: no servant, no dependent, no campus.
        const QList<QStringList> alheios =
            consulta(S("SELECT u.NOME FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = u.CODUSUARIO "
                       "WHERE s.CODUNIDADE <> 72 UNION ALL SELECT d.NOMEDEPENDENTE FROM ZENT_DEPENDENTES d "
                       "JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = d.CODSERVIDOR WHERE s.CODUNIDADE <> 72 "
                       "UNION ALL SELECT SIGLA FROM ZENT_UNIDADES WHERE CODUNIDADE <> 72 "
                       "UNION ALL SELECT UPPER(SIGLA) FROM ZENT_UNIDADES WHERE CODUNIDADE <> 72"));
        // Short names are listed both as stored and in capitals, because the workload report
        // prints them in capitals. Each is compared with whole texts, so a longer text that merely
        // contains one does not fail.
        for (const QStringList &a : alheios)
            QVERIFY2(!textos.contains(a[0]), qPrintable(a[0]));
        // ...and something of its own.
        QVERIFY(textos.contains(S("Beta")) || textos.contains(S("BETA")) || textos.contains(S("DORA DIAS")));
        // The rows read are the campus's only.
        for (int r = 0; r < w->Query.recordCount(); ++r) {
            // The reports read different columns, and colunaDe() is negative for one that is
            // absent, so each row is checked on those it has.
            if (w->Query.colunaDe(S("CODUNIDADE")) >= 0)
                QCOMPARE(w->Query.value(r, S("CODUNIDADE")).toInt(), 72);
            if (w->Query.colunaDe(S("UNIDADE")) >= 0)
                QCOMPARE(w->Query.value(r, S("UNIDADE")).toString(), S("Beta"));
        }
    }

    void exportHandsTheRows_data()
    {
        QTest::addColumn<int>("relatorio");
        QTest::addColumn<QString>("contagem"); // the same rows counted by a plain query
        const QString ativos = S(" WHERE SITUACAO <> 'F'");
        // A summary prints one row for each pair of level and campus, so pairs are counted, not
        // servants: 6 with this data.
        QTest::newRow("schooling summary")
            << 0 << S("SELECT count(DISTINCT (ESCOLARIDADE, UNIDADE)) FROM ZENT_VW_SERVIDORES_COM_PENS") + ativos;
        QTest::newRow("schooling detailed") << 1 << S("SELECT count(*) FROM ZENT_VW_SERVIDORES_COM_PENS") + ativos;
        // Each combination of campus, category and workload is one row. The nine active servants
        // fall into 8 of them, as EDU and FABI share one.
        QTest::newRow("workload") << 2
                                  << S("SELECT count(DISTINCT (UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA)) FROM "
                                       "ZENT_VW_SERVIDORES_COM_PENS") +
                                         ativos;
        QTest::newRow("education") << 3
                                   << S("SELECT count(*) FROM RECH_ESCOLARSERVIDORES E JOIN ZENT_VW_SERVIDORES S ON "
                                        "S.CODUSUARIO = E.CODSERVIDOR") +
                                          ativos;
        QTest::newRow("dependents") << 4 << S("SELECT count(*) FROM ZENT_VW_DEPENDENTES") + ativos;
        // Labels are counted by holder: ten dependents remain once JAIR's is left out, and they
        // belong to five people.
        QTest::newRow("holder labels") << 5 << S("SELECT count(DISTINCT NOME) FROM ZENT_VW_DEPENDENTES") + ativos;
    }
    // "Exportar" hands the rows the report would print to the export dialog.
    void exportHandsTheRows()
    {
        QFETCH(int, relatorio);
        QFETCH(QString, contagem);
        std::unique_ptr<TMasterRelatorio> w;
        switch (relatorio) {
        case 0:
        case 1: {
            // The same numbering of reports as in restrictedProfiles(), with 0 and 1 sharing a
            // window and 4 and 5 another.
            auto *e = new TFormRelEscolaridade;
            (relatorio == 0 ? e->rbResumido : e->rbDetalhado)->setChecked(true);
            w.reset(e);
            break;
        }
        case 2:
            w.reset(new TFormRelCargaHoraria);
            break;
        case 3:
            w.reset(new TFormRelRelFormacao);
            break;
        default: {
            auto *d = new TFormRelDepend;
            (relatorio == 4 ? d->rbRelacao : d->rbEtiquetas)->setChecked(true);
            w.reset(d);
        }
        }
        w->primeiraExibicao();
        // The rows are read when the export is confirmed: every field of every row
        // goes to the file.
        QTemporaryDir dir;
        // Filled in by the script when the dialog runs. If another kind of dialog opened, it would
        // stay empty and the checks below would fail.
        QString arquivo;
        // Plays the user's part in the export dialog: choose text, move all fields to the export
        // side, give a name and confirm.
        janelas->roteiros.enqueue([&](QDialog *d) {
            if (auto *e = qobject_cast<TfExport *>(d)) {
                e->rbTexto->setChecked(true);
                e->moveTodos(e->lbCampos, e->lbExportar, false);
                // The name is given without an extension, so the final path is read back from the
                // dialog once the file is written.
                e->edNome->setText(dir.filePath(S("exportado")));
                e->BtnOKClick();
                arquivo = e->arquivoGerado();
            }
            return int(QDialog::Accepted);
        });
        w->btnExportar->click();
        // One message with the full path is expected, and nothing else. The file is opened only
        // after this, so a failed export is reported by its message.
        QCOMPARE(dialogos->textos(), QStringList{S("O ARQUIVO: ") + arquivo + S(" FOI CRIADO COM SUCESSO.")});
        QCOMPARE(janelas->abertas, QStringList{S("rh::TfExport")});
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(f.readAll());
        // A byte order mark would otherwise stick to the first column name.
        if (texto.startsWith(QChar(0xfeff)))
            texto.remove(0, 1);
        const QList<QStringList> linhas = rhtest::parseCsv(texto, QLatin1Char(';'));
        QVERIFY(!linhas.isEmpty());
        // The first line holds the column names and is not a row of data.
        QCOMPARE(linhas.size() - 1, rhtest::scalar(contagem).toInt());
        // Exporting must not open a preview as well.
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    // No dependent of the kind chosen: the base's message, nothing printed.
    void nothingFound()
    {
        TFormRelDepend w;
        w.primeiraExibicao();
        w.rbRelacao->setChecked(true);
        // The test data has no dependent of this kind, so the query runs but returns no rows.
        w.cbTipoDependencia->setCurrentIndex(4); // "pai      "
        w.btnImprimir->click();
        QCOMPARE(dialogos->textos(), QStringList{S("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES")});
        QVERIFY(dialogos->visualizados.isEmpty());
    }

    // Nothing typed reaches the statement: the month range is made of whole
    // numbers and the kind of dependency of a fixed code.
    void monthConditions_data()
    {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<int>("final");
        QTest::addColumn<QString>("condicao");
        // Expected as an empty string: with no range the statement gets no month condition, not
        // one that accepts all months.
        QTest::newRow("none") << 0 << 0 << QString();
        QTest::newRow("one end") << 4 << 0 << QString();
        // The text starts with " AND" because it is appended to a WHERE clause that already has a
        // condition.
        QTest::newRow("range") << 3 << 5 << S(" AND MESNASC BETWEEN 3 AND 5");
        // The parentheses are needed because AND binds tighter than OR. Without them a row with
        // month 1 or 2 would pass whatever the conditions before it said, situation F included.
        QTest::newRow("across the year's end") << 11 << 2 << S(" AND (MESNASC >= 11 OR MESNASC <= 2)");
        // A month outside 1 to 12 drops the condition altogether; it is not brought back to 12.
        QTest::newRow("out of range") << 13 << 2 << QString();
        QTest::newRow("negative") << -1 << 2 << QString();
    }
    void monthConditions()
    {
        QFETCH(int, inicial);
        QFETCH(int, final);
        QFETCH(QString, condicao);
        // Called on the class, so the wording is checked without a window or a query.
        QCOMPARE(TFormRelDepend::condicaoMes(inicial, final), condicao);
    }
};

RH_TEST(TstCatalogo2)
#include "tst_catalogo2.moc"
