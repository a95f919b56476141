// The history of assignments and head terms as the server keeps it: every fault a window,
// a script or a second user could cause is refused with its Portuguese sentence and leaves
// the rows as they were; two users at once end in one clear message; the windows refuse
// first; restricted profiles reach only their campus; the heads list prints whole texts.
#include "data/conexao.h"
#include "data/dberro.h"
#include "data/restricoes.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "organisation/ambiente.h"
#include "organisation/cadlotacoes.h"
#include "organisation/chefiassetor.h"
#include "organisation/consultas.h"
#include "organisation/gravacao.h"
#include "organisation/layoutsorganizacao.h"
#include "platform/report/output.h"

#include <QProcess>
#include <QSqlQuery>

#include <thread>

using namespace rh;
using orgtest::S;

namespace {

// Assignments and head terms of the fixture, as committed.
QString estado()
{
    // Renders both tables as one string, so that a single comparison shows any change in the
    // listed columns. concat_ws leaves out NULLs: a closed row reads
    // 8102:811:2015-01-01:2019-12-31:I, an open one 8101:810:2020-01-01:A. The code ranges keep
    // the demo rows out, and the ORDER BY makes the text independent of storage order. If either
    // part found no rows, || would turn the whole into NULL, read here as an empty string.
    return orgtest::commitado(S("SELECT (SELECT string_agg(concat_ws(':', CODLOTACAO, CODSETOR, DATAINICIO::date, "
                                "DATAFINAL::date, SITUACAO), ';' ORDER BY CODLOTACAO) FROM RECH_LOTACOES "
                                "WHERE CODSERVIDOR BETWEEN 8100 AND 8199) || ' | ' || "
                                "(SELECT string_agg(concat_ws(':', CODRESPONSAVEL, CODSETOR, CODUSUARIO, "
                                "DATAINCLUSAO::date, DATAEXCLUSAO::date, SITUACAO), ';' ORDER BY CODRESPONSAVEL) "
                                "FROM RECH_RESPONSAVEIS WHERE CODSETOR BETWEEN 810 AND 829)"))
        .toString();
}

} // namespace

