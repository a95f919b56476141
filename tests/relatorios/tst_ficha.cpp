/*
 * Renders registration cards from rows inserted in the test database and checks the resulting
 * pages, text by text and box by box. A typical test inserts a servant, builds a TDM on that
 * database, opens a unit for the heading, selects servants through QryServidores and calls
 * renderizaFichaCadastral. The unit and the selection must both be set before rendering, because
 * the card is drawn from the state of the TDM. Values are found by their position under a caption,
 * so a check covers the placing as well as the content. The insert helpers leave existing rows
 * alone, which lets several tests share the same units and sector.
 */
#include "reports/fichacadastral.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/output.h"
#include "support/testdb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace rh;
using namespace rh::report;

namespace {

// Captions of the card, exactly as the department's form prints them.
const QStringList &legendas()
{
    // Built on the first call and returned by reference afterwards. The blanks count: "
    // NASCIMENTO" starts with one, and a test below compares it with whole texts of the page. "UF"
    // and "UF:" are two different captions.
    static const QStringList l = {
        QStringLiteral("NOME SERVIDOR"), QStringLiteral("MATRÍCULA"), QStringLiteral("DATA  ADMISSÃO NO VLM"),
        QStringLiteral("DATA ADMISSÃO SERV.PÚBLICO"), QStringLiteral("DATA DA POSSE"), QStringLiteral("CARGO"),
        QStringLiteral("C.H."), QStringLiteral("LOTACAO"), QStringLiteral("UNIDADE"), QStringLiteral("PAI"),
        QStringLiteral("MAE"), QStringLiteral("DATA DE NASCIMENTO"), QStringLiteral("NATURALIDADE"),
        QStringLiteral("UF"), QStringLiteral("ENDEREÇO"), QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"),
        QStringLiteral("CEP"), QStringLiteral("FONE"), QStringLiteral("CELULAR"), QStringLiteral("CPF"),
        QStringLiteral("ESCOLARIDADE"), QStringLiteral("ÁREA"), QStringLiteral("BANCO"), QStringLiteral("AGENCIA"),
        QStringLiteral("CONTA"), QStringLiteral("PIS/PASEP Nº"), QStringLiteral("CERTIFICADO MILITAR"),
        QStringLiteral("CSM"), QStringLiteral("CATEGORIA"), QStringLiteral("CARTEIRA DE IDENTIDADE"),
        QStringLiteral("DATA DA EXPEDIÇÃO"), QStringLiteral("ORGÃO EXPEDIDOR"), QStringLiteral("TÍTULO DE ELEITOR Nº"),
        QStringLiteral("ZONA"), QStringLiteral("SEÇÃO"), QStringLiteral("CIDADE ELEITORAL"), QStringLiteral("UF:"),
        QStringLiteral("DATA DE EMISSÃO"), QStringLiteral("ESTADO CIVIL"), QStringLiteral("NOME DO CONJUGE"),
        QStringLiteral("DATA DO CASAMENTO"), QStringLiteral("TIPO SANGUÍNEO"), QStringLiteral("SITUAÇÃO"),
        QStringLiteral("REGISTRO PROFISSIONAL"), QStringLiteral("DATA"), QStringLiteral("LOCAL"),
        QStringLiteral("PLANO DE SAÚDE"), QStringLiteral("QTD.DEPENDENTES"), QStringLiteral("EMAIL INSTITUCIONAL"),
        QStringLiteral("EMAIL ALTERNATIVO"),
        // dependents table
        QStringLiteral("NOME DO DEPENDENTE"), QStringLiteral("DATA DE"), QStringLiteral(" NASCIMENTO"),
        QStringLiteral("PAREN-"), QStringLiteral("TESCO"), QStringLiteral("IRPF"),
    };
    return l;
}

// The value printed in the box whose caption is `legenda` (first such box).
QString valorDaCaixa(const Page &p, const QString &legenda)
{
    const TextItem *t = p.findText(legenda);
    // The marker keeps a missing box apart from an empty one, which gives "". A test expecting an
    // empty value therefore fails if the caption is gone.
    if (!t)
        return QStringLiteral("<sem caixa>");
    QStringList partes;
    for (const TextItem &i : p.textItems()) {
        // A text belongs to the box if it starts under the caption, less than 6 mm below the
        // caption's top, and within its width; 0.01 absorbs rounding. For a caption from 20 to 23
        // mm down and 50 to 90 mm across, tops from just over 22.99 to below 26 and lefts from
        // 49.99 to below 90 are taken. The caption itself starts too high to count.
        if (i.rect.top() > t->rect.bottom() - 0.01 && i.rect.top() < t->rect.top() + 6 &&
            i.rect.left() >= t->rect.left() - 0.01 && i.rect.left() < t->rect.right())
            partes << i.text;
    }
    // Several texts in one box are joined by a blank in page order; a box with none gives an empty
    // string.
    return partes.join(QLatin1Char(' '));
}

void criaBase()
{
    // Safe to repeat, as rows already there are skipped. Unit 922 gets no sector: it serves the
    // test that changes the heading.
    rhtest::exec(QStringLiteral(
        "INSERT INTO ZENT_UNIDADES (CODUNIDADE, NOME, SIGLA, NOMEMINISTERIO, NOMESECRETARIA, ENDERECO, BAIRRO, CEP, "
        "CIDADE, ESTADO, TELEFONE, FAX, URL) VALUES "
        "(921, 'CÂMPUS SÃO JOSÉ DOS PINHAIS', 'Câmpus São José', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO', "
        "'AV. BRASIL, 100', 'CENTRO', '83000-000', 'SÃO JOSÉ DOS PINHAIS', 'PR', '3333-1000', '3333-1001', 'sjp.edu'), "
        "(922, 'CÂMPUS LITORAL', 'LIT', 'MINISTÉRIO DA EDUCAÇÃO', 'SECRETARIA DE EDUCAÇÃO', 'RUA DO MAR, 5', 'PRAIA', "
        "'83200-000', 'PARANAGUÁ', 'PR', '3422-0000', '3422-0001', 'lit.edu') ON CONFLICT DO NOTHING"));
    // Inserted after the units because it refers to unit 921.
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_SETORES (CODSETOR, DESCRICAO, SITUACAO, CODUNIDADE) VALUES "
                                "(9921, 'COORDENAÇÃO DE GESTÃO DE PESSOAS', 'ATIVO', 921) ON CONFLICT DO NOTHING"));
}

