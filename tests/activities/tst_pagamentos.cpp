// The activities window: activities and the payments of each, with the amounts
// computed exactly, saved and read back with the same cents; the servant of a
// payment changed under "&Editar" moves it; "No&vo Servidor" starts from the hours
// shown; duplicates, missing reference salary and another user's save are refused.
#include "activities/cadatividadesepgtoativ.h"
#include "ambiente.h"
#include "framework/pesquisapadrao.h"
#include "platform/decimal/decimal.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QLineEdit>
#include <QTabWidget>

using namespace rh;
using ativtest::S;

namespace {

// Gives the decimal's exact text, such as "1000.00", so the comparison is made on digits and not
// on a rounded double. A value that holds no decimal gives an empty string, which fails against an
// expected amount.
QString decimalTexto(const QVariant &v)
{
    const auto d = Decimal::deVariant(v);
    return d ? d->texto() : QString();
}

} // namespace

// Drives the real window through its actions and edit boxes and then checks the tables with
// separate SQL. The activities 7101 to 7103 are inserted once for the whole class, while each test
// inserts the payments it needs. Several of those inserts use ON CONFLICT DO NOTHING because
// another test may already have stored the same pair.
class TstPagamentosAtividades : public QObject
{
    Q_OBJECT
    ativtest::Ambiente amb;

