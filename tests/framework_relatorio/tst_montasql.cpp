// The statement of a report window built from the filter choices, as a table of cases.
#include "framework/relatorio/montasqlrelatorio.h"
#include "support/testdb.h"

#include <QTest>

using namespace rh;

namespace {

// Test texts carry accents, so literals are decoded explicitly as UTF-8; the source has to stay in
// that encoding for names such as "TÉCNICO ADMINISTRATIVO" to match.
QString S(const char *s) { return QString::fromUtf8(s); }

// The neutral condition at the end gives each later fragment a WHERE to extend with AND.
const QString ORIGEM = S("SELECT NUMMATRIC, NOME FROM ZENT_VW_SERVIDORES where 0=0");

// The expected statement: the view switched, each placeholder either kept (empty
// entry) or replaced, then what goes at the end.
QString esperado(const QStringList &trocas, const QString &fim)
{
    // Replacements are matched to the placeholders by position: 0 category, 1 situation, 2 sex, 3
    // campus, 4 name, 5 extra condition. So {{}, SIT} fills the situation and leaves the other
    // five comments as they are. A new placeholder in the middle would shift every expectation
    // below.
    const QStringList originais = relatorio::placeholders().split(QLatin1Char('\r'));
    QStringList partes;
    // QStringList::value() gives an empty string past the end, so a case may stop at its last
    // replacement. For the same reason an entry cannot express "replaced by nothing".
    for (int i = 0; i < originais.size(); ++i)
        partes << (trocas.value(i).isEmpty() ? originais.at(i) : trocas.value(i));
    // The end is glued on without a separator, which is why the callers' texts begin with a space.
    return S("SELECT NUMMATRIC, NOME FROM ZENT_VW_SERVIDORES_COM_PENS where 0=0\r") + partes.join(QLatin1Char('\r')) +
           fim;
}

// This text in a range bound stands for an open end, not for a name.
const QString TODOS = S("TODOS OS SERVIDORES");
// The condition expected when no situation was chosen: it fills the situation placeholder instead
// of leaving the comment there.
const QString SIT = S("AND SITUACAO <>'F'");

} // namespace