// A servant of campus 921 in sector 9921, with the given situation.
int criaServidor(int cod, const QString &nome, const QString &situacao)
{
    criaBase();
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NUMMATRIC, NOME, CPF, DTNASC, PAI, "
                                "MAE, EMAIL, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, CIDADENASC, ESTADONASC) VALUES "
                                "(%1, 'S', %1, '%2', '12345678901', '1980-03-04', 'PAI DE %2', 'MÃE DE %2', "
                                "'s%1@inst.edu.br', 'RUA UM', 'BATEL', 'CURITIBA', 'PR', '80420-000', 'LONDRINA', 'PR') "
                                "ON CONFLICT DO NOTHING")
                     .arg(cod)
                     .arg(nome));
    // CODSERVIDOR repeats CODUSUARIO, which ties the two rows together. A second call with another
    // situation does not change the stored one.
    rhtest::exec(QStringLiteral("INSERT INTO ZENT_SERVIDORES (CODSERVIDOR, SITUACAO, CODUNIDADE, DTADMISSAO, DTPOSSE, "
                                "SERIEMILITAR, REGMILITAR, QTD_DEPENDENTES) VALUES "
                                "(%1, '%2', 921, '2010-02-01', '2010-01-20', 'A12', 'RM-778', 0) "
                                "ON CONFLICT DO NOTHING")
                     .arg(cod)
                     .arg(situacao));
    // The condition lets a servant have one posting however often this is called; a second one
    // could change what the LOTACAO box shows.
    rhtest::exec(QStringLiteral("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) SELECT "
                                "%1, 9921, '2010-02-01', 'A' WHERE NOT EXISTS (SELECT 1 FROM RECH_LOTACOES "
                                "WHERE CODSERVIDOR = %1)")
                     .arg(cod));
    return cod;
}