    // The window on the payments page of an activity.
    std::unique_ptr<TFormCadAtividadesEPgtoAtiv> janela(int atividade)
    {
        // The activity has to be current before the page changes, as the payments page shows those
        // of the current activity.
        auto w = std::make_unique<TFormCadAtividadesEPgtoAtiv>();
        w->ativacao();
        // QVERIFY leaves its function with a plain return, which would not compile in a function
        // that returns a pointer, so it sits in a void lambda. A failed locate marks the test as
        // failed, but janela still goes on and returns the window.
        [&] { QVERIFY(w->QryAtividades().locate(S("CODATIVIDADE"), atividade)); }();
        w->pcPaginas->setCurrentIndex(1);
        return w;
    }
    // Picks the servant by the exact name shown in the box. A name that isn't listed makes
    // findText return -1, which leaves the box with no selection.
    static void escolheServidor(TFormCadAtividadesEPgtoAtiv &w, const QString &nome)
    {
        w.cbServidor->setCurrentIndex(w.cbServidor->findText(nome));
    }
    // Reads a payment straight from the table as "hours|hourly value|amount|reference salary", for
    // instance "10|220.00|2200.00|72". The inner SELECT is a scalar subquery, so the query gives
    // one row even when the pair has no payment; the tests compare that case with an empty
    // QString.
    static QString pagamento(int atividade, int servidor)
    {
        return ativtest::texto(S("SELECT (SELECT concat_ws('|', QTDEHORAS, HORAMAXTRABALHADA, VALOR, CODMAIORVENCIMENTO) "
                                 "FROM RECH_PGTO_ATIVIDADES WHERE CODATIVIDADE = %1 AND CODSERVIDOR = %2)")
                                   .arg(atividade)
                                   .arg(servidor));
    }

private Q_SLOTS:
    // Activities 7101 and 7103 use band 71, where the amount is not capped in these tests; 7102
    // uses band 72, which pays at most 100.00 an hour. The expected amounts below depend on this
    // split.
    void initTestCase()
    {
        amb.inicia();
        ativtest::criaBase();
        rhtest::exec(S("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE, NREDITAL, DATA, "
                       "NRPROCESSO) VALUES "
                       "(7101, 71, 'CURSO DE PLANILHAS', '3/2024', '2024-03-10', '23411.000301/2024'), "
                       "(7102, 72, 'VESTIBULAR DE INVERNO', '4/2024', '2024-06-20', '23411.000402/2024'), "
                       "(7103, 71, 'CURSO DE LIBRAS', '5/2024', '2024-08-01', '23411.000503/2024')"));
    }
    // Qt Test runs this before each test function and before each data row. The reference salary
    // has to be put in force again here because a row of refusedSaves sets the whole salary table
    // to 'I'.
    void init()
    {
        amb.inicia();
        ativtest::vencimentoEmVigor();
    }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // A new activity is saved through the window and its payments page follows it.
    void newActivity()
    {
        TFormCadAtividadesEPgtoAtiv w;
        w.ativacao();
        w.actNovoExecute();
        QCOMPARE(w.statusEstado(), S("Cadastrando NOVA Atividade..."));
        // The payments page is closed while the activity is being entered; it opens again after
        // the save, as checked at the end.
        QVERIFY(!w.pcPaginas->isTabEnabled(1));
        QCOMPARE(w.cbPercentual->count(), 0); // no main activity chosen yet
        w.cbAtividadeMaster->setCurrentIndex(w.cbAtividadeMaster->findText(S("FISCALIZAÇÃO DE PROVAS")));
        // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user.
        // The test emits it by hand so that the percentages of the chosen main activity are
        // loaded.
        w.cbAtividadeMaster->activated(w.cbAtividadeMaster->currentIndex());
        QCOMPARE(w.cbPercentual->count(),
                 ativtest::contaCommitado(S("SELECT count(*) FROM RECH_PERCENTUAIS_ATIVIDADES WHERE CODATIVIDADEMASTER = 72")));
        w.cbPercentual->setCurrentIndex(w.cbPercentual->findText(S("FISCAL DE SALA")));
        QCOMPARE(w.edPercentual->text().isEmpty(), false);
        w.edDescricao->setText(S("AAA CONCURSO NOVO"));
        w.edNrEdital->setText(S("9/2024"));
        w.edData->setText(S("15/09/2024"));
        w.edNrProcesso->setText(S("23411.000999/2024"));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // Checks the stored row and not just the screen: the typed 15/09/2024 must have become
        // 2024-09-15, and the chosen "FISCAL DE SALA" must have become code 72.
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_ATIVIDADES WHERE DESCRATIVIDADE = "
                                            "'AAA CONCURSO NOVO' AND CODPERCENTUAL_ATIVIDADE = 72 AND "
                                            "DATA = '2024-09-15'")),
                 1);
        // The saved activity is current, with its band's values, and its (empty) payments listed.
        QCOMPARE(w.QryAtividades().asString(S("DESCRATIVIDADE")), S("AAA CONCURSO NOVO"));
        QCOMPARE(w.edAtivValorMinimo->text(), S("100,00"));
        QVERIFY(w.QryPgtoAtividades().isEmpty());
        QVERIFY(w.pcPaginas->isTabEnabled(1));
        // An empty status text means that no edit is open any more.
        QCOMPARE(w.statusEstado(), QString());
    }

    // With more activities than the list shows, a new one sorted past the limit is saved and
    // stays current, with its own (empty) payments page.
    void savedActivityBeyondTheListLimit()
    {
        // The numbers are padded to three digits so that the names sort as they count, from
        // 'ATIVIDADE 001' to 'ATIVIDADE 250'. The NREDITAL value 'E' marks these rows for the
        // deletion at the end.
        rhtest::exec(S("INSERT INTO RECH_ATIVIDADES (CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE, NREDITAL, DATA, NRPROCESSO) "
                       "SELECT 71, 'ATIVIDADE ' || lpad(i::text, 3, '0'), 'E', '2024-01-01', 'P' "
                       "FROM generate_series(1, 250) i"));
        TFormCadAtividadesEPgtoAtiv w;
        w.ativacao();
        // Proves the premise of the test: the list stops at 200 rows although more than 250
        // activities exist, so a name starting with ZZZ falls outside it.
        QCOMPARE(w.QryAtividades().recordCount(), 200);
        w.actNovoExecute();
        w.cbAtividadeMaster->setCurrentIndex(w.cbAtividadeMaster->findText(S("INSTRUTORIA")));
        w.cbAtividadeMaster->activated(w.cbAtividadeMaster->currentIndex());
        w.cbPercentual->setCurrentIndex(w.cbPercentual->findText(S("INSTRUTORIA POR HORA")));
        w.edDescricao->setText(S("ZZZ NOVA ATIVIDADE"));
        w.edNrEdital->setText(S("1/2025"));
        w.edData->setText(S("02/01/2025"));
        w.edNrProcesso->setText(S("23411.000777/2025"));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The code is given by the database on insert, so it is read back by the description. It
        // is kept as text because the window's box and asString are compared with it as text.
        const QString codigo =
            ativtest::texto(S("SELECT CODATIVIDADE FROM RECH_ATIVIDADES WHERE DESCRATIVIDADE = 'ZZZ NOVA ATIVIDADE'"));
        QVERIFY(!codigo.isEmpty());
        QCOMPARE(w.QryAtividades().asString(S("DESCRATIVIDADE")), S("ZZZ NOVA ATIVIDADE"));
        QCOMPARE(w.edAtivCodigo->text(), codigo);
        w.pcPaginas->setCurrentIndex(1);
        QCOMPARE(w.edAtivDescricao->text(), S("ZZZ NOVA ATIVIDADE"));
        QVERIFY(w.QryPgtoAtividades().isEmpty());
        // A payment saved on it lists it and keeps it current.
        w.actNovoExecute();
        escolheServidor(w, S("BRUNO CÉSAR MELO"));
        w.edQtdeHoras->setText(S("2"));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(w.QryPgtoAtividades().recordCount(), 1);
        // Both queries must point at the new activity after the payment is saved; a plain reload
        // of the first 200 rows would have lost it.
        QCOMPARE(w.QryPgtoAtividades().asString(S("CODATIVIDADE")), codigo);
        QCOMPARE(w.QryAtividades().asString(S("CODATIVIDADE")), codigo);
        // Payments go before their activities, so that no payment is left pointing at a deleted
        // activity. Removing the 250 extra rows also keeps the list short for the tests that
        // follow.
        rhtest::exec(S("DELETE FROM RECH_PGTO_ATIVIDADES WHERE CODATIVIDADE = ") + codigo);
        rhtest::exec(S("DELETE FROM RECH_ATIVIDADES WHERE NREDITAL = 'E' OR CODATIVIDADE = ") + codigo);
    }

    void paymentSavedAndReread_data()

    {
        QTest::addColumn<int>("atividade");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<int>("codServidor");
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("gravado"); // hours|hourly value|amount|reference salary
        QTest::addColumn<QString>("valorMostrado");
        // 2.2 % of 10000.00 is 220.00 an hour, and 10 hours give 2200.00.
        QTest::newRow("2.2 % of 10000.00, 10 h") << 7101 << S("ANA BEATRIZ LOPES") << 7101 << S("10")
                                                << S("10|220.00|2200.00|72") << S("2.200,00");
        // The cap applies to the hour and changes only the amount: 10 hours at 220.00 would be
        // 2200.00, but at 100.00 they give 1000.00. The hourly value is still stored as 220.00.
        QTest::newRow("capped at 100.00") << 7102 << S("ANA BEATRIZ LOPES") << 7101 << S("10")
                                         << S("10|220.00|1000.00|72") << S("1.000,00");
        // A typed zero counts as filled in and is saved with the amount 0.00, unlike the blank
        // hours box that refusedSaves expects to be refused.
        QTest::newRow("zero hours") << 7103 << S("CÍNTIA DUARTE") << 7103 << S("0") << S("0|220.00|0.00|72")
                                    << S("0,00");
    }
    void paymentSavedAndReread()
    {
        QFETCH(int, atividade);
        QFETCH(QString, servidor);
        QFETCH(int, codServidor);
        QFETCH(QString, horas);
        QFETCH(QString, gravado);
        QFETCH(QString, valorMostrado);
        {
            // The inner block destroys this window before the second one opens, so the later
            // checks can't be met by values still held in the first window.
            auto w = janela(atividade);
            w->actNovoExecute();
            QCOMPARE(w->statusEstado(), S("Cadastrando NOVO Pgto Atividade..."));
            // "No&vo Servidor" is disabled while a payment is being edited and comes back after
            // the save.
            QVERIFY(!w->actNovoServidor->isEnabled());
            escolheServidor(*w, servidor);
            w->edQtdeHoras->setText(horas);
            w->calculaPagamento(); // as when the hours box loses the focus
            QCOMPARE(w->edValor->text(), valorMostrado);
            w->actSalvarExecute();
            QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
            QCOMPARE(pagamento(atividade, codServidor), gravado);
            QCOMPARE(w->QryPgtoAtividades().asString(S("CODSERVIDOR")), QString::number(codServidor));
            QVERIFY(w->actNovoServidor->isEnabled());
        }
        // Read again by a new window: the same cents.
        auto w = janela(atividade);
        QVERIFY(w->QryPgtoAtividades().locate(S("CODSERVIDOR"), codServidor));
        // Splits the expected row into its fields: index 1 is the hourly value and index 2 the
        // amount. For the capped row these are "220.00" and "1000.00".
        const QStringList partes = gravado.split(QLatin1Char('|'));
        QCOMPARE(decimalTexto(w->QryPgtoAtividades().value(S("VALOR"))), partes[2]);
        QCOMPARE(decimalTexto(w->QryPgtoAtividades().value(S("HORAMAXTRABALHADA"))), partes[1]);
        QCOMPARE(w->edValor->text(), valorMostrado);
    }

    // Changing the servant under "&Editar" moves the payment; nothing else changes.
    void servantChangeMovesPayment()
    {
        // The values follow the table's column order: activity, servant, hours, hourly value,
        // amount and reference salary. Neither this pair nor the target pair 7103 and 7101 may
        // exist beforehand, or the insert or the move would collide.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7103, 7102, 6, 220.00, 1320.00, 72)"));
        auto w = janela(7103);
        QVERIFY(w->QryPgtoAtividades().locate(S("CODSERVIDOR"), 7102));
        w->actEditarExecute();
        QCOMPARE(w->statusEstado(), S("EDITANDO Pgto Atividade..."));
        escolheServidor(*w, S("ANA BEATRIZ LOPES"));
        w->actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The servant is part of what identifies the payment, so the save has to find the row by
        // its old servant. The old pair must be gone and the new one must hold the same 6 hours
        // and 1320.00; a second row would mean a copy instead of a move.
        QCOMPARE(pagamento(7103, 7102), QString());
        QCOMPARE(pagamento(7103, 7101), S("6|220.00|1320.00|72"));
    }

    // "No&vo Servidor" starts from the hours of the payment shown.
    void newServantKeepsHours()
    {
        // Activity 7102 is capped, so 8 hours are worth 800.00 and not 1760.00.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7102, 7103, 8, 220.00, 800.00, 72) ON CONFLICT DO NOTHING"));
        auto w = janela(7102);
        QVERIFY(w->QryPgtoAtividades().locate(S("CODSERVIDOR"), 7103));
        QVERIFY(w->actNovoServidor->isVisible());
        w->actNovoServidorExecute();
        QCOMPARE(w->edQtdeHoras->text(), S("8"));
        escolheServidor(*w, S("BRUNO CÉSAR MELO"));
        w->actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The first payment must remain beside the new one, since this action adds a payment and
        // does not move the one shown.
        QCOMPARE(pagamento(7102, 7102), S("8|220.00|800.00|72"));
        QCOMPARE(pagamento(7102, 7103), S("8|220.00|800.00|72"));
    }

    // Refusals: the edit stays open (the user may correct it), nothing is written.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        // The text after "Erro:" is not compared, because the test checks only how the message
        // starts.
        QTest::newRow("duplicate pair") << S("duplicado") << S("Não foi possível salvar!\rErro:");
        // With no salary in force there is no hourly value to multiply, so the amount stays empty
        // and the message names VALOR, although the user filled in servant and hours.
        QTest::newRow("no reference salary in force") << S("semvencimento")
                                                      << S("O campo VALOR deve ser preenchido obrigatoriamente!");
        QTest::newRow("no hours") << S("semhoras") << S("O campo QTDEHORAS deve ser preenchido obrigatoriamente!");
        QTest::newRow("no servant") << S("semservidor")
                                    << S("O campo CODSERVIDOR deve ser preenchido obrigatoriamente!");
    }
    void refusedSaves()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        // This is the pair that the "duplicado" row tries to save again. The "semvencimento" and
        // "semhoras" rows use it too, so their messages also show that required fields are checked
        // before the insert is tried.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7101, 7102, 4, 220.00, 880.00, 72) ON CONFLICT DO NOTHING"));
        if (caso == QLatin1String("semvencimento"))
            rhtest::exec(S("UPDATE RECH_MAIORVENCIMENTO SET SITUACAO = 'I'"));
        const QString conta = S("SELECT count(*) FROM RECH_PGTO_ATIVIDADES");
        const int antes = ativtest::contaCommitado(conta);
        // The window opens after the salary was switched off, so it can't have read one that was
        // still in force.
        auto w = janela(7101);
        w->actNovoExecute();
        // Each of these rows leaves out just the field its message names; "duplicado" and
        // "semvencimento" fill in both servant and hours.
        if (caso != QLatin1String("semservidor"))
            escolheServidor(*w, S("BRUNO CÉSAR MELO"));
        if (caso != QLatin1String("semhoras"))
            w->edQtdeHoras->setText(S("3"));
        w->actSalvarExecute();
        // One refusal gives exactly one message, so a required field reported twice would fail
        // here.
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        QVERIFY2(amb.dialogos->ultimaMensagem().startsWith(mensagem), qPrintable(amb.dialogos->ultimaMensagem()));
        QVERIFY(w->actSalvar->isEnabled());
        QVERIFY(w->QryPgtoAtividades().editando());
        QCOMPARE(ativtest::contaCommitado(conta), antes);
        // Leaving the refused edit by cancel must unlock the window again: the new servant action
        // and the activities tab become available.
        w->actCancelarExecute();
        QVERIFY(w->actNovoServidor->isEnabled());
        QVERIFY(w->pcPaginas->isTabEnabled(0));
    }

    // Another user changed the payment since it was read: the save is refused, never overwrites.
    void anotherUserSavedFirst()
    {
        // If the pair already exists with other hours, the result is the same, because the update
        // below sets both hours and amount to fixed values.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7103, 7103, 2, 220.00, 440.00, 72) ON CONFLICT DO NOTHING"));
        auto w = janela(7103);
        QVERIFY(w->QryPgtoAtividades().locate(S("CODSERVIDOR"), 7103));
        w->actEditarExecute();
        // The change goes through a second connection after the window has begun its edit, so the
        // window still holds the old values. 5 hours at 220.00 make the 1100.00 that must survive.
        rhtest::exec(S("UPDATE RECH_PGTO_ATIVIDADES SET QTDEHORAS = 5, VALOR = 1100.00 WHERE CODATIVIDADE = 7103 AND "
                       "CODSERVIDOR = 7103"),
                     rhtest::database(S("observador")));
        w->edQtdeHoras->setText(S("3"));
        w->actSalvarExecute();
        QVERIFY2(amb.dialogos->ultimaMensagem().startsWith(S("Não foi possível salvar!\rErro:")),
                 qPrintable(amb.dialogos->ultimaMensagem()));
        w->actCancelarExecute();
        // The other user's 5 hours are still there; the 3 hours typed in this window were not
        // written.
        QCOMPARE(pagamento(7103, 7103), S("5|220.00|1100.00|72"));
    }

    // Closing in the middle of an edit: No discards it, Cancel keeps the window and the edit.
    void closeWhileEditing()
    {
        auto w = janela(7101);
        w->actNovoExecute();
        escolheServidor(*w, S("CÍNTIA DUARTE"));
        w->edQtdeHoras->setText(S("1"));
        // Each answer is queued just before the close that asks the question, so Cancel belongs to
        // the first close and No to the second.
        amb.dialogos->respostas << QMessageBox::Cancel;
        w->close();
        QVERIFY(w->QryPgtoAtividades().editando());
        amb.dialogos->respostas << QMessageBox::No;
        w->close();
        QCOMPARE(pagamento(7101, 7103), QString());
    }

    // "Localizar..." on each page: activities through their three tables; payments only
    // among the current activity's, the list then kept until the next save or cancel.
    void searches()
    {
        // Bruno gets a payment in two activities. A search by his name that looked beyond the
        // current activity would therefore find more than the one row expected below.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7101, 7102, 4, 220.00, 880.00, 72), "
                       "(7102, 7102, 8, 220.00, 800.00, 72) ON CONFLICT DO NOTHING"));
        // Queues a script for the next dialog the window opens, so it must be called before the
        // action that opens the search. The field and value are captured by copy because the
        // script runs after this lambda has returned. The cast is unchecked: the next dialog has
        // to be the search window.
        auto busca = [this](const QString &campo, const QString &valor) {
            amb.janelas->roteiros.enqueue([campo, valor](QDialog *d) {
                auto *p = static_cast<TFpesqPadrao *>(d);
                p->cbCampos->setCurrentIndex(p->cbCampos->findText(campo));
                // Emitted by hand, as setCurrentIndex alone does not count as the user's choice of
                // field.
                p->cbCampos->activated(p->cbCampos->currentIndex());
                p->edValor->setText(valor);
                p->btnLocalizar->click();
                p->btnOK->click();
                return p->result();
            });
        };
        TFormCadAtividadesEPgtoAtiv w;
        w.ativacao();
        busca(S("Descricao da Atividade"), S("CURSO DE PLANILHAS"));
        w.actLocalizarExecute();
        QCOMPARE(w.QryAtividades().recordCount(), 1);
        QCOMPARE(w.QryAtividades().asString(S("DESCRPERCENTUAL_ATIVIDADE")), S("INSTRUTORIA POR HORA"));
        QCOMPARE(w.QryAtividades().asString(S("CODATIVIDADE")), S("7101"));
        // The same action searches activities or payments according to the page shown, so the page
        // is changed before the second search.
        w.pcPaginas->setCurrentIndex(1);
        busca(S("NOME"), S("BRUNO CÉSAR MELO"));
        w.actLocalizarExecute();
        QCOMPARE(w.QryPgtoAtividades().recordCount(), 1);
        QCOMPARE(w.QryPgtoAtividades().asString(S("CODATIVIDADE")), S("7101"));
        QVERIFY(w.actEditar->isEnabled());
        QVERIFY(amb.dialogos->mensagens.isEmpty());
    }

    // Pictures of both pages for looking at; only under a display and with a folder given.
    void screenshots()
    {
        const QString pasta = qEnvironmentVariable("RHDESK_SHOT_DIR");
        if (pasta.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("needs a display and RHDESK_SHOT_DIR");
        // Ensures that the payments page has at least one row to show.
        rhtest::exec(S("INSERT INTO RECH_PGTO_ATIVIDADES VALUES (7101, 7102, 10, 220.00, 2200.00, 72) ON CONFLICT DO NOTHING"));
        auto w = janela(7101);
        w->pcPaginas->setCurrentIndex(0);
        w->show();
        w->move(10, 10);
        for (int p = 0; p < 2; ++p) {
            w->pcPaginas->setCurrentIndex(p);
            // The wait keeps the event loop running so that the window is painted before the
            // external import command captures the whole screen. Page index 0 is saved as
            // atividades_pagina1.png.
            QTest::qWait(700);
            QProcess::execute(S("import"), {S("-window"), S("root"), QDir(pasta).filePath(S("atividades_pagina%1.png").arg(p + 1))});
        }
        // The payments page while a payment is being entered.
        w->actNovoExecute();
        escolheServidor(*w, S("CÍNTIA DUARTE"));
        w->edQtdeHoras->setText(S("12"));
        // Setting the text does not move the focus, so the calculation is called directly; 12
        // hours at 220.00 fill the amount box for the picture.
        w->calculaPagamento();
        QTest::qWait(700);
        QProcess::execute(S("import"), {S("-window"), S("root"), QDir(pasta).filePath(S("atividades_pagina2_novo.png"))});
        // Cancelling before the window is hidden ends the edit, so the pictured payment is not
        // saved.
        w->actCancelarExecute();
        w->hide();
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
RH_TEST(TstPagamentosAtividades)
#include "tst_pagamentos.moc"