// Builds statements from filter choices and compares their exact text and parameter map; none of
// the methods runs SQL. The bulk is statement_data(), whose rows pair a filter with the whole
// expected statement, so a changed space or order of fragments fails too. The remaining tests pin
// what those rows lean on: the placeholders' order, the category letters, the view switch and the
// independence of the text from typed names.
class TstMontaSql : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The placeholders are SQL comments, so one that no filter replaces has no effect on the
    // query. The order checked here is the one esperado() indexes by.
    void placeholdersFollowTheStatement()
    {
        QCOMPARE(relatorio::comPlaceholders(S("SELECT 1 where 0=0")),
                 S("SELECT 1 where 0=0\r/* AND CATEGSERVIDOR= */\r/* AND SITUACAO= */\r/* AND SEXO= */\r"
                   "/* AND CODUNIDADE= */\r/* AND NOME LIKE */\r/* AND ALGUMA COISA */"));
    }

    // The letter depends on the whole text and not on its initial: "PROFESSOR CAIXA ESCOLAR" gives
    // C although it begins like "PROFESSOR", which gives P.
    void categoryLetters_data()
    {
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("letra");
        QTest::newRow("professor") << S("PROFESSOR") << S("P");
        QTest::newRow("technician") << S("TÉCNICO ADMINISTRATIVO") << S("T");
        QTest::newRow("school fund") << S("PROFESSOR CAIXA ESCOLAR") << S("C");
        QTest::newRow("substitute") << S("PROFESSOR SUBSTITUTO") << S("S");
        QTest::newRow("instituter") << S("INSTITUIDOR DE PENSÃO") << S("I");
        // Null and empty QStrings compare equal, so either one satisfies this row.
        QTest::newRow("typed text") << S("PROF' OR 1=1 --") << QString();
    }
    void categoryLetters()
    {
        QFETCH(QString, categoria);
        QTEST(relatorio::letraCategoria(categoria), "letra");
    }

    // One filter variable serves all rows: "f = {}" returns it to the defaults, and a block
    // without that line builds on the previous row's values. Moving or inserting a row can
    // therefore change what the following ones test.
    void statement_data()
    {
        QTest::addColumn<FiltroRelatorio>("filtro");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        FiltroRelatorio f;
        QTest::newRow("initial choices, profile A")
            << f << esperado({{}, SIT}, S(" ORDER BY NOME")) << QVariantMap();

        f = {};
        f.perfil = S("U");
        f.codUnidadeSessao = 3;
        QTest::newRow("other profile, list reads every campus: own campus")
            << f << esperado({{}, SIT, {}, S("AND CODUNIDADE=3")}, S(" ORDER BY NOME")) << QVariantMap();
        // Profile "U" and session campus 3 are still set from the row before, so the chosen campus
        // 2 loses to 3.
        f.codUnidade = 2;
        QTest::newRow("other profile, another campus chosen: own campus")
            << f << esperado({{}, SIT, {}, S("AND CODUNIDADE=3")}, S(" ORDER BY NOME")) << QVariantMap();
        // The profile is back at its default, which acts as "A": the session's campus 3 is ignored
        // and the chosen 2 is used.
        f = {};
        f.codUnidade = 2;
        f.codUnidadeSessao = 3;
        QTest::newRow("profile A chooses a campus")
            << f << esperado({{}, SIT, {}, S("AND CODUNIDADE=2")}, S(" ORDER BY NOME")) << QVariantMap();

        // Sex is translated from the displayed word to its letter, while the situation arrives as
        // a letter and takes the place of the default exclusion of F.
        f = {};
        f.categoria = S("PROFESSOR SUBSTITUTO");
        f.situacao = S("A");
        f.sexo = S("Feminino");
        QTest::newRow("category, situation and sex")
            << f
            << esperado({S("AND CATEGSERVIDOR= 'S'"), S("AND SITUACAO='A'"), S("AND SEXO='F'")}, S(" ORDER BY NOME"))
            << QVariantMap();
        // An unknown category keeps its condition with an empty letter. Dropping the condition
        // instead would list every category.
        f = {};
        f.categoria = S("QUALQUER' OR '1'='1");
        QTest::newRow("typed category gives an empty letter")
            << f << esperado({S("AND CATEGSERVIDOR= ''"), SIT}, S(" ORDER BY NOME")) << QVariantMap();

        // UPPER on both sides makes the comparison independent of case, and the names appear in
        // the parameter map alone.
        f = {};
        f.nomeDe = S("ANA");
        f.nomeAte = S("CARLOS");
        QTest::newRow("name range")
            << f
            << esperado({{}, SIT, {}, {}, S("AND UPPER(NOME) between  UPPER(:REL_NOME_DE) AND UPPER(:REL_NOME_ATE)")},
                        S(" ORDER BY NOME"))
            << QVariantMap{{S("REL_NOME_DE"), S("ANA")}, {S("REL_NOME_ATE"), S("CARLOS")}};
        // The start "ANA" remains from the previous row, so just the upper bound disappears,
        // together with its parameter.
        f.nomeAte = TODOS;
        QTest::newRow("only the start: open upper end")
            << f << esperado({{}, SIT, {}, {}, S("AND UPPER(NOME) >= UPPER(:REL_NOME_DE)")}, S(" ORDER BY NOME"))
            << QVariantMap{{S("REL_NOME_DE"), S("ANA")}};
        f.nomeDe = TODOS;
        f.nomeAte = S("CARLOS");
        QTest::newRow("only the end: open lower end")
            << f << esperado({{}, SIT, {}, {}, S("AND UPPER(NOME) <= UPPER(:REL_NOME_ATE)")}, S(" ORDER BY NOME"))
            << QVariantMap{{S("REL_NOME_ATE"), S("CARLOS")}};

        // The blank entry is skipped without using up a number: three entries give REL_NOME_1 and
        // REL_NOME_2, with no gap.
        f = {};
        f.individual = true;
        f.nomes = {S("D'ÁVILA"), QString(), S("50% NUNES")};
        QTest::newRow("chosen names")
            << f << esperado({{}, SIT, {}, {}, S(" AND NOME IN (:REL_NOME_1, :REL_NOME_2)")}, S(" ORDER BY NOME"))
            << QVariantMap{{S("REL_NOME_1"), S("D'ÁVILA")}, {S("REL_NOME_2"), S("50% NUNES")}};

        // The extra condition takes the sixth placeholder, whereas the admission period goes after
        // all of them. With a known order, orderBy is appended to the column, hence its leading
        // comma: NUMMATRIC plus ", NOME".
        f = {};
        f.where = S("AND CARGAHORARIA = 40");
        f.admissaoDe = QDate(2010, 1, 1);
        f.admissaoAte = QDate(2015, 12, 31);
        f.ordem = S("Matrícula");
        f.orderBy = S(", NOME");
        QTest::newRow("extra condition, admission period, order by number")
            << f
            << esperado({{}, SIT, {}, {}, {}, S("AND CARGAHORARIA = 40")},
                        S(" AND DTADMISSAO BETWEEN :REL_ADM_DE AND :REL_ADM_ATE ORDER BY NUMMATRIC, NOME"))
            << QVariantMap{{S("REL_ADM_DE"), QDate(2010, 1, 1).startOfDay()},
                           {S("REL_ADM_ATE"), QDate(2015, 12, 31).startOfDay()}};
        f = {};
        f.admissaoDe = QDate(2010, 1, 1);
        QTest::newRow("admission start only")
            << f << esperado({{}, SIT}, S(" AND DTADMISSAO >= :REL_ADM_DE ORDER BY NOME"))
            << QVariantMap{{S("REL_ADM_DE"), QDate(2010, 1, 1).startOfDay()}};
        // An order that is neither name nor number leaves the whole ORDER BY list to orderBy, here
        // written without a leading comma.
        f = {};
        f.admissaoAte = QDate(2010, 1, 1);
        f.ordem = S("Outra");
        f.orderBy = S("CODUNIDADE, NOME");
        QTest::newRow("admission end only, own order")
            << f << esperado({{}, SIT}, S(" AND DTADMISSAO <= :REL_ADM_ATE ORDER BY CODUNIDADE, NOME"))
            << QVariantMap{{S("REL_ADM_ATE"), QDate(2010, 1, 1).startOfDay()}};

        // The qualified column is used in the condition; the final ORDER BY keeps the plain NOME.
        f = {};
        f.colunaNome = S("S.NOME");
        f.nomeDe = S("ANA");
        QTest::newRow("qualified name column")
            << f << esperado({{}, SIT, {}, {}, S("AND UPPER(S.NOME) >= UPPER(:REL_NOME_DE)")}, S(" ORDER BY NOME"))
            << QVariantMap{{S("REL_NOME_DE"), S("ANA")}};

        // Pensioner mode: campus, admission and the extra condition are ignored.
        f = {};
        f.categoria = S("PENSIONISTA");
        f.situacaoPensionista = S("Ativo");
        f.sexo = S("Masculino");
        // The chosen campus 2 leaves no trace, but profile "U" still restricts by its own campus
        // 3, through the servant that CODUSUARIO points to.
        f.codUnidade = 2;
        f.perfil = S("U");
        f.codUnidadeSessao = 3;
        f.where = S("AND CARGAHORARIA = 40");
        f.admissaoDe = QDate(2010, 1, 1);
        f.nomeDe = S("ANA");
        f.nomeAte = S("CARLOS");
        QTest::newRow("pensioners")
            << f
            << relatorio::sqlPensionistas() + S(" AND SITUACAO = 'Ativo' AND SEXO='M' AND CODUSUARIO IN (SELECT "
                 "CODSERVIDOR FROM ZENT_SERVIDORES WHERE CODUNIDADE=3) AND UPPER(NOME) between  UPPER(:REL_NOME_DE) AND "
                 "UPPER(:REL_NOME_ATE) ORDER BY NOME")
            << QVariantMap{{S("REL_NOME_DE"), S("ANA")}, {S("REL_NOME_ATE"), S("CARLOS")}};
        // With no pensioner situation set there is no situation condition at all, unlike servants,
        // for whom F is excluded by default.
        f = {};
        f.categoria = S("PENSIONISTA");
        f.individual = true;
        f.nomes = {S("MARIA")};
        QTest::newRow("pensioners, every situation, chosen names")
            << f
            << relatorio::sqlPensionistas() + S(" AND NOME IN (:REL_NOME_1) ORDER BY NOME")
            << QVariantMap{{S("REL_NOME_1"), S("MARIA")}};
        // A window's own pensioner statement; a window that offers no pensioners takes
        // a typed "PENSIONISTA" as any unknown category.
        f = {};
        f.categoria = S("PENSIONISTA");
        f.sqlPensionistas = S("SELECT NOME FROM ") + relatorio::fontePensionistas() + S(" where 0 = 0");
        QTest::newRow("pensioners, the window's statement")
            << f << f.sqlPensionistas + S(" ORDER BY NOME") << QVariantMap{};
        f = {};
        f.categoria = S("PENSIONISTA");
        f.oferecePensionistas = false;
        QTest::newRow("pensioners not offered")
            << f << esperado({S("AND CATEGSERVIDOR= ''"), SIT}, S(" ORDER BY NOME")) << QVariantMap{};
    }
    void statement()
    {
        QFETCH(FiltroRelatorio, filtro);
        const SqlRelatorio r = MontaSqlRelatorio::monta(relatorio::comPlaceholders(ORIGEM), filtro);
        QTEST(r.sql, "sql");
        QTEST(r.params, "params");
        // The category text alone does not switch the mode; the window must also offer pensioners.
        QCOMPARE(r.pensionista, filtro.categoria == S("PENSIONISTA") && filtro.oferecePensionistas);
    }

    // The match ignores case but needs the whole identifier: the lower-case name is switched, the
    // already switched view does not get a second suffix, and the name ending in X stays. As this
    // statement has no placeholders, no default situation appears either.
    void viewSwitchKeepsTheOtherViews()
    {
        FiltroRelatorio f;
        const QString sql = MontaSqlRelatorio::monta(
            S("select * from zent_vw_servidores s join ZENT_VW_SERVIDORES_COM_PENS p on 0=0 join ZENT_VW_SERVIDORES x "
              "on 0=0 join ZENT_VW_SERVIDORESX y on 0=0 where 0=0"),
            f).sql;
        QCOMPARE(sql, S("select * from ZENT_VW_SERVIDORES_COM_PENS s join ZENT_VW_SERVIDORES_COM_PENS p on 0=0 join "
                        "ZENT_VW_SERVIDORES_COM_PENS x on 0=0 join ZENT_VW_SERVIDORESX y on 0=0 where 0=0 ORDER BY "
                        "NOME"));
    }

    // Whatever a user picks or types by name, the statement text is the same: the
    // values only travel as parameters.
    void typedValuesNeverChangeTheStatement_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::newRow("quote") << S("O'BRIEN");
        QTest::newRow("injection") << S("X') OR ('1'='1");
        QTest::newRow("comment") << S("A */ OR 1=1 /*");
        QTest::newRow("percent and underscore") << S("50%_");
        QTest::newRow("parameter look-alike") << S(":REL_NOME_ATE");
    }
    void typedValuesNeverChangeTheStatement()
    {
        QFETCH(QString, valor);
        const QString orig = relatorio::comPlaceholders(ORIGEM);
        for (bool individual : {false, true}) {
            // The plain names give the reference statement; the odd value must produce the same
            // text in both the range and the chosen-names mode.
            FiltroRelatorio comum, estranho;
            comum.individual = estranho.individual = individual;
            comum.nomeDe = comum.nomeAte = S("ANA");
            comum.nomes = {S("ANA"), S("BIA")};
            estranho.nomeDe = estranho.nomeAte = valor;
            // Two entries on each side, since the length of the IN list follows the number of
            // names and would otherwise differ.
            estranho.nomes = {valor, valor};
            const SqlRelatorio a = MontaSqlRelatorio::monta(orig, comum);
            const SqlRelatorio b = MontaSqlRelatorio::monta(orig, estranho);
            QCOMPARE(b.sql, a.sql);
            // The value must arrive whole and unescaped in each parameter.
            for (const QVariant &v : b.params)
                QCOMPARE(v.toString(), valor);
        }
    }
};

RH_TEST(TstMontaSql)
#include "tst_montasql.moc"
