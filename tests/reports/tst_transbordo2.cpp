// The schooling, workload, education and dependents reports over the longest
// values their columns hold: nothing printed cut, no text over another.
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/measure.h"
#include "platform/report/output.h"
#include "reports/trelcargahoraria.h"
#include "reports/treldepend.h"
#include "reports/trelescolaridade.h"
#include "reports/trelformacao.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// Where the ink of a text lies in its box, as aligned.
QRectF tinta(const TextItem &t)
{
    // Never wider than the box: a text that does not fit is listed among the overflows, and
    // counting its excess here would report the same fault twice. Outer spaces are trimmed as they
    // leave no ink.
    const double w = std::min(t.rect.width(), textWidthMm(t.text.trimmed(), t.font));
    const double x = t.alignment & Qt::AlignRight     ? t.rect.right() - w
                     : t.alignment & Qt::AlignHCenter ? t.rect.center().x() - w / 2
                                                      : t.rect.left();
    return {x, t.rect.top(), w, t.rect.height()};
}

// Gathers cut texts and overlapping pairs in one list; an empty list means the document passes.
// The cuts come first and the limit of 20 is applied at the end, so 25 cuts would fill the message
// and leave no room for overlaps.
QStringList problemas(const RenderedDocument &doc)
{
    QStringList out;
    for (const Overflow &o : doc.overflows)
        out << S("cut on page %1: %2 (%3 of %4 mm)").arg(o.page + 1).arg(o.text).arg(o.neededMm).arg(o.availableMm);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QList<TextItem> itens = doc.pages[p].textItems();
        for (qsizetype i = 0; i < itens.size(); ++i)
            for (qsizetype j = i + 1; j < itens.size(); ++j) {
                // The ink is compared, not the boxes, which may overlap harmlessly. The margin of
                // 0.05 mm in both directions keeps texts that only touch out of the list.
                const QRectF x = tinta(itens[i]).intersected(tinta(itens[j]));
                if (x.width() > 0.05 && x.height() > 0.05)
                    out << S("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(itens[i].text, itens[j].text);
            }
    }
    return out.mid(0, 20);
}

// M and W are among the widest letters of a proportional font, so a text made of them needs about
// as much room as its length can ask for. The space leaves one place where a layout may wrap the
// name.
const QString NOME40 = QStringLiteral("MMMMMMMMMMMMMMMMMMM WWWWWWWWWWWWWWWWWWWW");
const QString W20 = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");

} // namespace

// Drives the real report windows instead of calling the layouts directly. initTestCase adds one
// campus with long texts and forty servants, layouts opens a window, presses its print button and
// takes the document from the scripted dialogs, and cleanupTestCase removes the rows. The inserted
// keys are built on 79, and the deletes name those same keys, so a row added to the setup needs
// its delete too.
class TstTransbordo2 : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDM> dm;
    // Stands in for the user: it records the messages and the previewed documents, which layouts
    // reads back.
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Not called by any test; it only has to stay alive while they run.
    std::unique_ptr<JanelasRoteiro> janelas;