// The tests work on one shared database through amb. init() sets the fixture up before each data
// row, so a test may change rows freely and the codes and dates used in the expectations hold
// again for the next one. Most checks pair a refusal message with a comparison of estado() before
// and after.
class TstHistorico : public QObject
{
    Q_OBJECT
    orgtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase()
    {
        // The demo data beside the fixture (other codes), for the heads list.
        QProcess psql;
        // -X ignores the user's own psql start file. ON_ERROR_STOP=1 makes psql end with a
        // non-zero code at the first failing statement; without it a half-loaded seed would still
        // report success. The other -v pairs are variables for the seed script.
        psql.start(S("psql"), {S("-X"), S("-q"), S("-v"), S("ON_ERROR_STOP=1"), S("-h"), rhtest::host(), S("-p"),
                               QString::number(rhtest::port()), S("-U"), rhtest::user(), S("-d"),
                               rhtest::databaseName(), S("-v"), S("size=300"), S("-v"), S("pwa=demoA"), S("-v"),
                               S("pwu=demoU"), S("-v"), S("pwc=demoC"), S("-v"), S("pwg=demoG"), S("-v"),
                               S("pwd=demoD"), S("-f"), rhtest::sourcePath(S("db/demo/seed.sql"))});
        // False when psql could not be started as well as when five minutes pass, so the exit code
        // below is read only after a finished run.
        QVERIFY(psql.waitForFinished(300000));
        QVERIFY2(psql.exitCode() == 0, psql.readAllStandardError().constData());
        amb.inicia();
    }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // What no window, script or user may do to the history: refused by the rule named,
    // with its sentence, and nothing changes.
    void regrasDoBanco_data()
    {
        // One statement and the name of the rule that must refuse it. Each statement is shaped so
        // that the named rule is the one reported, since the test compares the name exactly.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("regra");
        QTest::newRow("closed assignment's exit emptied")
            << S("UPDATE RECH_LOTACOES SET DATAFINAL = NULL WHERE CODLOTACAO = 8102") << S("rech_lotacoes_situacao_saida");
        // Setting 'A' together with the empty exit satisfies the rule of the row above, where the
        // closed situation stayed without an exit. What remains wrong is a second current
        // assignment for the servant.
        QTest::newRow("closed assignment reopened: two open rows")
            << S("UPDATE RECH_LOTACOES SET DATAFINAL = NULL, SITUACAO = 'A' WHERE CODLOTACAO = 8102")
            << S("rech_lotacoes_uma_atual");
        // The posting began on 2015-01-01, a year after the exit given here.
        QTest::newRow("closed assignment ending before it starts")
            << S("UPDATE RECH_LOTACOES SET DATAFINAL = '2014-01-01' WHERE CODLOTACAO = 8102")
            << S("rech_lotacoes_saida_apos_inicio");
        // The previous posting runs from 2015-01-01 to 2019-12-31, so a start on 2019-06-01 falls
        // inside it.
        QTest::newRow("current start moved into the previous posting")
            << S("UPDATE RECH_LOTACOES SET DATAINICIO = '2019-06-01' WHERE CODLOTACAO = 8101")
            << S("rech_lotacoes_sem_sobreposicao");
        // The mirror case: the closed posting is changed instead, and its new exit passes the
        // current one's start on 2020-01-01.
        QTest::newRow("closed posting stretched over the next one")
            << S("UPDATE RECH_LOTACOES SET DATAFINAL = '2020-06-01' WHERE CODLOTACAO = 8102")
            << S("rech_lotacoes_sem_sobreposicao");
        QTest::newRow("assignment without a start")
            << S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, SITUACAO) VALUES (8104, 810, 'A')")
            << S("rech_lotacoes_inicio_obrigatorio");
        QTest::newRow("current assignment with an exit date")
            << S("UPDATE RECH_LOTACOES SET DATAFINAL = '2024-01-01' WHERE CODLOTACAO = 8101")
            << S("rech_lotacoes_situacao_saida");
        QTest::newRow("ended term's exit emptied")
            << S("UPDATE RECH_RESPONSAVEIS SET DATAEXCLUSAO = NULL WHERE CODRESPONSAVEL = 8102")
            << S("rech_responsaveis_desligado_com_saida");
        // The term began on 2020-01-10, a year after the exit given. The situation is changed in
        // the same statement, so an active term with an exit is not what gets refused.
        QTest::newRow("term ended before it began (successor dated too early)")
            << S("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'DESLIGADO', DATAEXCLUSAO = '2019-01-10' "
                 "WHERE CODRESPONSAVEL = 8101")
            << S("rech_responsaveis_saida_apos_inicio");
        // Inserted as already ended, so the rules on a single active head do not come into play
        // and the overlap of periods is left to refuse it.
        QTest::newRow("overlapping terms of a sector")
            << S("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, DATAINCLUSAO, DATAEXCLUSAO, SITUACAO) "
                 "VALUES (811, 8104, '2019-01-01', '2020-01-01', 'DESLIGADO')")
            << S("rech_responsaveis_sem_sobreposicao");
        // Servant 8104 is not the sector's present head, and the expected rule is the one that
        // counts active heads by sector; the next row is its counterpart, counted by servant.
        QTest::newRow("second active head of a sector")
            << S("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, DATAINCLUSAO, SITUACAO) "
                 "VALUES (810, 8104, '2024-01-01', 'ATIVO')")
            << S("rech_responsaveis_um_ativo_por_setor");
        QTest::newRow("servant actively heading two sectors")
            << S("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, DATAINCLUSAO, SITUACAO) "
                 "VALUES (812, 8101, '2024-01-01', 'ATIVO')")
            << S("rech_responsaveis_um_ativo_por_servidor");
        QTest::newRow("term of an unknown situation")
            << S("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'SUSPENSO' WHERE CODRESPONSAVEL = 8101")
            << S("rech_responsaveis_situacao_valida");
    }
    // Runs the statement on the program's own connection, so the test covers the database rule and
    // the translation of its error into a DbError. QFAIL leaves the function when the statement is
    // accepted.
    void regrasDoBanco()
    {
        QFETCH(QString, sql);
        QFETCH(QString, regra);
        const QString antes = estado();
        try {
            amb.dm->conexao().executa(sql);
            QFAIL("accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.restricao(), regra);
            QCOMPARE(e.texto(), restricoes::texto(regra));
            // Needed beside the comparison above: for a rule without a sentence both sides could
            // be empty and still be equal.
            QVERIFY(!e.texto().isEmpty());
        }
        QCOMPARE(estado(), antes);
    }

    // Every rule of the schema has its sentence in the program's table.
    void todaRegraTemFrase()
    {
        QSqlQuery q(rhtest::database());
        // Takes primary key, unique, foreign key, check and exclusion constraints from
        // pg_constraint. The second half adds unique indexes that back no constraint, such as
        // partial ones, because a violation of those reports the index name instead.
        QVERIFY(q.exec(S("SELECT conname FROM pg_constraint WHERE connamespace = 'public'::regnamespace "
                         "AND contype IN ('p','u','f','c','x') UNION "
                         "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                         "WHERE i.indisunique AND c.relnamespace = 'public'::regnamespace "
                         "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid) "
                         "ORDER BY 1")));
        const QStringList conhecidas = restricoes::nomes();
        QStringList faltam;
        while (q.next()) {
            const QString nome = q.value(0).toString();
            // Names with these prefixes are left out of the comparison, so they need no sentence.
            if (nome.startsWith(S("t_")) || nome.startsWith(S("teste")))
                continue;
            // Collected instead of failing at once, so that one run names all the rules still
            // without a sentence.
            if (!conhecidas.contains(nome))
                faltam << nome;
        }
        QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(S(", "))));
    }

    // A bulk move racing another user's relocation of one of its servants, not yet
    // committed: through the program (which locks the servant first) the move waits and
    // then refuses with the servant's name; through a bare script (no lock) the database's
    // rule refuses it. Either way one clear message, and only the other user's change stays.
    void transferenciaContraRelotacao_data()
    {
        QTest::addColumn<bool>("peloPrograma");
        QTest::newRow("the other user's window") << true;
        QTest::newRow("a script without the lock") << false;
    }
    // The other connection relocates servant 8101 and holds its transaction open while the bulk
    // move starts; a second thread commits it shortly after. The move must end in a refusal in
    // both rows, but the place that refuses differs: the program's own check after waiting for the
    // lock, or a database rule.
    void transferenciaContraRelotacao()
    {
        QFETCH(bool, peloPrograma);
        // A second connection, because the locks and uncommitted rows of one session have to stand
        // against those of another.
        rh::Conexao outro;
        QString erro;
        const QByteArray info = QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'")
                                    .arg(rhtest::host())
                                    .arg(rhtest::port())
                                    .arg(rhtest::user(), rhtest::databaseName())
                                    .toUtf8();
        QVERIFY2(outro.conecta(info, &erro), qPrintable(erro));
        outro.begin();
        // The lock comes before the change, in the order the program uses. Left out in the script
        // row, so that the move gets past its own check on the old data.
        if (peloPrograma)
            lotacao::travaServidores(outro, {8101}, -1);
        // The old posting ends on the day the new one starts, 2024-06-01. The history expected
        // below contains both dates, so sharing that day does not count as an overlap.
        lotacao::fechaLotacaoAtual(outro, 8101, QDate(2024, 6, 1));
        outro.executa(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) "
                        "VALUES (8101, 811, '2024-06-01', 'A')"));
        outro.executaDireto(S("SELECT 1")); // everything sent before the other thread commits
        // From here until join() the connection is used by this thread alone; one database
        // connection must not be used by two threads at once.
        std::thread commit([&] {
            // Gives the main thread time to enter the move and meet the uncommitted change.
            // Committing at once could let the move read the finished relocation from the start,
            // with no race left to test.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            outro.commit();
        });
        lotacao::Transferencia t;
        t.codLotacoes = {8101, 8103};
        t.codSetorDestino = 812;
        // Later than the start of the posting the move finds at first (2020-01-01) but earlier
        // than the relocation being committed (2024-06-01). The move is thus acceptable until the
        // other user's change becomes visible.
        t.data = QDate(2024, 3, 1);
        QString recusa;
        // A refusal by the program arrives as ErroTransferencia and one by the database as
        // DbError. If neither is thrown, recusa stays empty and the comparison below fails.
        try {
            lotacao::transfereServidores(amb.dm->conexao(), t);
        } catch (const lotacao::ErroTransferencia &e) {
            recusa = e.texto();
        } catch (const DbError &e) {
            recusa = e.texto();
        }
        // Joined before the checks: a failing check returns from the function, and destroying a
        // thread that is still joinable ends the whole program.
        commit.join();
        if (peloPrograma)
            QCOMPARE(recusa, S("ANA LIMA: a lotação atual começou em 01/06/2024, depois da data da transferência. "
                               "Nenhum servidor foi transferido."));
        else
            QVERIFY2(recusa == restricoes::texto(S("rech_lotacoes_uma_atual")) ||
                         recusa == restricoes::texto(S("rech_lotacoes_sem_sobreposicao")),
                     qPrintable(recusa));
        // The relocation is the newest entry and sector 812, the destination of the move, does not
        // appear.
        QCOMPARE(orgtest::historico(8101), S("810:2010-01-01:2014-12-31:I;811:2015-01-01:2019-12-31:I;"
                                             "810:2020-01-01:2024-06-01:I;811:2024-06-01:-:A"));
        // The move covers two assignments. It is all or nothing, so this servant, who has no
        // conflict, stays in place too.
        QCOMPARE(orgtest::historico(8102), S("810:2021-03-01:-:A"));
        // The refused move has to end its own transaction, or the next statement on this
        // connection would run inside it.
        QVERIFY(!amb.dm->conexao().emTransacao());
    }

    // The windows refuse first, in their message form, before anything reaches the server.
    void janelaRecusa_data()
    {
        // Selects the window and the action: 0 to 3 edit an assignment, 4 to 7 work on a head
        // term.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("closed row: exit emptied") << 0 << S("Data Saída. Preenchimento obrigatório!");
        QTest::newRow("closed row: exit before start") << 1 << S("Data Saída. Deve ser igual ou posterior à Data Lotação!");
        QTest::newRow("current row: start into the previous posting")
            << 2 << S("Data Lotação. O período se sobrepõe à lotação do servidor de 01/01/2015 a 31/12/2019 (ENSINO)!");
        QTest::newRow("closed row: exit over the next posting")
            << 3 << S("Data Lotação. O período se sobrepõe à lotação atual do servidor (DIRECAO GERAL), iniciada em "
                      "01/01/2020!");
        QTest::newRow("designation dated before the current term")
            << 4 << S("A DATA INICIO da nova chefia não pode ser anterior ao início da chefia atual, em 10/01/2020. "
                      "Verifique!");
        QTest::newRow("deactivation before the term's start")
            << 5 << S("A DATA SAÍDA não pode ser anterior à DATA INICIO desta chefia, 10/01/2020. Verifique!");
        QTest::newRow("ended term: exit emptied") << 6 << S("O campo DATA SAÍDA deve ser preenchido obrigatoriamente!");
        QTest::newRow("ended term: exit before its start")
            << 7 << S("A DATA SAÍDA não pode ser anterior à DATA INICIO desta chefia, 05/02/2018. Verifique!");
    }
    // Goes through the buttons as a user would: load, start an action, type a bad date, save.
    // After the refusal the window must still be in edit mode, so the entry can be corrected;
    // cancelling then leaves it without a change.
    void janelaRecusa()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        const QString antes = estado();
        if (caso <= 3) {
            TForm_CadLotacoes w;
            // 8101 is the current posting, whose start is moved; the other cases change the exit
            // of the closed posting 8102.
            QVERIFY(w.carregaLotacao(caso == 2 ? 8101 : 8102));
            w.BtnAlterarClick();
            // An emptied masked date field holds its slashes and blanks, not an empty string, and
            // the window has to read that as no date.
            if (caso == 0)
                orgtest::escreve(w.edDataSaida, S("  /  /    "));
            if (caso == 1)
                orgtest::escreve(w.edDataSaida, S("31/12/2014"));
            if (caso == 2)
                orgtest::escreve(w.edDataLotacao, S("01/06/2019"));
            if (caso == 3)
                orgtest::escreve(w.edDataSaida, S("01/06/2020"));
            w.BtnSalvarClick();
            QVERIFY(w.Query.editando());
            w.BtnCancelarClick();
        } else {
            TForm_ChefiasSetor w;
            // Designation and deactivation need the active term 8101; the last two cases edit the
            // ended term 8102.
            QVERIFY(w.carregaChefia(caso <= 5 ? 8101 : 8102));
            if (caso == 4) {
                w.BtnDesignacaoClick();
                // The choice is prepared before the click, because the search asks for it while
                // the click is being handled.
                amb.escolhePadrao(S("NOME DO SERVIDOR"), S("DANIEL"));
                w.BtnPesqServidorClick();
                // Nine days before the current term began on 10/01/2020.
                orgtest::escreve(w.edDataInicio, S("01/01/2020"));
            } else if (caso == 5) {
                w.BtnDesativarClick();
                // The day before the term's start: the closest date that must still be refused.
                orgtest::escreve(w.edDataSaida, S("09/01/2020"));
            } else {
                w.BtnAlterarClick();
                orgtest::escreve(w.edDataSaida, caso == 6 ? S("  /  /    ") : S("01/01/2018"));
            }
            w.BtnSalvarClick();
            QVERIFY(w.Query.editando());
            w.BtnCancelarClick();
        }
        // Comparing the whole list also makes sure that one mistake brings up one message and not
        // a series.
        QCOMPARE(amb.textos(), QStringList{mensagem});
        QCOMPARE(estado(), antes);
    }

    // Restricted profiles reach only their campus's rows: the assignments and head-term
    // searches list none of another campus, loading one by its code is refused, and the
    // heads grid shows no other campus's personal data.
    void soAUnidade_data()
    {
        QTest::addColumn<QString>("perfil");
        for (const char *p : {"U", "C", "G", "D"})
            QTest::newRow(p) << S(p);
        // The counter-check: the same steps must find the rows for this profile, so that empty
        // results for the others come from the restriction and not from missing data.
        QTest::newRow("A sees every campus") << S("A");
    }
    void soAUnidade()
    {
        QFETCH(QString, perfil);
        // Doubles as the expected answer in the checks below: what this profile may see or load,
        // the restricted ones may not.
        const bool todas = perfil == QLatin1String("A");
        // A CPF that is easy to recognise, looked for in the heads grid further down.
        rhtest::exec(S("UPDATE ZENT_USUARIOS SET CPF = '98765432100', ENDERECO = 'RUA OESTE' WHERE CODUSUARIO = 8105"));
        // EVA (campus OESTE) heads a sector of LESTE too.
        rhtest::exec(S("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'DESLIGADO', DATAEXCLUSAO = '2024-01-01' "
                       "WHERE CODRESPONSAVEL = 8103"));
        // The OESTE term is ended first because a servant may actively head one sector only. The
        // new term starts the day after that exit, so the two do not overlap.
        rhtest::exec(S("INSERT INTO RECH_RESPONSAVEIS (CODRESPONSAVEL, CODSETOR, CODUSUARIO, DATAINCLUSAO, SITUACAO) "
                       "VALUES (8104, 812, 8105, '2024-01-02', 'ATIVO')"));
        // Starting the environment under the profile puts the fixture rows back, so the three
        // changes are made again below. Were the first ones still there, the second insert would
        // break the rule of one active head per sector.
        amb.inicia(perfil, 81);
        rhtest::exec(S("UPDATE ZENT_USUARIOS SET CPF = '98765432100', ENDERECO = 'RUA OESTE' WHERE CODUSUARIO = 8105"));
        rhtest::exec(S("UPDATE RECH_RESPONSAVEIS SET SITUACAO = 'DESLIGADO', DATAEXCLUSAO = '2024-01-01' "
                       "WHERE CODRESPONSAVEL = 8103"));
        rhtest::exec(S("INSERT INTO RECH_RESPONSAVEIS (CODRESPONSAVEL, CODSETOR, CODUSUARIO, DATAINCLUSAO, SITUACAO) "
                       "VALUES (8104, 812, 8105, '2024-01-02', 'ATIVO')"));
        {
            TForm_CadLotacoes w;
            amb.escolheTabela(S("EVA"));
            w.BtnPesquisarClick();
            QCOMPARE(w.Query.isOpen(), todas);
            // Drops the messages of the search, so that the list compared below holds those of the
            // direct load alone.
            amb.dialogos->limpa();
            // Loading by code does not pass through the search, so the campus limit has to hold
            // here on its own.
            QCOMPARE(w.carregaLotacao(8105), todas);
            if (!todas)
                QCOMPARE(amb.textos(), QStringList{S("SERVIDOR NÃO LOTADO")});
            amb.dialogos->limpa();
        }
        {
            TForm_ChefiasSetor w;
            amb.escolhePadrao(S("NOMESERVIDOR"), S("EVA"));
            w.BtnPesquisarClick();
            // Only EVA's term of a LESTE sector is found by a restricted profile.
            QVERIFY(w.Query.isOpen());
            // Checked for the restricted profiles only, since for A both of EVA's terms match and
            // either may come first.
            if (!todas)
                QCOMPARE(w.Query.value(S("CODRESPONSAVEL")).toInt(), 8104);
            amb.dialogos->limpa();
            // The OESTE term cannot be loaded, so neither deactivated nor designated over.
            QCOMPARE(w.carregaChefia(8103), todas);
            amb.dialogos->limpa();
        }
        {
            TFrmConsultaChefias w;
            w.preparaExibicao();
            w.cbHistorico->setCurrentIndex(1);
            w.BtnPesquisarClick();
            QStringList cpfs, setores;
            for (int r = 0; r < w.QryResultado.recordCount(); ++r) {
                cpfs << w.QryResultado.value(r, S("CPF")).toString();
                setores << w.QryResultado.value(r, S("CODSETOR")).toString();
            }
            // EVA's term in LESTE sector 812 is listed for the restricted profiles as well, as the
            // last check of this block demands. Her CPF must be absent all the same, so the row
            // has to appear without her personal data instead of being dropped.
            QCOMPARE(cpfs.contains(S("98765432100")), todas);
            QCOMPARE(setores.contains(S("820")), todas);
            QVERIFY(setores.contains(S("812")));
        }
    }

    // The heads list over the demo data and over the longest texts its columns hold:
    // nothing cut, no text over another, one font size on every line.
    void listaChefias_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("demo data") << true;
        QTest::newRow("longest texts") << false;
    }
    // Renders the list without a window and inspects the resulting items: overflow, lost words,
    // overlaps, font size and alignment. The long rows put the layout under strain, the demo rows
    // show it with ordinary data.
    void listaChefias()
    {
        QFETCH(bool, demo);
        amb.dm->abreUnidadeSEDE(1);
        QList<QVariantMap> linhas;
        if (demo) {
            QSqlQuery q(rhtest::database());
            QVERIFY(q.exec(S("SELECT R.*, CASE WHEN SITUACAO = 'ATIVO' THEN 'SIM' ELSE 'NÃO' END AS SITUACAO_CHEFIA "
                             "FROM RECH_VW_HISTORICOCHEFIAS R WHERE SITUACAO IN ('ATIVO','DESLIGADO') "
                             "ORDER BY NOMESERVIDOR")));
            while (q.next()) {
                QVariantMap m;
                // PostgreSQL folds unquoted column names to lower case, while the report looks its
                // fields up in capitals.
                for (int c = 0; c < q.record().count(); ++c)
                    m.insert(q.record().fieldName(c).toUpper(), q.value(c));
                linhas << m;
            }
            // Guards the later loops, which would pass without checking anything on an empty list.
            QVERIFY(linhas.size() > 100);
        } else {
            // W is among the widest letters, so these fields need about as much room as their
            // length allows. 28/12/2024 stands in three columns of each row and is the date the
            // alignment check searches for.
            for (int i = 0; i < 120; ++i)
                linhas << QVariantMap{{S("NOMESERVIDOR"), QString(40, QLatin1Char('W'))},
                                      {S("NUMMATRIC"), 9999999},
                                      {S("DENOMINACAO"), S("COORDENADOR(A) - COORDENAÇÃO - PESQUISA E EXTENSÃO "
                                                           "TECNOLÓGICA DE ENSINO MÉDIO").left(70)},
                                      {S("CODFUNCAO"), S("WWWWW")},
                                      {S("NUMPORTARIA"), QString(12, QLatin1Char('W'))},
                                      {S("DATAPORTARIA"), QDate(2024, 12, 28)},
                                      {S("NUMPORTARIASAIDA"), QString(12, QLatin1Char('W'))},
                                      {S("DATAPORTARIASAIDA"), QDate(2024, 12, 28)},
                                      {S("SITUACAO_CHEFIA"), S("NÃO")},
                                      {S("DATAINCLUSAO"), QDate(2020, 1, 1)},
                                      {S("DATAEXCLUSAO"), QDate(2024, 12, 28)}};
        }
        // The same rows are given twice: medidas goes to the function that builds the layout,
        // fonte to the rendering itself.
        report::VectorSource medidas(linhas), fonte(linhas);
        const report::RenderedDocument doc = organizacao::relatorioChefias(&medidas).render(fonte);
        // RHDESK_PAGINAS=folder keeps the first page as an image, to be looked at.
        if (const QString pasta = qEnvironmentVariable("RHDESK_PAGINAS"); !pasta.isEmpty())
            report::renderPage(doc, 0, 110).save(pasta + (demo ? S("/chefias_demo.png") : S("/chefias_longos.png")));
        // The message is guarded as well, because first() may not be called on an empty list.
        QVERIFY2(doc.overflows.isEmpty(), qPrintable(doc.overflows.isEmpty() ? QString() : doc.overflows.first().text));
        // Whole function texts, wrapped inside their column.
        const QString todos = doc.texts().join(u' ');
        // Compared word by word, since a wrapped text is split over several items and the whole
        // function name need not occur in one piece.
        for (const QVariantMap &m : std::as_const(linhas))
            for (const QString &p : m.value(S("DENOMINACAO")).toString().split(u' ', Qt::SkipEmptyParts))
                QVERIFY2(todos.contains(p), qPrintable(p));
        for (const report::Page &pg : doc.pages) {
            QList<report::TextItem> textos;
            for (const report::Item &it : pg.items)
                if (const auto *t = std::get_if<report::TextItem>(&it))
                    textos << *t;
            for (qsizetype a = 0; a < textos.size(); ++a) {
                // Each pair is compared once. The rectangles shrink by 0.05 on each side, so
                // neighbours that merely touch do not count: edges meeting at 10 become 9.95 and
                // 10.05.
                for (qsizetype b = a + 1; b < textos.size(); ++b)
                    QVERIFY2(!textos[a].rect.adjusted(0.05, 0.05, -0.05, -0.05)
                                  .intersects(textos[b].rect.adjusted(0.05, 0.05, -0.05, -0.05)),
                             qPrintable(textos[a].text + S(" / ") + textos[b].text));
            }
        }
        // One size for every detail text, and the dates of a line on the line's top.
        QSet<double> tamanhos;
        // Where the detail area begins: the 6.35 mm margin plus the height of the page header.
        // Headings lie above it and may use other sizes.
        const double corpo = 6.35 + organizacao::relatorioChefias().pageHeader.heightMm;
        for (const report::Page &pg : doc.pages)
            for (const report::Item &it : pg.items)
                if (const auto *t = std::get_if<report::TextItem>(&it);
                    t && t->rect.top() > corpo && t->rect.bottom() < doc.paperMm.height() - 6.35 - 6.5)
                    tamanhos.insert(t->font.pointSize);
        // Exactly one size: two or more mean that a line was shrunk to fit, and zero that no
        // detail text was found.
        QCOMPARE(tamanhos.size(), 1);
        for (const report::Page &pg : doc.pages) {
            QHash<QString, double> topoDoNome;
            for (const report::Item &it : pg.items) {
                const auto *t = std::get_if<report::TextItem>(&it);
                // The other texts of a line are passed over. In the demo data just the rows that
                // happen to hold this date are checked.
                if (!t || t->text != S("28/12/2024"))
                    continue;
                bool alinhada = false;
                // Looks for a text in the first column, starting within 1 mm of the left margin
                // (below 7.35 mm), whose top agrees with the date's to 0.01 mm. A date centred or
                // pushed down beside a wrapped function name would find no such partner.
                for (const report::Item &o : pg.items)
                    if (const auto *n = std::get_if<report::TextItem>(&o); n && n->rect.left() < 1 + 6.35 &&
                        qAbs(n->rect.top() - t->rect.top()) < 0.01)
                        alinhada = true;
                QVERIFY2(alinhada, "a date below its line's first text");
            }
        }
    }
};

RH_TEST(TstHistorico)
#include "tst_historico.moc"
