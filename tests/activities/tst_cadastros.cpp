// The registers of the activity payments driven through their windows: required
// fields and refusals, "<NÃO HÁ>" and untouched lists stored as no decree, the
// single reference salary in force, decrees and ordinances, profile "C".
#include "activities/cadastrosatividades.h"
#include "activities/cadatividadesepgtoativ.h"
#include "activities/cadportariasedecretos.h"
#include "ambiente.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace rh;
using ativtest::S;

namespace {

// Selects the register a data row is about. Decretos and Portarias are two pages of the same
// window, told apart by the page index. The values travel through the data tables as int, which
// QFETCH handles without a registered type.
enum Janela { Master, Percentuais, MaiorVencimento, Decretos, Portarias, Atividades };

// Finds an item by its exact shown text. A missing item yields -1, and setCurrentIndex(-1) then
// clears the choice, so the test would fail later with a message about an empty field; the warning
// names the real cause.
int indiceDe(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    if (i < 0)
        qWarning("item not found: %s", qPrintable(texto));
    return i;
}

// Builds the exact text a refusal must show. The titles passed in are compared letter by letter,
// which is why some keep a lower-case "çã" among capitals, as in "DESCRIçãO".
QString obrigatorio(const char *titulo)
{
    return S("O campo ") + S(titulo) + S(" deve ser preenchido obrigatoriamente!");
}

} // namespace

// Each test drives a window through its action methods and then reads the result from the
// database, mostly through a second connection. Saved rows stay in the tables from one test to the
// next, so the tests compare counts before and after, or look for rows by values of their own.
// Dialogs are scripted: messages are collected in amb.dialogos, and answers must be queued before
// the action that asks.
class TstCadastrosAtividades : public QObject
{
    Q_OBJECT
    ativtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase()
    {
        amb.inicia();
        ativtest::criaBase();
        // The reference salaries no payment uses are this test's own.
        rhtest::exec(S("DELETE FROM RECH_MAIORVENCIMENTO m WHERE NOT EXISTS (SELECT 1 FROM RECH_PGTO_ATIVIDADES p "
                       "WHERE p.CODMAIORVENCIMENTO = m.CODMAIORVENCIMENTO)"));
    }
    // Runs before each data row as well. It replaces the scripted dialogs, so no message or queued
    // answer carries over, and sets profile "A" again after profileCReadOnly() has switched to
    // "C". The data module itself is kept.
    void init() { amb.inicia(); }
    // Fails the test if a window left a transaction open or the nesting level is not back at 0,
    // for instance after a refused save.
    void cleanup() { amb.verificaLimpo(); }
    // The scripted dialogs and windows are released before the data module.
    void cleanupTestCase() { amb.termina(); }

