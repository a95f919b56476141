// Money, percentages and hours of the activities are never negative and hours are
// whole: refused in the windows (typed or pasted) and by the database, whose
// migration stops, naming them, over rows that already break the rule. Two users
// saving an active reference salary: the loser gets the refusal and keeps the edit.
#include "activities/cadastrosatividades.h"
#include "activities/cadatividadesepgtoativ.h"
#include "ambiente.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>

using namespace rh;
using ativtest::S;

namespace {

// Plain ints carry these through the QtTest columns. Percentual and ValorMinimo are two boxes of
// one window; Horas is the closing else of both tests that branch on the value, so a fifth kind
// would be taken for hours there.
enum Caixa { Percentual, ValorMinimo, Vencimento, Horas };

// An error of the statement on a connection of its own (empty when it ran).
QString erroDe(const QString &sql)
{
    // The server's own message carries the name of the violated constraint, which the caller
    // searches for. Nothing here undoes a statement that ran: its row stays until the caller
    // deletes it.
    QSqlQuery q(rhtest::database(S("observador")));
    return q.exec(sql) ? QString() : q.lastError().databaseText();
}

// Empty when the script cannot be opened, so the caller checks that before running it; an empty
// text would prove nothing about the migration.
QString migracao()
{
    QFile f(rhtest::sourcePath(S("db/migrations/0016_atividades_valores.sql")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The tests share one database and the activity 7401 made in initTestCase(), so a test that adds
// payments, bands or active salaries deletes them or rolls them back before it ends. The _data
// slots hold the cases of the slot of the same name, which runs once per row.
class TstValoresAtividades : public QObject
{
    Q_OBJECT
    ativtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        ativtest::criaBase();
        // The payments of the hours cases are counted, read and deleted by this code 7401, so
        // payments of other activities do not disturb the figures.
        rhtest::exec(S("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE, NREDITAL, "
                       "DATA, NRPROCESSO) VALUES (7401, 71, 'OFICINA DE TEXTOS', '1/2025', '2025-02-10', '1/2025')"));
    }
    void init()
    {
        amb.inicia();
        // Called before every test and not just once, because activeSalaryRace() turns the
        // existing salaries to 'I' and deletes its own two rows, which leaves none in force.
        ativtest::vencimentoEmVigor();
    }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    void negativeTyped_data()
    {
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("percentage") << int(Percentual) << S("-2,5") << S("O campo PERCENTUAL não pode ser negativo!");
        // The message is compared letter by letter, so the lower-case í of MíNIMO has to match
        // what the window shows.
        QTest::newRow("minimum") << int(ValorMinimo) << S("-100,00")
                                 << S("O campo VALOR MíNIMO não pode ser negativo!");
        QTest::newRow("reference salary") << int(Vencimento) << S("-5.000,00")
                                          << S("O campo MAIOR VENCIMENTO não pode ser negativo!");
        QTest::newRow("hours") << int(Horas) << S("-3") << S("O campo QTDEHORAS não pode ser negativo!");
        // Fractions get a sentence of their own. One lies below 1 and the other has a whole part,
        // so neither being cut to 0 nor being cut to 2 can pass for an accepted value.
        QTest::newRow("half an hour") << int(Horas) << S("0,5") << S("O campo QTDEHORAS aceita apenas horas inteiras!");
        QTest::newRow("two and a half hours") << int(Horas) << S("2,5")
                                              << S("O campo QTDEHORAS aceita apenas horas inteiras!");
    }
    // A value that reaches the box by program (not through the keys) is still refused at
    // the save, with the edit kept and nothing written.
    void negativeTyped()
    {
        QFETCH(int, caixa);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        // The branches below fill in what differs between the windows: the box, how to save, how
        // to ask whether the edit is open and which rows to count. The lambdas hold the bare
        // pointer w, which is valid as long as janela owns the window, here to the end of the
        // test.
        std::unique_ptr<QWidget> janela;
        QLineEdit *box = nullptr;
        std::function<void()> salva;
        std::function<bool()> editando;
        QString conta;
        if (caixa == Percentual || caixa == ValorMinimo) {
            auto *w = new TFormCadAtividadesPercentuais;
            janela.reset(w);
            w->ativacao();
            w->actNovoExecute();
            w->cbAtividadeMaster->setCurrentIndex(w->cbAtividadeMaster->findText(S("INSTRUTORIA")));
            w->edDescricao->setText(S("BANDA NEGATIVA"));
            // The other fields get valid values so that the box under test is the one reason left
            // for a refusal. In the percentage case this 1,5 is overwritten below.
            w->edPercentual->setText(S("1,5"));
            box = caixa == Percentual ? w->edPercentual : w->edValorMinimo;
            salva = [w] { w->actSalvarExecute(); };
            editando = [w] { return w->Query.editando(); };
            conta = S("SELECT count(*) FROM RECH_PERCENTUAIS_ATIVIDADES WHERE DESCRPERCENTUAL_ATIVIDADE = 'BANDA NEGATIVA'");
        } else if (caixa == Vencimento) {
            auto *w = new TFormCadMaiorVencimento;
            janela.reset(w);
            w->ativacao();
            w->actNovoExecute();
            // Saved as inactive, so the corrected save does not compete to be the one salary in
            // force; activeSalaryRace() covers that.
            w->rbInativo->click();
            box = w->edVencimento;
            salva = [w] { w->actSalvarExecute(); };
            editando = [w] { return w->Query.editando(); };
            // This counts negative salaries, not new ones, which is why the count is expected to
            // stay the same even after the corrected save.
            conta = S("SELECT count(*) FROM RECH_MAIORVENCIMENTO WHERE VENCIMENTO < 0");
        } else {
            auto *w = new TFormCadAtividadesEPgtoAtiv;
            janela.reset(w);
            w->ativacao();
            // The activity has to be the current one before the payment is begun: the saved row is
            // looked for under 7401 further down.
            QVERIFY(w->QryAtividades().locate(S("CODATIVIDADE"), 7401));
            w->pcPaginas->setCurrentIndex(1);
            w->actNovoExecute();
            w->cbServidor->setCurrentIndex(w->cbServidor->findText(S("ANA BEATRIZ LOPES")));
            box = w->edQtdeHoras;
            salva = [w] { w->actSalvarExecute(); };
            editando = [w] { return w->QryPgtoAtividades().editando(); };
            conta = S("SELECT count(*) FROM RECH_PGTO_ATIVIDADES WHERE CODATIVIDADE = 7401");
        }
        // Taken before the save, so the checks look at the difference and rows that were already
        // there do not matter.
        const int antes = ativtest::contaCommitado(conta);
        // setText() sends no key events, so a filter on the keys never sees the value and the
        // check at the save has to catch it.
        box->setText(valor);
        salva();
        QCOMPARE(amb.dialogos->textos(), QStringList{mensagem});
        QVERIFY(editando());
        // Shows two things: the box really held the bad value when the save ran, and the refusal
        // did not clear or reformat it.
        QCOMPARE(box->text(), valor);
        QCOMPARE(ativtest::contaCommitado(conta), antes);
        // Corrected, it saves.
        box->setText(S("3"));
        salva();
        // The list of dialogs keeps growing during a test, so a size still at 1 means the second
        // save showed nothing.
        QCOMPARE(amb.dialogos->textos().size(), 1);
        QVERIFY(!editando());
        // The band and the payment are counted by description and by activity, so the new row adds
        // one. The salary's query looks for values below 0 and 3 is not one of them.
        QCOMPARE(ativtest::contaCommitado(conta), caixa == Vencimento ? antes : antes + 1);
        // The amount is worked out by the save, not typed: 3 hours at 220.00 give 660.00. Servant
        // 7101 is the one chosen by name in the box.
        if (caixa == Horas)
            QCOMPARE(ativtest::texto(S("SELECT concat_ws('|', QTDEHORAS, VALOR) FROM RECH_PGTO_ATIVIDADES WHERE "
                                       "CODATIVIDADE = 7401 AND CODSERVIDOR = 7101")),
                     S("3|660.00"));
        // migrationStopsOverBadRows() inserts a payment of 7401 for servant 7101 again, so the one
        // saved here has to be gone. For the other boxes the statement finds nothing.
        rhtest::exec(S("DELETE FROM RECH_PGTO_ATIVIDADES WHERE CODATIVIDADE = 7401"));
        rhtest::exec(S("DELETE FROM RECH_PERCENTUAIS_ATIVIDADES WHERE DESCRPERCENTUAL_ATIVIDADE = 'BANDA NEGATIVA'"));
    }

    void negativePasted_data()
    {
        QTest::addColumn<int>("caixa");
        QTest::newRow("percentage") << int(Percentual);
        QTest::newRow("minimum") << int(ValorMinimo);
        QTest::newRow("reference salary") << int(Vencimento);
        QTest::newRow("hours") << int(Horas);
    }
    // Pasting passes the key filter; the box itself takes no minus sign.
    void negativePasted()
    {
        QFETCH(int, caixa);
        std::unique_ptr<QWidget> janela;
        QLineEdit *box = nullptr;
        if (caixa == Percentual || caixa == ValorMinimo) {
            auto *w = new TFormCadAtividadesPercentuais;
            janela.reset(w);
            w->ativacao();
            w->actNovoExecute();
            box = caixa == Percentual ? w->edPercentual : w->edValorMinimo;
        } else if (caixa == Vencimento) {
            auto *w = new TFormCadMaiorVencimento;
            janela.reset(w);
            w->ativacao();
            w->actNovoExecute();
            box = w->edVencimento;
        } else {
            // No activity is located first, unlike in negativeTyped(), because nothing is saved
            // here.
            auto *w = new TFormCadAtividadesEPgtoAtiv;
            janela.reset(w);
            w->ativacao();
            w->pcPaginas->setCurrentIndex(1);
            w->actNovoExecute();
            box = w->edQtdeHoras;
        }
        // The refused paste leaves the box empty, not with the sign stripped. The same figure
        // without the minus then goes in whole, so it was the sign and not the point or the comma
        // that was refused. The hours box takes 2.200,00 too, as its decimals are zero.
        QGuiApplication::clipboard()->setText(S("-2.200,00"));
        box->paste();
        QCOMPARE(box->text(), QString());
        QGuiApplication::clipboard()->setText(S("2.200,00"));
        box->paste();
        QCOMPARE(box->text(), S("2.200,00"));
        // The cast gives null for the payments window, which has a cancel of its own. Either way
        // the open edit is ended before janela destroys the window.
        if (auto *m = qobject_cast<TMasterCad *>(janela.get()))
            m->actCancelarExecute();
        else
            static_cast<TFormCadAtividadesEPgtoAtiv *>(janela.get())->actCancelarExecute();
    }

    void databaseRefusesNegatives_data()
    {
        QTest::addColumn<QString>("sql");
        // Name of the constraint the error must contain; empty means the statement must be
        // accepted. The names are in lower case because PostgreSQL folds unquoted names, so the
        // upper-case spelling in migrationStopsOverBadRows() means the same constraints.
        QTest::addColumn<QString>("restricao");
        QTest::newRow("percentage") << S("UPDATE RECH_PERCENTUAIS_ATIVIDADES SET PERCENTUAL = -2.5 WHERE "
                                         "CODPERCENTUAL_ATIVIDADE = 71")
                                    << S("rech_percentuais_percentual_nao_negativo");
        QTest::newRow("minimum") << S("UPDATE RECH_PERCENTUAIS_ATIVIDADES SET VALORMINIMO = -100 WHERE "
                                      "CODPERCENTUAL_ATIVIDADE = 71")
                                 << S("rech_percentuais_valorminimo_nao_negativo");
        QTest::newRow("reference salary") << S("INSERT INTO RECH_MAIORVENCIMENTO VALUES (7299, -5000, NULL, NULL, 'I')")
                                          << S("rech_maiorvencimento_vencimento_nao_negativo");
        // The values go by position: third the hours, fourth the hourly value, fifth the amount.
        // Each payment row makes just one of them negative, so the constraint named in the error
        // is the one meant.
        QTest::newRow("hours") << S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7401, 7102, -1, 0, 0, 72)")
                               << S("rech_pgto_qtdehoras_nao_negativa");
        // One cent below zero, to show that the limit lies right at 0 and not at -1.
        QTest::newRow("hourly value") << S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7401, 7102, 1, -0.01, 0, 72)")
                                      << S("rech_pgto_horamaxtrabalhada_nao_negativa");
        QTest::newRow("amount") << S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7401, 7102, 1, 0, -2200.00, 72)")
                                << S("rech_pgto_valor_nao_negativo");
        // The mark of "no value" the payment window shows blank stays allowed.
        QTest::newRow("salary -1 allowed") << S("INSERT INTO RECH_MAIORVENCIMENTO VALUES (7298, -1, NULL, NULL, 'I')")
                                           << QString();
    }
    void databaseRefusesNegatives()
    {
        QFETCH(QString, sql);
        QFETCH(QString, restricao);
        const QString erro = erroDe(sql);
        if (restricao.isEmpty())
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
        else
            QVERIFY2(erro.contains(restricao), qPrintable(erro));
        // The accepted statement is the one that leaves a row, with code 7298. After a refused one
        // this deletes nothing.
        rhtest::exec(S("DELETE FROM RECH_MAIORVENCIMENTO WHERE CODMAIORVENCIMENTO = 7298"));
    }