void selecionaServidores(TDM &dm, const QString &filtro)
{
    // Closed before the SQL changes and opened again after it, so the rows come from the new
    // filter. The filter goes into the WHERE clause as written, and "0=1" selects nobody. Ordering
    // by name fixes the order of the cards.
    dm.QryServidores.close();
    dm.QryServidores.setSql(
        QStringLiteral("SELECT * FROM ZENT_VW_SERVIDORES WHERE %1 ORDER BY NOME").arg(filtro));
    dm.QryServidores.open();
}

} // namespace

class TstFicha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sectorIsEmptyForServantsAwayFromIt_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("lotacao");
        const QString setor = QStringLiteral("COORDENAÇÃO DE GESTÃO DE PESSOAS");
        // Situations A and T keep the sector on the card; the five others must leave the box
        // empty.
        QTest::newRow("A ativo") << QStringLiteral("A") << setor;
        QTest::newRow("T temporário") << QStringLiteral("T") << setor;
        QTest::newRow("E") << QStringLiteral("E") << QString();
        QTest::newRow("I aposentado") << QStringLiteral("I") << QString();
        QTest::newRow("7 cedido") << QStringLiteral("7") << QString();
        QTest::newRow("R exercício externo") << QStringLiteral("R") << QString();
        QTest::newRow("F") << QStringLiteral("F") << QString();
    }
    void sectorIsEmptyForServantsAwayFromIt()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, lotacao);
        // The first character of the row's name makes the code: "A ativo" gives 9500 + 65 = 9565
        // and "7 cedido" gives 9555. Each row must start with a different character, or two would
        // share a servant and the first situation stored would win.
        const int cod = 9500 + QTest::currentDataTag()[0];
        criaServidor(cod, QStringLiteral("SERVIDOR %1").arg(situacao), situacao);
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        selecionaServidores(dm, QStringLiteral("CODUSUARIO = %1").arg(cod));
        const RenderedDocument doc = renderizaFichaCadastral(dm);
        QCOMPARE(doc.pageCount(), 1);
        // The servant has a posting in sector 9921 whatever the situation, so an empty box comes
        // from the situation and not from missing data.
        QCOMPARE(valorDaCaixa(doc.pages.first(), QStringLiteral("LOTACAO")), lotacao);
        // A blank card would also have an empty LOTACAO; the name proves that the servant was
        // really selected.
        QCOMPARE(valorDaCaixa(doc.pages.first(), QStringLiteral("NOME SERVIDOR")),
                 QStringLiteral("SERVIDOR %1").arg(situacao));
    }

    void cardShowsEveryBoxOfTheServant_data()
    {
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("valor");
        QTest::newRow("nome") << QStringLiteral("NOME SERVIDOR") << QStringLiteral("MARIA DA SILVA");
        QTest::newRow("matrícula") << QStringLiteral("MATRÍCULA") << QStringLiteral("9601");
        // Stored as 2010-02-01 and printed day first.
        QTest::newRow("admissão") << QStringLiteral("DATA  ADMISSÃO NO VLM") << QStringLiteral("01/02/2010");
        QTest::newRow("posse") << QStringLiteral("DATA DA POSSE") << QStringLiteral("20/01/2010");
        // The expected text is the unit's SIGLA, "Câmpus São José", in capitals, not its longer
        // NOME.
        QTest::newRow("unidade em maiúsculas") << QStringLiteral("UNIDADE") << QStringLiteral("CÂMPUS SÃO JOSÉ");
        QTest::newRow("mãe") << QStringLiteral("MAE") << QStringLiteral("MÃE DE MARIA DA SILVA");
        QTest::newRow("nascimento") << QStringLiteral("DATA DE NASCIMENTO") << QStringLiteral("04/03/1980");
        QTest::newRow("cpf") << QStringLiteral("CPF") << QStringLiteral("12345678901");
        QTest::newRow("área do nível") << QStringLiteral("ÁREA") << QStringLiteral("ENGENHARIAS");
        // Made of SERIEMILITAR and REGMILITAR with a blank between them.
        QTest::newRow("csm") << QStringLiteral("CSM") << QStringLiteral("A12 RM-778");
        // The stored letter A is printed as a word.
        QTest::newRow("situação") << QStringLiteral("SITUAÇÃO") << QStringLiteral("ATIVO");
        QTest::newRow("email") << QStringLiteral("EMAIL INSTITUCIONAL") << QStringLiteral("s9601@inst.edu.br");
    }
    void cardShowsEveryBoxOfTheServant()
    {
        QFETCH(QString, legenda);
        QFETCH(QString, valor);
        // The test function runs once per data row, but Maria is created in the first run only:
        // the schooling inserts in criaMaria have no conflict clause and would add more rows each
        // time.
        static bool criado = false;
        if (!criado) {
            criado = true;
            criaMaria();
        }
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        selecionaServidores(dm, QStringLiteral("CODUSUARIO = 9601"));
        const RenderedDocument doc = renderizaFichaCadastral(dm);
        QCOMPARE(valorDaCaixa(doc.pages.first(), legenda), valor);
    }

    // NATURALIDADE: a Brazilian's city is the register's city code (the typed city is
    // empty for them); a foreigner's is the typed one.
    void placeOfBirth_data()
    {
        QTest::addColumn<int>("nacionalidade");
        QTest::addColumn<bool>("comCodigo");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("brasileiro nato") << 1 << true << QString() << QStringLiteral("PONTA GROSSA");
        QTest::newRow("naturalizado") << 2 << true << QString() << QStringLiteral("PONTA GROSSA");
        // Code and typed city are both present here, so this row shows which of them wins for
        // nationality 4.
        QTest::newRow("estrangeiro") << 4 << true << QStringLiteral("LISBOA") << QStringLiteral("LISBOA");
        QTest::newRow("sem código: o digitado") << 1 << false << QStringLiteral("MARINGÁ") << QStringLiteral("MARINGÁ");
    }
    void placeOfBirth()
    {
        QFETCH(int, nacionalidade);
        QFETCH(bool, comCodigo);
        QFETCH(QString, digitada);
        QFETCH(QString, esperada);
        // Same scheme as for the sectors: "brasileiro nato" starts with b, 98, and gives 9798.
        const int cod = 9700 + QTest::currentDataTag()[0];
        criaServidor(cod, QStringLiteral("NATURAL %1").arg(cod), QStringLiteral("A"));
        // Runs for each data row and adds another PONTA GROSSA; the code returned is the one used,
        // so earlier copies don't matter.
        const int cidade = rhtest::scalar(QStringLiteral("INSERT INTO GER_CIDADES (SIGLAESTADO, CIDADE) VALUES "
                                                         "('PR', 'PONTA GROSSA') RETURNING CODCIDADES")).toInt();
        // criaServidor fills CIDADENASC with LONDRINA, so it has to be overwritten. An empty typed
        // city is stored as NULL, and so is the code when comCodigo is false.
        rhtest::exec(QStringLiteral("UPDATE ZENT_USUARIOS SET NACIONALIDADE = %1, CODCIDADES = %2, CIDADENASC = %3 "
                                    "WHERE CODUSUARIO = %4")
                         .arg(nacionalidade)
                         .arg(comCodigo ? QString::number(cidade) : QStringLiteral("NULL"))
                         .arg(digitada.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + digitada + QLatin1Char('\''))
                         .arg(cod));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        selecionaServidores(dm, QStringLiteral("CODUSUARIO = %1").arg(cod));
        const RenderedDocument doc = renderizaFichaCadastral(dm);
        QCOMPARE(valorDaCaixa(doc.pages.first(), QStringLiteral("NATURALIDADE")), esperada);
        QVERIFY(doc.overflows.isEmpty());
    }