    // Each register refuses a save while a required field is empty, naming the first
    // one in its order; nothing is written; once all are filled the row is saved.
    void requiredFields_data()
    {
        // preenchidos is the number of filling steps to run, counted from the start of the
        // window's list in requiredFields(). The message then names the field of the next step: a
        // band with 1 step has its main activity but no description, so "DESCRIçãO PERCENTUAL" is
        // expected.
        QTest::addColumn<int>("janela");
        QTest::addColumn<int>("preenchidos");
        QTest::addColumn<QString>("mensagem"); // empty: saved
        QTest::newRow("main activity, nothing") << int(Master) << 0 << obrigatorio("DESCRIçãO DA ATIVIDADE");
        QTest::newRow("main activity, description") << int(Master) << 1 << QString();
        QTest::newRow("band, nothing") << int(Percentuais) << 0 << obrigatorio("ATIVIDADE PRINCIPAL");
        QTest::newRow("band, main activity") << int(Percentuais) << 1 << obrigatorio("DESCRIçãO PERCENTUAL");
        QTest::newRow("band, + description") << int(Percentuais) << 2 << obrigatorio("PERCENTUAL");
        QTest::newRow("band, + percentage") << int(Percentuais) << 3 << QString();
        QTest::newRow("reference salary, nothing") << int(MaiorVencimento) << 0 << obrigatorio("MAIOR VENCIMENTO");
        // One step is enough here: no start date is typed, and the row is still expected to be
        // saved.
        QTest::newRow("reference salary, amount (inactive)") << int(MaiorVencimento) << 1 << QString();
        QTest::newRow("decree, nothing") << int(Decretos) << 0 << obrigatorio("NR.DECRETO");
        QTest::newRow("decree, number") << int(Decretos) << 1 << obrigatorio("DT.DECRETO");
        QTest::newRow("decree, + date") << int(Decretos) << 2 << QString();
        QTest::newRow("ordinance, nothing") << int(Portarias) << 0 << obrigatorio("NR.PORTARIA");
        QTest::newRow("ordinance, number") << int(Portarias) << 1 << obrigatorio("DT.PORTARIA");
        QTest::newRow("ordinance, + date") << int(Portarias) << 2 << QString();
        QTest::newRow("activity, nothing") << int(Atividades) << 0 << obrigatorio("DESCRIÇÃO PERCENTUAL");
        QTest::newRow("activity, band") << int(Atividades) << 1 << obrigatorio("DESCRICAO DA ATIVIDADE");
        QTest::newRow("activity, + description") << int(Atividades) << 2 << obrigatorio("NO. EDITAL");
        QTest::newRow("activity, + notice") << int(Atividades) << 3 << obrigatorio("DATA");
        QTest::newRow("activity, + date") << int(Atividades) << 4 << obrigatorio("NO.PROCESSO");
        QTest::newRow("activity, + process") << int(Atividades) << 5 << QString();
    }
    void requiredFields()
    {
        QFETCH(int, janela);
        QFETCH(int, preenchidos);
        QFETCH(QString, mensagem);
        // Owns the window through the base class, while the steps below capture a raw pointer of
        // the concrete type to reach its fields. The steps may therefore run only while w is
        // alive.
        std::unique_ptr<TMasterCad> w;
        // The order of the steps must follow the order in which the window checks its required
        // fields; otherwise the expected message would name a different field.
        QList<std::function<void()>> passos;
        QString tabela;
        switch (janela) {
        case Master: {
            auto *m = new TFormCadAtividadesMaster;
            w.reset(m);
            tabela = S("RECH_ATIVIDADES_MASTER");
            passos << [m] { m->memoDescricao->setPlainText(S("CORREÇÃO DE PROVAS")); };
            break;
        }
        case Percentuais: {
            auto *p = new TFormCadAtividadesPercentuais;
            w.reset(p);
            tabela = S("RECH_PERCENTUAIS_ATIVIDADES");
            passos << [p] { p->cbAtividadeMaster->setCurrentIndex(indiceDe(p->cbAtividadeMaster, S("INSTRUTORIA"))); }
                   << [p] { p->edDescricao->setText(S("MONITORIA")); } << [p] { p->edPercentual->setText(S("1,5")); };
            break;
        }
        case MaiorVencimento: {
            auto *v = new TFormCadMaiorVencimento;
            w.reset(v);
            tabela = S("RECH_MAIORVENCIMENTO");
            // Inactive, so the salary in force stays the one other tests use.
            passos << [v] {
                // Part of the same step as the amount, so the row that fills nothing is refused
                // with the default choice, and the row that saves is already inactive.
                v->rbInativo->click();
                v->edVencimento->setText(S("8.500,00"));
            };
            break;
        }
        case Decretos:
        case Portarias: {
            auto *d = new TFormCadPortariasEDecretos;
            w.reset(d);
            if (janela == Decretos) {
                tabela = S("RECH_DECRETOS");
                passos << [d] { d->edNrDecreto->setText(S("7003")); } << [d] { d->edDataDecreto->setText(S("10/03/2010")); };
            } else {
                // The page is chosen before actNovoExecute(), because the current page decides
                // whether a decree or an ordinance is started.
                d->pcPaginas->setCurrentIndex(1);
                tabela = S("RECH_PORTARIAS");
                passos << [d] { d->edNrPortaria->setText(S("455")); } << [d] { d->edDataPortaria->setText(S("02/04/2010")); };
            }
            break;
        }
        case Atividades: {
            auto *a = new TFormCadAtividadesEPgtoAtiv;
            w.reset(a);
            tabela = S("RECH_ATIVIDADES");
            passos << [a] {
                a->cbAtividadeMaster->setCurrentIndex(indiceDe(a->cbAtividadeMaster, S("INSTRUTORIA")));
                // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by
                // the user. It is emitted by hand so that the window reacts to the main activity
                // before the band is looked up in cbPercentual.
                a->cbAtividadeMaster->activated(a->cbAtividadeMaster->currentIndex());
                a->cbPercentual->setCurrentIndex(indiceDe(a->cbPercentual, S("INSTRUTORIA POR HORA")));
            } << [a] { a->edDescricao->setText(S("CURSO DE REDAÇÃO OFICIAL")); }
                   << [a] { a->edNrEdital->setText(S("12/2024")); } << [a] { a->edData->setText(S("05/06/2024")); }
                   << [a] { a->edNrProcesso->setText(S("23411.000123/2024")); };
            break;
        }
        }
        const QString conta = S("SELECT count(*) FROM ") + tabela;
        // Earlier rows and tests leave records in the same table, so only the difference counts.
        // The count comes from another connection and therefore sees committed rows only.
        const int antes = ativtest::contaCommitado(conta);
        w->ativacao();
        w->actNovoExecute();
        // Runs just the first steps. preenchidos must not exceed the length of passos; with 0 the
        // form is saved exactly as actNovoExecute() left it.
        for (int i = 0; i < preenchidos; ++i)
            passos[i]();
        w->actSalvarExecute();
        if (mensagem.isEmpty()) {
            QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
            // One more row seen from the other connection proves that the save was committed and
            // not merely posted.
            QCOMPARE(ativtest::contaCommitado(conta), antes + 1);
            // New enabled and Save disabled show that the window has gone back from editing to
            // browsing.
            QVERIFY(w->actNovo->isEnabled());
            QVERIFY(!w->actSalvar->isEnabled());
        } else {
            // Comparing the whole list also proves that the refusal stops at the first empty field
            // and shows a single message.
            QCOMPARE(amb.dialogos->textos(), QStringList{mensagem});
            QCOMPARE(ativtest::contaCommitado(conta), antes);
            // The edit stays open for correction.
            QVERIFY(w->actSalvar->isEnabled());
            // Ends the edit that the refusal left open, before the window is destroyed and
            // cleanup() checks the transaction state.
            w->actCancelarExecute();
        }
    }