    // Over rows that break the rules the migration stops, undone, naming each column and
    // how many rows; once they are corrected it runs and the rules hold.
    void migrationStopsOverBadRows()
    {
        const QString sql = migracao();
        QVERIFY(!sql.isEmpty());
        QSqlDatabase db = rhtest::database(S("migracao"));
        QSqlQuery q(db);
        // PostgreSQL undoes changes to tables with the transaction, so the constraints dropped
        // below come back at the ROLLBACK. Until then the altered tables are locked against other
        // connections, so everything here goes through q and no window is opened.
        QVERIFY(q.exec(S("BEGIN")));
        // These are the six rules databaseRefusesNegatives() tries. They must go first, or the bad
        // rows could not be inserted and the migration would have nothing to add.
        for (const char *c : {"RECH_PERCENTUAIS_ATIVIDADES DROP CONSTRAINT RECH_PERCENTUAIS_PERCENTUAL_NAO_NEGATIVO",
                              "RECH_PERCENTUAIS_ATIVIDADES DROP CONSTRAINT RECH_PERCENTUAIS_VALORMINIMO_NAO_NEGATIVO",
                              "RECH_MAIORVENCIMENTO DROP CONSTRAINT RECH_MAIORVENCIMENTO_VENCIMENTO_NAO_NEGATIVO",
                              "RECH_PGTO_ATIVIDADES DROP CONSTRAINT RECH_PGTO_QTDEHORAS_NAO_NEGATIVA",
                              "RECH_PGTO_ATIVIDADES DROP CONSTRAINT RECH_PGTO_HORAMAXTRABALHADA_NAO_NEGATIVA",
                              "RECH_PGTO_ATIVIDADES DROP CONSTRAINT RECH_PGTO_VALOR_NAO_NEGATIVO"})
            QVERIFY2(q.exec(S("ALTER TABLE ") + S(c)), qPrintable(q.lastError().databaseText()));
        // Hours and hourly value are valid and only the amounts are negative, so the message must
        // count 2 rows for VALOR. The -1 counts as bad here, though a salary may hold it.
        QVERIFY(q.exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7401, 7101, 2, 220, -440, 72), "
                         "(7401, 7102, 2, 220, -1, 72)")));
        QVERIFY(q.exec(S("UPDATE RECH_PERCENTUAIS_ATIVIDADES SET PERCENTUAL = -2.5 WHERE CODPERCENTUAL_ATIVIDADE = 72")));
        // A failed statement leaves a PostgreSQL transaction refusing all others until it goes
        // back to a savepoint. Without this one the rows could not be counted and corrected after
        // the refused run.
        QVERIFY(q.exec(S("SAVEPOINT antes")));
        // The script runs inside this transaction. A COMMIT within it would end the transaction
        // and leave the closing ROLLBACK nothing to undo.
        QVERIFY(!q.exec(sql));
        const QString erro = q.lastError().databaseText();
        QVERIFY2(erro.contains(S("RECH_PGTO_ATIVIDADES.VALOR: 2 linha(s)")), qPrintable(erro));
        QVERIFY2(erro.contains(S("RECH_PERCENTUAIS_ATIVIDADES.PERCENTUAL: 1 linha(s)")), qPrintable(erro));
        // A column without bad rows must not be named: both payments have 2 hours.
        QVERIFY2(!erro.contains(S("QTDEHORAS")), qPrintable(erro));
        QVERIFY(q.exec(S("ROLLBACK TO SAVEPOINT antes")));
        // Nothing was changed by the refused run.
        QVERIFY(q.exec(S("SELECT count(*) FROM RECH_PGTO_ATIVIDADES WHERE VALOR < 0")) && q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QVERIFY(q.exec(S("UPDATE RECH_PGTO_ATIVIDADES SET VALOR = 440 WHERE CODATIVIDADE = 7401")));
        QVERIFY(q.exec(S("UPDATE RECH_PERCENTUAIS_ATIVIDADES SET PERCENTUAL = 2.2 WHERE CODPERCENTUAL_ATIVIDADE = 72")));
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().databaseText()));
        // The rule is back in force. This failure also leaves the transaction unusable, which does
        // not matter since just the ROLLBACK follows.
        QVERIFY(!q.exec(S("UPDATE RECH_PGTO_ATIVIDADES SET VALOR = -1 WHERE CODATIVIDADE = 7401")));
        QVERIFY(q.exec(S("ROLLBACK")));
        db.close();
    }

    // Another user makes a reference salary active while this window saves one: the
    // database keeps one in force, this window says why it could not save and keeps the
    // edit with what was typed; saving again then succeeds and leaves its row the one.
    void activeSalaryRace()
    {
        // None in force to begin with, so the other user's insert waits for nobody.
        rhtest::exec(S("UPDATE RECH_MAIORVENCIMENTO SET SITUACAO = 'I'"));
        TFormCadMaiorVencimento w;
        w.ativacao();
        w.actNovoExecute();
        w.edVencimento->setText(S("11.000,00"));
        QObject outro;
        bool primeiraVez = true;
        // Between this window's marking of the others and its insert, the other user commits.
        w.Query.adicionaAntesDePostar(&outro, [&] {
            // The hook runs at the second save as well; inserting 7290 again there would spoil the
            // save that has to succeed.
            if (!primeiraVez)
                return;
            primeiraVez = false;
            // Goes through another connection, outside the window's transaction. The window has
            // already marked the other salaries by now, so this new active row escapes the marking
            // and clashes with the window's own insert.
            rhtest::exec(S("INSERT INTO RECH_MAIORVENCIMENTO VALUES (7290, 10500.00, NULL, NULL, 'A')"),
                         rhtest::database(S("observador")));
        });
        // Counted before the save, during which the other user adds a row. The expected linhas + 1
        // is therefore that row alone, with nothing left of the window's.
        const int linhas = ativtest::contaCommitado(S("SELECT count(*) FROM RECH_MAIORVENCIMENTO"));
        w.actSalvarExecute();
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QVERIFY2(amb.dialogos->ultimaMensagem().startsWith(S("Não foi possível salvar!\rErro:")),
                 qPrintable(amb.dialogos->ultimaMensagem()));
        // The rule's sentence, never the server's English.
        QVERIFY2(amb.dialogos->ultimaMensagem().contains(S("só um pode estar em vigor")),
                 qPrintable(amb.dialogos->ultimaMensagem()));
        QVERIFY(w.Query.editando());
        QVERIFY(w.actSalvar->isEnabled());
        QCOMPARE(w.edVencimento->text(), S("11.000,00"));
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_MAIORVENCIMENTO")), linhas + 1);
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A'")), 1);
        QCOMPARE(ativtest::texto(S("SELECT CODMAIORVENCIMENTO FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A'")),
                 S("7290"));
        // The edit stays open on the screen, but the refused save must not leave its transaction
        // open for the next save to run in.
        QCOMPARE(amb.dm->conexao().NivelTransacao, 0);

        // This time 7290 is already there when the others are marked, so it becomes inactive and
        // the insert meets no active row.
        w.actSalvarExecute();
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QVERIFY(!w.Query.editando());
        // The new row has 7291, the code after the other user's 7290, and the window's query must
        // show that same code afterwards.
        QCOMPARE(ativtest::texto(S("SELECT concat_ws('|', CODMAIORVENCIMENTO, VENCIMENTO) FROM RECH_MAIORVENCIMENTO "
                                   "WHERE SITUACAO = 'A'")),
                 S("7291|11000.00"));
        QCOMPARE(w.Query.asString(S("CODMAIORVENCIMENTO")), S("7291"));
        rhtest::exec(S("DELETE FROM RECH_MAIORVENCIMENTO WHERE CODMAIORVENCIMENTO IN (7290, 7291)"));
    }
};

// A class with Q_OBJECT inside a .cpp file needs the moc output included after its definition,
// hence the include that closes the file.
RH_TEST(TstValoresAtividades)
#include "tst_valores.moc"