private:
    static void criaMaria()
    {
        // The servant comes first, since the update below needs the row to exist.
        criaServidor(9601, QStringLiteral("MARIA DA SILVA"), QStringLiteral("A"));
        // Schooling of two levels: the card shows the area of the servant's own level.
        const int medio = rhtest::scalar(QStringLiteral("INSERT INTO RECH_ESCOLARIDADES (DESCRICAO) VALUES ('MÉDIO') "
                                                        "RETURNING CODESCOLARIDADE")).toInt();
        const int superior = rhtest::scalar(QStringLiteral("INSERT INTO RECH_ESCOLARIDADES (DESCRICAO) VALUES "
                                                           "('SUPERIOR') RETURNING CODESCOLARIDADE")).toInt();
        rhtest::exec(QStringLiteral("UPDATE ZENT_SERVIDORES SET CODESCOLARIDADE = %1 WHERE CODSERVIDOR = 9601")
                         .arg(superior));
        // The area of the other level is listed first, so a card that simply took the first row
        // would print "TÉCNICO EM QUÍMICA" instead of the expected "ENGENHARIAS".
        rhtest::exec(QStringLiteral("INSERT INTO RECH_ESCOLARSERVIDORES (CODSERVIDOR, CODESCOLARIDADE, AREA) VALUES "
                                    "(9601, %1, 'TÉCNICO EM QUÍMICA'), (9601, %2, 'ENGENHARIAS')")
                         .arg(medio)
                         .arg(superior));
    }