    // "<NÃO HÁ>" and lists left untouched store no decree and no ordinance (never 0).
    void mainActivityWithoutDecree_data()
    {
        QTest::addColumn<QString>("decreto"); // item chosen; empty: untouched
        QTest::addColumn<QString>("esperado");
        QTest::newRow("untouched") << QString() << QString();
        QTest::newRow("<NÃO HÁ>") << S("<NÃO HÁ>") << QString();
        // The label is made of the decree that criaBase() stores: number 6114, date 2007-05-15 and
        // EMVIGOR 'S'. Its key is 71, the value expected in CODDECRETO.
        QTest::newRow("a decree") << S("Nº 6114 - 15/05/07- Em vigor: Sim") << S("71");
    }
    void mainActivityWithoutDecree()
    {
        QFETCH(QString, decreto);
        QFETCH(QString, esperado);
        TFormCadAtividadesMaster w;
        w.ativacao();
        w.actNovoExecute();
        // The entry for no decree is both the first item and the one shown on a new record, so the
        // untouched case and the explicit choice start from the same display.
        QCOMPARE(w.cbDecreto->currentText(), S("<NÃO HÁ>"));
        QCOMPARE(w.cbDecreto->itemText(0), S("<NÃO HÁ>"));
        // The data tag makes the description different for each row, so the queries below find the
        // record saved by this run and not one of the other two.
        const QString descricao = S("ATIVIDADE SEM DECRETO ") + QString::fromLatin1(QTest::currentDataTag());
        w.memoDescricao->setPlainText(descricao);
        if (!decreto.isEmpty())
            w.cbDecreto->setCurrentIndex(indiceDe(w.cbDecreto, decreto));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        const QString onde = S(" FROM RECH_ATIVIDADES_MASTER WHERE DESCRATIVMASTER = '") + descricao + S("'");
        // texto() turns NULL into an empty string, whereas a stored 0 would come back as "0" and
        // fail the comparison.
        QCOMPARE(ativtest::texto(S("SELECT CODDECRETO::text") + onde), esperado);
        QCOMPARE(ativtest::texto(S("SELECT CODPORTARIA::text") + onde), QString());
        // The in-force mark was never touched, and it must be stored as "N" rather than left NULL.
        QCOMPARE(ativtest::texto(S("SELECT EM_VIGOR") + onde), S("N"));
    }