private Q_SLOTS:
    // Rows are inserted before those that carry their codes: the campus before its sector, the
    // users before the servants. The servants' names vary in length with i % 3: 16, 15 or 14
    // letters M, three digits, a space and 20 letters W make 40, 39 or 38 characters. The digits
    // keep the names distinct.
    void initTestCase()
    {
        dm = std::make_unique<TDM>(rhtest::database());
        dialogos = std::make_unique<DialogosRoteiro>();
        janelas = std::make_unique<JanelasRoteiro>();
        const QString longo = S("INSTITUTO FEDERAL DE EDUCAÇÃO CIÊNCIA E TECNOLOGIA DO ESTADO - CAMPUS AVANÇADO "
                                "DE TESTES LONGOS");
        rhtest::exec(S("INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA, ENDERECO) "
                       "VALUES (79, '%1', '%2', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO PROFISSIONAL E "
                       "TECNOLÓGICA', 'AVENIDA MUITO COMPRIDA DOS TESTES DE TRANSBORDO, 123456 - BAIRRO COMPRIDO')")
                         .arg(longo, W20));
        rhtest::exec(
            S("INSERT INTO RECH_ESCOLARIDADES (CODESCOLARIDADE, DESCRICAO, ORDEM) VALUES (79, '%1', 79)").arg(NOME40));
        rhtest::exec(S("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, IDENTSETOR, SITUACAO, CODUNIDADE) VALUES "
                       "(7901, left('%1', 70), 'WWWWWWWWWWWWWWW', 'ATIVO', 79)")
                         .arg(S("COORDENADORIA DE GESTÃO DE PESSOAS E DESENVOLVIMENTO INSTITUCIONAL LONGA")));
        // Forty servants with the longest texts, to fill a few pages.
        rhtest::exec(S("INSERT INTO ZENT_USUARIOS (CODUSUARIO, NUMMATRIC, NOME, SEXO, DTNASC, ENDERECO, COMPLEMENTO, "
                       "BAIRRO, CIDADE, ESTADO, CEP) SELECT 79000 + i, 790000000 + i, "
                       "left(repeat('M', 16 - i % 3) || lpad(i::text, 3, '0') || ' ' || repeat('W', 20), 40), 'F', "
                       "DATE '1950-01-01', "
                       "'AVENIDA DOS PIONEIROS DO NORTE, 12345', 'BLOCO B APTO 1203', 'JARDIM DAS AMÉRICAS', "
                       "'SÃO JOSÉ DOS PINHAIS', 'PR', '83000-000' FROM generate_series(1, 40) i"));
        // Each servant takes the code of a user inserted above, 79001 to 79040. The array picks go
        // round with i, so several categories and workloads turn up: i = 1 gives 'T' and 40 hours,
        // i = 4 gives 'P' and 40, i = 3 gives 'S' and 20.
        rhtest::exec(
            S("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, CATEGSERVIDOR, SITUACAO, CODUNIDADE, CODESCOLARIDADE, "
              "CARGAHORARIA, DTADMISSAO) SELECT 79000 + i, (ARRAY['P','T','C','S'])[1 + i % 4], 'A', 79, 79, "
              "(ARRAY[20, 40, 99])[1 + i % 3], DATE '2000-01-01' FROM generate_series(1, 40) i"));
        rhtest::exec(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) "
                       "SELECT 79000 + i, 7901, DATE '2000-01-01', 'A' FROM generate_series(1, 40) i"));
        // The two series multiply: 40 servants with 3 dependents each make 120 rows. Nothing uses
        // j, so the three of one servant are alike. The kinship follows i, as in i = 3 for 'SOB'
        // and i = 1 for 'UNI'.
        rhtest::exec(S("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO, DEPIMPOSTORENDA, "
                       "GRAUPARENTESCO) SELECT 79000 + i, '%1', DATE '2000-01-01' + i, 'S', "
                       "(ARRAY['SOB','UNI','ENT'])[1 + i % 3] FROM generate_series(1, 40) i, generate_series(1, 3) j")
                         .arg(NOME40));
        rhtest::exec(S("INSERT INTO GER_CIDADES (CODCIDADES, SIGLAESTADO, CIDADE) VALUES "
                       "(79001, 'RS', 'SANTANA DO LIVRAMENTO DO SUL DA FRONTEIR')"));
        rhtest::exec(S("INSERT INTO GER_IES (CODIES, NOME, SIGLA, TIPO, CODMEC) VALUES (79801, '%1', '%2', 'P', "
                       "999999999)")
                         .arg(S("UNIVERSIDADE TECNOLÓGICA FEDERAL DO ESTADO COM NOME MUITO COMPRIDO PARA OS TESTES "
                                "DE LARGURA EXTREMA"),
                              W20));
        rhtest::exec(
            S("INSERT INTO GER_AREASOCDE (CODAREAOCDE, DESCRICAO, CODIGOAREAOCDE) VALUES (79951, left('%1', 80), "
              "'WWWWWWWWWW')")
                .arg(S("ENGENHARIA ELÉTRICA, ELETRÔNICA E DA INFORMAÇÃO COM ÊNFASE EM SISTEMAS DE POTÊNCIA")));
        // Mixes the ways a row can be filled. Even servants have a registered institution and odd
        // ones a null code, though the typed name is always there; every third one has a typed
        // area beside the coded one. So i = 6 has both extras and i = 1 neither.
        rhtest::exec(
            S("INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR, CODESCOLARIDADE, CODIES, INSTITUICAO, "
              "SIGLA_INSTITUICAO, CODCIDADE, CODAREAOCDE, AREA, DT_INICIOTITULACAO, DT_TERMINOTITULACAO, "
              "DT_OBTENCAOTITULACAO, RECONHECIDO_CAPES) SELECT 79000 + i, 79, "
              "CASE WHEN i % 2 = 0 THEN 79801 END, 'ESCOLA TÉCNICA ESTADUAL DE NOME BEM COMPRIDO MESMO', '%1', "
              "79001, 79951, CASE WHEN i % 3 = 0 THEN 'ÁREA LIVRE DIGITADA COM QUARENTA LETRAS' END, "
              "DATE '2001-02-03', DATE '2004-05-06', DATE '2005-06-07', 'S' FROM generate_series(1, 40) i")
                .arg(W20));
        sessao().Perfil = S("A");
        // The windows are to run as the campus with the long texts, so this must be set before
        // layouts opens the first of them.
        sessao().CodUnidade = 79;
        dm->QryUnidadeSEDE.close();
    }
    // Deletes in the reverse sense of the setup: rows that carry a servant's code go before the
    // servants, these before the users, and the campus last, as sectors and servants refer to it.
    void cleanupTestCase()
    {
        // The other report tests of this executable count every row: leave none behind.
        for (const char *sql :
             {"DELETE FROM RECH_ESCOLARSERVIDORES WHERE CODSERVIDOR BETWEEN 79001 AND 79040",
              "DELETE FROM ZENT_DEPENDENTES WHERE CODSERVIDOR BETWEEN 79001 AND 79040",
              "DELETE FROM RECH_LOTACOES WHERE CODSERVIDOR BETWEEN 79001 AND 79040",
              "DELETE FROM ZENT_SERVIDORES WHERE CODSERVIDOR BETWEEN 79001 AND 79040",
              "DELETE FROM ZENT_USUARIOS WHERE CODUSUARIO BETWEEN 79001 AND 79040",
              "DELETE FROM ZENT_SETORES WHERE CODSETOR = 7901", "DELETE FROM GER_IES WHERE CODIES = 79801",
              "DELETE FROM GER_AREASOCDE WHERE CODAREAOCDE = 79951", "DELETE FROM GER_CIDADES WHERE CODCIDADES = 79001",
              "DELETE FROM RECH_ESCOLARIDADES WHERE CODESCOLARIDADE = 79",
              "DELETE FROM ZENT_UNIDADES WHERE CODUNIDADE = 79"})
            rhtest::exec(QString::fromLatin1(sql));
        // Taken down in the reverse of the order of creation, with dm last, after the helpers and
        // the export object.
        janelas.reset();
        dialogos.reset();
        delete &TfExport::instancia();
        dm.reset();
    }

    // The number chooses window and options in layouts: 0 to 2 the schooling report, 3 workload, 4
    // education, 5 the list of dependents and 6 to 8 their label sheets.
    void layouts_data()
    {
        QTest::addColumn<int>("relatorio");
        QTest::newRow("Escolaridades Resumido") << 0;
        QTest::newRow("Escolaridades Detalhado uma unidade") << 1;
        QTest::newRow("Escolaridades Detalhado todas") << 2;
        QTest::newRow("Carga Horaria") << 3;
        QTest::newRow("Formacao") << 4;
        QTest::newRow("Dependentes") << 5;
        QTest::newRow("Etiquetas 7x2") << 6;
        QTest::newRow("Etiquetas 8x2") << 7;
        QTest::newRow("Etiquetas 10x2") << 8;
    }
    void layouts()
    {
        QFETCH(int, relatorio);
        // Owns whichever window is made. The raw pointers e and dep only reach the buttons of the
        // concrete class and must not be deleted.
        std::unique_ptr<TMasterRelatorio> w;
        TFormRelDepend *dep = nullptr;
        if (relatorio <= 2) {
            auto *e = new TFormRelEscolaridade;
            (relatorio == 0 ? e->rbResumido : e->rbDetalhado)->setChecked(true);
            w.reset(e);
        } else if (relatorio == 3) {
            w.reset(new TFormRelCargaHoraria);
        } else if (relatorio == 4) {
            w.reset(new TFormRelRelFormacao);
        } else {
            dep = new TFormRelDepend;
            (relatorio == 5 ? dep->rbRelacao : dep->rbEtiquetas)->setChecked(true);
            // Label rows 6 to 8 become button indexes 0 to 2, so 7, the "Etiquetas 8x2" row,
            // checks the second one.
            if (relatorio > 5)
                dep->rbEtiqueta.at(relatorio - 6)->setChecked(true);
            w.reset(dep);
        }
        // Called by hand because the window is never shown here. It comes after the radio buttons
        // are set and before the list of campuses is searched.
        w->primeiraExibicao();
        // Only this row narrows the report to one campus. The combo box shows the data set itself,
        // so the record number found for campus 79 is also the index to select.
        if (relatorio == 1) {
            const auto *un = qobject_cast<const DataSet *>(w->cbUnidade->model());
            for (int r = 0; r < un->recordCount(); ++r)
                if (un->value(r, S("CODUNIDADE")).toInt() == 79)
                    w->cbUnidade->setCurrentIndex(r);
        }
        // The window reports through the shared dialogs, so previews from earlier data rows must
        // go first or the count of one below would be wrong.
        dialogos->visualizados.clear();
        w->btnImprimir->click();
        // Checked before the preview count, so that a window that refuses to print fails with its
        // own message rather than with a bare number.
        QVERIFY2(dialogos->mensagens.isEmpty(), qPrintable(dialogos->ultimaMensagem()));
        QCOMPARE(dialogos->visualizados.size(), 1);
        const RenderedDocument doc = dialogos->visualizados.last().value<RenderedDocument>();
        // The summaries fit a page; the lists and labels run over several.
        QVERIFY(doc.pageCount() > (relatorio == 0 || relatorio == 3 ? 0 : 1));
        const QString pasta = qEnvironmentVariable("RHDESK_KEEP_PDF_DIR");
        // Written before the layout is judged, so a failing report can be opened too. The row name
        // becomes the file name, "Etiquetas 7x2" giving "Etiquetas_7x2.pdf".
        if (!pasta.isEmpty()) {
            QString nome = QString::fromUtf8(QTest::currentDataTag());
            nome.replace(QRegularExpression(S("[^A-Za-z0-9]+")), S("_"));
            QVERIFY(writePdf(doc, pasta + u'/' + nome + S(".pdf")));
        }
        const QStringList p = problemas(doc);
        QVERIFY2(p.isEmpty(), qPrintable(p.join(u'\n')));
    }
};

RH_TEST(TstTransbordo2)
#include "tst_transbordo2.moc"