private Q_SLOTS:

    void blankCardWhenTheSelectionHasNoServant()
    {
        // No servant is created here, but the heading still needs unit 921.
        criaBase();
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        selecionaServidores(dm, QStringLiteral("0=1"));
        const RenderedDocument doc = renderizaFichaCadastral(dm);
        // An empty selection still yields one page: the form with its captions and no values.
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.orientation, QPageLayout::Landscape);
        const Page &p = doc.pages.first();
        for (const QString &l : legendas())
            QVERIFY2(p.findText(l), qPrintable(l));
        // An empty string also proves that the box exists, since a missing caption would give
        // "<sem caixa>".
        for (const QString &l : {QStringLiteral("NOME SERVIDOR"), QStringLiteral("LOTACAO"), QStringLiteral("CSM")})
            QCOMPARE(valorDaCaixa(p, l), QString());
        QVERIFY(p.findText(QStringLiteral("FICHA CADASTRAL")));
        QVERIFY(p.findText(QStringLiteral("DIRETORIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS")));
        QVERIFY(p.findText(QStringLiteral("CÂMPUS SÃO JOSÉ DOS PINHAIS")));
        // Heading fonts, print date and time at the foot.
        QCOMPARE(p.findText(QStringLiteral("FICHA CADASTRAL"))->font, Font::sans(16, true));
        QCOMPARE(p.findText(QStringLiteral("DIRETORIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"))->font,
                 Font::sans(8, true));
        // Anchored at both ends, so the whole text must be date and time, as in "01/02/2010
        // 13:05:09"; a date alone does not match.
        const QRegularExpression quando(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
        // Kept in a variable because rodape points into this list and is used after the search.
        const QList<TextItem> textos = p.textItems();
        const auto rodape = std::find_if(textos.begin(), textos.end(),
                                         [&](const TextItem &t) { return quando.match(t.text).hasMatch(); });
        QVERIFY(rodape != textos.end());
        QCOMPARE(rodape->font.pointSize, 8.0);
        // Together with the next check this places the text near the lower left corner: less than
        // 10 mm from the left edge and more than 190 mm down.
        QVERIFY(rodape->rect.left() < 10);
        QVERIFY(rodape->rect.top() > 190);
        // Boxes: 54 of the card, 7 captions of the dependents table.
        int caixas = 0;
        // Page items are variants, texts and boxes among them; only the boxes are counted.
        for (const Item &i : p.items)
            caixas += std::holds_alternative<BoxItem>(i) ? 1 : 0;
        QCOMPARE(caixas, 54 + 7);
    }

    void dependentsInBirthOrderAndOneCardPerServant()
    {
        criaServidor(9701, QStringLiteral("ANA COM FILHOS"), QStringLiteral("A"));
        criaServidor(9702, QStringLiteral("BRUNO SEM FILHOS"), QStringLiteral("A"));
        // Inserted youngest first, born in 2015, 2005 and 2010, so neither insertion order nor its
        // reverse gives the expected order.
        rhtest::exec(QStringLiteral(
            "INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, CPFDEPENDENTE, DATANASCIMENTO, GRAUPARENTESCO, "
            "CIDADENASCIMENTO, ESTADONASCIMENTO, DEPIMPOSTORENDA) VALUES "
            "(9701, 'CAÇULA', '22233344455', '2015-06-30', 'FI', 'CURITIBA', 'PR', 'S'), "
            "(9701, 'PRIMOGÊNITO', '11122233344', '2005-01-10', 'FI', 'LONDRINA', 'PR', 'N'), "
            "(9701, 'DO MEIO', NULL, '2010-12-01', 'FI', 'MARINGÁ', 'PR', 'S')"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        // ANA sorts before BRUNO, which makes page 0 hers and page 1 his.
        selecionaServidores(dm, QStringLiteral("CODUSUARIO IN (9701, 9702)"));
        const RenderedDocument doc = renderizaFichaCadastral(dm);
        QCOMPARE(doc.pageCount(), 2);
        const QStringList ana = doc.pages.at(0).texts();
        const QStringList bruno = doc.pages.at(1).texts();
        QVERIFY(ana.contains(QStringLiteral("ANA COM FILHOS")));
        QVERIFY(bruno.contains(QStringLiteral("BRUNO SEM FILHOS")));
        const qsizetype a = ana.indexOf(QStringLiteral("PRIMOGÊNITO")), b = ana.indexOf(QStringLiteral("DO MEIO")),
                        c = ana.indexOf(QStringLiteral("CAÇULA"));
        // indexOf gives -1 for a missing name, and then this check or the next one fails. Lying
        // after IRPF, the last caption of the table, puts the first line behind the captions.
        QVERIFY(a > ana.indexOf(QStringLiteral("IRPF")));
        QVERIFY(a < b && b < c);
        // Each line carries the dependent's columns.
        QCOMPARE(ana.mid(a, 7), (QStringList{QStringLiteral("PRIMOGÊNITO"), QStringLiteral("11122233344"),
                                            QStringLiteral("10/01/2005"), QStringLiteral("FI"),
                                            QStringLiteral("LONDRINA"), QStringLiteral("PR"), QStringLiteral("N")}));
        // The lines sit under the captions, one under another.
        const Page &p0 = doc.pages.at(0);
        QVERIFY(p0.findText(QStringLiteral("PRIMOGÊNITO"))->rect.top() >= p0.findText(QStringLiteral("NOME DO DEPENDENTE"))->rect.bottom());
        QVERIFY(p0.findText(QStringLiteral("DO MEIO"))->rect.top() > p0.findText(QStringLiteral("PRIMOGÊNITO"))->rect.top());
        // The servant without dependents keeps the table captions and has no lines.
        for (const QString &l : {QStringLiteral("NOME DO DEPENDENTE"), QStringLiteral("DATA DE"),
                                 QStringLiteral(" NASCIMENTO"), QStringLiteral("PAREN-"), QStringLiteral("TESCO"),
                                 QStringLiteral("IRPF")})
            QVERIFY2(bruno.contains(l), qPrintable(l));
        // Guards against the previous servant's dependents being carried over to the next card.
        for (const QString &n : {QStringLiteral("PRIMOGÊNITO"), QStringLiteral("DO MEIO"), QStringLiteral("CAÇULA")})
            QVERIFY(!bruno.contains(n));
    }

    void unitIsPrintedInCapitals_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("impresso");
        // Accented letters must be raised along with the plain ones.
        QTest::newRow("acentos") << QStringLiteral("câmpus são josé") << QStringLiteral("CÂMPUS SÃO JOSÉ");
        QTest::newRow("cedilha e til") << QStringLiteral("Foz do Iguaçu - Paranaguá")
                                       << QStringLiteral("FOZ DO IGUAÇU - PARANAGUÁ");
        QTest::newRow("vazio") << QString() << QString();
    }
    void unitIsPrintedInCapitals()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, impresso);
        // A null string is passed as an invalid QVariant, the way an absent value would arrive,
        // and has to print as nothing.
        QCOMPARE(unidadeDaFicha(guardado.isNull() ? QVariant() : QVariant(guardado)), impresso);
    }

    void nextCardCarriesTheNewCampusHeading()
    {
        criaServidor(9801, QStringLiteral("CARLOS"), QStringLiteral("A"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        selecionaServidores(dm, QStringLiteral("CODUSUARIO = 9801"));
        QVERIFY(renderizaFichaCadastral(dm).texts().contains(QStringLiteral("CÂMPUS SÃO JOSÉ DOS PINHAIS")));
        // The same TDM and the same selection are rendered again; only the unit opened has
        // changed.
        dm.abreUnidadeSEDE(922);
        const QStringList t = renderizaFichaCadastral(dm).texts();
        QVERIFY(t.contains(QStringLiteral("CÂMPUS LITORAL")));
        // The address line is put together from the unit's fields: street, district, CEP, city,
        // state, telephone and fax.
        QVERIFY(t.contains(QStringLiteral("RUA DO MAR, 5 - PRAIA - CEP 83200-000 - PARANAGUÁ - PR. Fone: 3422-0000 "
                                          "Fax: 3422-0001")));
        // Whole texts are compared, so the shorter "CÂMPUS SÃO JOSÉ" of the servant's own unit,
        // still printed in the UNIDADE box, does not disturb this check.
        QVERIFY(!t.contains(QStringLiteral("CÂMPUS SÃO JOSÉ DOS PINHAIS")));
    }

    void cardPreviewsThroughTheDialogsAndReadsBackFromPdf()
    {
        // Declared before the print call, which is not given it as an argument, yet the preview
        // asked for there is recorded in its lists.
        DialogosRoteiro dialogos;
        criaServidor(9901, QStringLiteral("DÉBORA CARDOSO"), QStringLiteral("A"));
        rhtest::exec(QStringLiteral("INSERT INTO ZENT_DEPENDENTES (CODSERVIDOR, NOMEDEPENDENTE, DATANASCIMENTO) "
                                    "VALUES (9901, 'JOÃO CARDOSO', '2012-08-15')"));
        TDM dm(rhtest::database());
        dm.abreUnidadeSEDE(921);
        selecionaServidores(dm, QStringLiteral("CODUSUARIO = 9901"));
        // Neither dm nor dialogos is passed, so both must already exist, with unit and selection
        // set, when this is called.
        imprimeFichaCadastral(nullptr);
        QCOMPARE(dialogos.visualizados.size(), 1);
        QCOMPARE(dialogos.visualizadosTitulos.first(), QStringLiteral("FICHA CADASTRAL"));
        // If the QVariant held another type, value() would give an empty document, and the page
        // count below would fail.
        const RenderedDocument doc = dialogos.visualizados.first().value<RenderedDocument>();
        QCOMPARE(doc.pageCount(), 1);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ficha.pdf"));
        QString erro;
        QVERIFY2(writePdf(doc, pdf, &erro), qPrintable(erro));
        QProcess p;
        // "-layout" keeps the arrangement of the page in the text, and "-" sends it to standard
        // output. The test needs pdftotext installed.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        // The admission caption is searched without its "DATA  " part, so the check does not
        // depend on how the double blank is extracted.
        for (const QString &s :
             {QStringLiteral("FICHA CADASTRAL"), QStringLiteral("DIRETORIA DE DESENVOLVIMENTO DE RECURSOS HUMANOS"),
              QStringLiteral("CÂMPUS SÃO JOSÉ DOS PINHAIS"), QStringLiteral("DÉBORA CARDOSO"),
              QStringLiteral("COORDENAÇÃO DE GESTÃO DE PESSOAS"), QStringLiteral("CÂMPUS SÃO JOSÉ"),
              QStringLiteral("NOME DO DEPENDENTE"), QStringLiteral("JOÃO CARDOSO"), QStringLiteral("15/08/2012"),
              QStringLiteral("ADMISSÃO NO VLM"), QStringLiteral("TÍTULO DE ELEITOR Nº")})
            QVERIFY2(texto.contains(s), qPrintable(s));
        // Nothing runs off the page: every item lies inside the paper.
        const QRectF papel(QPointF(0, 0), doc.paperMm);
        // The sheet starts at 0,0 in millimetres, like the items. contains() accepts a text that
        // touches the edge and rejects one that crosses it.
        for (const TextItem &t : doc.pages.first().textItems())
            QVERIFY2(papel.contains(t.rect), qPrintable(t.text));
    }
};
RH_TEST(TstFicha)
#include "tst_ficha.moc"