    // Editing one column of a band leaves the others as they were.
    void bandEditKeepsUntouchedColumns()
    {
        // The values have digits that rounding would expose: 1.0001 cut to two decimals would come
        // back as 1.00. The key is left to the sequence, which criaBase() moved past the fixed
        // keys.
        rhtest::exec(S("INSERT INTO RECH_PERCENTUAIS_ATIVIDADES (CODATIVIDADEMASTER, DESCRPERCENTUAL_ATIVIDADE, "
                       "PERCENTUAL, VALORMINIMO) VALUES (72, 'AAA FAIXA DE TESTE', 1.0001, 150.05)"));
        TFormCadAtividadesPercentuais w;
        w.ativacao();
        // The edit applies to the current row of Query, so the cursor must be on the test's own
        // band before actEditarExecute().
        QVERIFY(w.Query.locate(S("DESCRPERCENTUAL_ATIVIDADE"), S("AAA FAIXA DE TESTE")));
        w.actEditarExecute();
        w.edDescricao->setText(S("AAA FAIXA DE TESTE EDITADA"));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // Reads the three untouched columns as one string. concat_ws() skips NULLs, so a lost
        // minimum value would give "72|1.0001" and fail.
        QCOMPARE(ativtest::texto(S("SELECT concat_ws('|', CODATIVIDADEMASTER, PERCENTUAL, VALORMINIMO) FROM "
                                   "RECH_PERCENTUAIS_ATIVIDADES WHERE DESCRPERCENTUAL_ATIVIDADE = 'AAA FAIXA DE TESTE EDITADA'")),
                 S("72|1.0001|150.05"));
    }

    // Codes are the highest plus one; saving one as "Ativo" leaves it the only active
    // row, in the same transaction; saving one as "Inativo" changes no other row.
    void referenceSalary()
    {
        TFormCadMaiorVencimento w;
        w.ativacao();
        // Predicts the code the window should assign. COALESCE makes it 1 for an empty table; with
        // 72 as the highest code it would be 73.
        const int primeiro = ativtest::texto(S("SELECT COALESCE(MAX(CODMAIORVENCIMENTO), 0) + 1 FROM RECH_MAIORVENCIMENTO")).toInt();
        // The table can already hold rows, for example the inactive salary saved by
        // requiredFields(), so the check that numbering starts at 1 is made only when it was
        // empty.
        const bool vazia = primeiro == 1;
        w.actNovoExecute();
        // A new salary starts as active. The second save below relies on this, since it never
        // clicks the radio button.
        QVERIFY(w.rbAtivo->isChecked());
        w.edVencimento->setText(S("11.000,00"));
        w.edDataInicio->setText(S("01/01/2024"));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        if (vazia)
            QCOMPARE(ativtest::texto(S("SELECT MIN(CODMAIORVENCIMENTO) FROM RECH_MAIORVENCIMENTO")), S("1"));
        QCOMPARE(ativtest::texto(S("SELECT SITUACAO FROM RECH_MAIORVENCIMENTO WHERE CODMAIORVENCIMENTO = ") +
                                 QString::number(primeiro)),
                 S("A"));

        // A second active one: the first becomes inactive.
        w.actNovoExecute();
        // Typed in Brazilian notation, with a dot for thousands and a comma for decimals; the
        // query below expects it as 12345.67.
        w.edVencimento->setText(S("12.345,67"));
        w.actSalvarExecute();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // Read from the other connection, so the new active row and the deactivation of the first
        // must both be committed to give exactly 1.
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A'")), 1);
        QCOMPARE(ativtest::texto(S("SELECT concat_ws('|', CODMAIORVENCIMENTO, VENCIMENTO) FROM RECH_MAIORVENCIMENTO "
                                   "WHERE SITUACAO = 'A'")),
                 QString::number(primeiro + 1) + S("|12345.67"));

        // An inactive one changes no other row.
        w.actNovoExecute();
        w.rbInativo->click();
        w.edVencimento->setText(S("500,00"));
        w.actSalvarExecute();
        // Still 1 only if the row saved before stays active: had the inactive save deactivated the
        // others, this would be 0.
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A' AND "
                                            "CODMAIORVENCIMENTO = ") + QString::number(primeiro + 1)),
                 1);

        // A save stopped at a required field, then cancelled: the others stay as they were.
        w.actNovoExecute();
        // The amount is empty while the new record is active by default. The refusal must come
        // before any other row is deactivated, or the count below would drop to 0.
        w.actSalvarExecute();
        QCOMPARE(amb.dialogos->ultimaMensagem(), obrigatorio("MAIOR VENCIMENTO"));
        w.actCancelarExecute();
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A' AND "
                                            "CODMAIORVENCIMENTO = ") + QString::number(primeiro + 1)),
                 1);
    }

    // Ordinances need a decree; a decree with ordinances is never deleted; an edit locks the page.
    void decreesAndOrdinances()
    {
        // Inserted before the window is created, so that its decree list already contains the row.
        // Nothing else refers to this decree, which lets the test delete it at the end.
        rhtest::exec(S("INSERT INTO RECH_DECRETOS (NRDECRETO, DATADECRETO, EMVIGOR) VALUES (9999, '2001-01-01', 'N')"));
        TFormCadPortariasEDecretos w;
        w.ativacao();
        // Makes this decree the current one; the ordinance started on the other page takes its
        // code from it.
        QVERIFY(w.QryDecretos().locate(S("NRDECRETO"), 9999));
        // A new ordinance gets the current decree.
        w.pcPaginas->setCurrentIndex(1);
        w.actNovoExecute();
        QCOMPARE(w.statusEstado(), S("Cadastrando NOVA Portaria..."));
        QCOMPARE(w.edCodDecretoPortaria->text(), w.QryDecretos().asString(S("CODDECRETO")));
        // Another page cannot be entered while editing.
        w.pcPaginas->setCurrentIndex(0);
        // The window puts the page back, so the index is 1 again although 0 was requested.
        QCOMPARE(w.pcPaginas->currentIndex(), 1);
        QCOMPARE(amb.dialogos->textos(), QStringList{S("Registro está em edição/inclusão. Você não pode mudar de página!")});
        w.edNrPortaria->setText(S("77"));
        w.edDataPortaria->setText(S("01/02/2001"));
        w.actSalvarExecute();
        // The one message is still the page refusal from above, so the save itself reported
        // nothing.
        QCOMPARE(amb.dialogos->mensagens.size(), 1);
        // When requiredFields() has run, the table also holds its ordinance 455, which belongs to
        // another decree; a count of 1 then shows that the list is limited to the current decree.
        QCOMPARE(w.QryPortarias().recordCount(), 1);
        QCOMPARE(w.statusEstado(), QString());

        // The decree now has an ordinance: refused before anything is asked.
        w.pcPaginas->setCurrentIndex(0);
        // Drops the earlier page message so that the next comparison sees only what the deletion
        // reports. No answer is queued, because no question is expected.
        amb.dialogos->limpa();
        w.actExcluirExecute();
        QCOMPARE(amb.dialogos->textos(), QStringList{S("Este decreto existe na tabela de Portarias. Registro não excluído!")});
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_DECRETOS WHERE NRDECRETO = 9999")), 1);

        // Deleting the ordinance first, then the decree.
        w.pcPaginas->setCurrentIndex(1);
        amb.dialogos->limpa();
        // Queued ahead of the action, since the scripted dialog answers the deletion question at
        // once.
        amb.dialogos->respostas << QMessageBox::Yes;
        w.actExcluirExecute();
        QVERIFY(w.QryPortarias().isEmpty());
        w.pcPaginas->setCurrentIndex(0);
        // The first Yes belonged to the ordinance; the decree asks again and needs its own answer.
        amb.dialogos->respostas << QMessageBox::Yes;
        w.actExcluirExecute();
        QCOMPARE(ativtest::contaCommitado(S("SELECT count(*) FROM RECH_DECRETOS WHERE NRDECRETO = 9999")), 0);

        // With no decree listed an ordinance cannot be started.
        rhtest::exec(S("DELETE FROM RECH_DECRETOS WHERE CODDECRETO NOT IN (SELECT CODDECRETO FROM RECH_PORTARIAS) "
                       "AND CODDECRETO NOT IN (SELECT CODDECRETO FROM RECH_ATIVIDADES_MASTER WHERE CODDECRETO IS NOT NULL)"));
        if (ativtest::contaCommitado(S("SELECT count(*) FROM RECH_DECRETOS")) == 0) {
            TFormCadPortariasEDecretos vazia;
            vazia.pcPaginas->setCurrentIndex(1);
            amb.dialogos->limpa();
            vazia.actNovoExecute();
            QCOMPARE(amb.dialogos->textos(), QStringList{S("Pesquise primeiro o decreto desta portaria!")});
        }
    }

    // Profile "C" browses every register but cannot change any.
    void profileCReadOnly_data()
    {
        QTest::addColumn<int>("janela");
        QTest::newRow("main activities") << int(Master);
        QTest::newRow("bands") << int(Percentuais);
        QTest::newRow("reference salary") << int(MaiorVencimento);
        QTest::newRow("decrees") << int(Decretos);
        QTest::newRow("ordinances") << int(Portarias);
        QTest::newRow("activities") << int(Atividades);
    }
    void profileCReadOnly()
    {
        QFETCH(int, janela);
        // init() has already set profile "A", so the environment is started again with "C" before
        // any window is built. The next init() restores "A".
        amb.inicia(S("C"));
        // Gives the activities list a row to browse. The key is fixed and the test runs once for
        // each register, so ON CONFLICT lets the later runs pass over the existing row.
        rhtest::exec(S("INSERT INTO RECH_ATIVIDADES (CODATIVIDADE, CODPERCENTUAL_ATIVIDADE, DESCRATIVIDADE, NREDITAL, "
                       "DATA, NRPROCESSO) VALUES (7190, 71, 'ATIVIDADE DE CONSULTA', '1/2020', '2020-01-01', '1') "
                       "ON CONFLICT DO NOTHING"));
        std::unique_ptr<TMasterCad> w;
        switch (janela) {
        case Master: w = std::make_unique<TFormCadAtividadesMaster>(); break;
        case Percentuais: w = std::make_unique<TFormCadAtividadesPercentuais>(); break;
        case MaiorVencimento: w = std::make_unique<TFormCadMaiorVencimento>(); break;
        case Decretos: w = std::make_unique<TFormCadPortariasEDecretos>(); break;
        case Portarias: {
            // The page can be set only through the concrete type, so this is done before ownership
            // moves to the base pointer.
            auto d = std::make_unique<TFormCadPortariasEDecretos>();
            d->pcPaginas->setCurrentIndex(1);
            w = std::move(d);
            break;
        }
        case Atividades: w = std::make_unique<TFormCadAtividadesEPgtoAtiv>(); break;
        }
        w->ativacao();
        // Applies to the windows with two pages and refreshes their commands explicitly; for the
        // others the cast gives null and the step is skipped.
        if (auto *d = qobject_cast<TCadDuasPaginas *>(w.get()))
            d->habilitaComandos();
        // Save and Cancel are included: with New, Edit and Delete unavailable, no edit can be open
        // for them to act on.
        for (QAction *a : {w->actNovo, w->actEditar, w->actExcluir, w->actSalvar, w->actCancelar})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY(w->actLocalizar->isEnabled());
        // The activities window has a second page with its own command for adding a servant.
        // Changing to it must not enable that command, nor turn the general New on again.
        if (auto *a = qobject_cast<TFormCadAtividadesEPgtoAtiv *>(w.get())) {
            a->pcPaginas->setCurrentIndex(1);
            QVERIFY(!a->actNovoServidor->isEnabled());
            QVERIFY(!a->actNovo->isEnabled());
        }
    }
};

RH_TEST(TstCadastrosAtividades)
#include "tst_cadastros.moc"
