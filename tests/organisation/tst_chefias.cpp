// The heads window driven as a user would: appointment, designation of a successor in
// one transaction, deactivation, deletion, their refusals, the exit and entry groups,
// a conflicting appointment committed by another user, and the register's "Chefias".
#include "ambiente.h"
#include "data/restricoes.h"
#include "organisation/chefiassetor.h"
#include "servants/cadservidores.h"

#include <QAction>
#include <QPushButton>

using namespace rh;
using orgtest::S;

namespace {

// A head term as "setor|servidor|entrada|saida|situacao" (committed).
QString termo(int codResponsavel)
{
    // concat_ws drops NULL arguments, so an open term would lose a field and shift the ones after
    // it. The coalesce to '-' keeps all five positions fixed.
    return orgtest::commitado(
               QStringLiteral("SELECT concat_ws('|', CODSETOR, CODUSUARIO, coalesce(to_char(DATAINCLUSAO, 'YYYY-MM-DD'), "
                              "'-'), coalesce(to_char(DATAEXCLUSAO, 'YYYY-MM-DD'), '-'), SITUACAO) FROM RECH_RESPONSAVEIS "
                              "WHERE CODRESPONSAVEL = %1")
                   .arg(codResponsavel))
        .toString();
}

// Condenses the terms of a sector into one string of "servidor:situacao:saida" entries joined by
// ';'. After the designation in designa(), sector 810 reads
// "8101:DESLIGADO:2024-05-20;8102:ATIVO:-". A sector without terms makes string_agg return NULL,
// which reads as an empty string.
QString termos(int codSetor)
{
    // The ORDER BY inside the aggregate makes the string repeatable. Without it PostgreSQL may
    // join the rows in any order and equal contents could compare as different.
    return orgtest::commitado(QStringLiteral("SELECT string_agg(concat_ws(':', CODUSUARIO, SITUACAO, "
                                             "coalesce(to_char(DATAEXCLUSAO, 'YYYY-MM-DD'), '-')), ';' ORDER BY "
                                             "CODRESPONSAVEL) FROM RECH_RESPONSAVEIS WHERE CODSETOR = %1")
                                  .arg(codSetor))
        .toString();
}

} // namespace

// Tests call the window's click handlers directly. Answers to searches and confirmations are
// queued in amb before the click that consumes them. Outcomes are then read from three places: the
// messages collected by amb, the widgets, and the table through termo() and termos().
class TstChefias : public QObject
{
    Q_OBJECT
    orgtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    // Qt Test calls init() before each data row as well as before each plain test, so a row starts
    // from a fresh environment with the default profile.
    void init() { amb.inicia(); }
    // Qt Test also runs this after a test that failed and returned early.
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // Commands and field groups of each mode.
    void modos_data()
    {
        QTest::addColumn<QString>("perfil");
        // 0 means that no term is loaded before the command is given.
        QTest::addColumn<int>("termo");
        QTest::addColumn<int>("modo"); // 0 browse, 1 insert, 2 alter, 3 designate, 4 deactivate
        // Enabled toolbar actions in bar order, then the enabled search buttons, separated by
        // single spaces. The text must match exactly, so an extra enabled command fails the row
        // just like a missing one.
        QTest::addColumn<QString>("habilitados");
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<bool>("saida");
        const QString nav = S("Inserir Alterar Designação Desativar Excluir Pesquisar Sair");
        // While browsing, both groups count as enabled although the whole data panel is disabled;
        // modos() checks the panel separately.
        QTest::newRow("browse") << S("A") << 8101 << 0 << nav << true << true;
        QTest::newRow("insert") << S("A") << 0 << 1 << S("Salvar Cancelar Pesq.Setor Pesq.Servidor") << true << false;
        // The two alter rows differ only in the term loaded: 8101 is active and opens the entry
        // group, 8102 has ended and opens the exit group.
        QTest::newRow("alter active") << S("A") << 8101 << 2 << S("Salvar Cancelar") << true << false;
        QTest::newRow("alter ended") << S("A") << 8102 << 2 << S("Salvar Cancelar") << false << true;
        // The sector is fixed by the term being replaced, so its search stays disabled and just
        // the servant can be chosen.
        QTest::newRow("designate") << S("A") << 8101 << 3 << S("Salvar Cancelar Pesq.Servidor") << true << false;
        QTest::newRow("deactivate") << S("A") << 8101 << 4 << S("Salvar Cancelar") << false << true;
        QTest::newRow("consult only") << S("C") << 8101 << 0 << S("Pesquisar Sair") << true << true;
    }
    void modos()
    {
        QFETCH(QString, perfil);
        QFETCH(int, termo);
        QFETCH(int, modo);
        QFETCH(QString, habilitados);
        QFETCH(bool, entrada);
        QFETCH(bool, saida);
        // Replaces the default profile set by init(). It has to come before the window is
        // constructed so that the window starts under the profile of the row.
        amb.inicia(perfil);
        TForm_ChefiasSetor w;
        if (termo)
            QVERIFY(w.carregaChefia(termo));
        switch (modo) {
        case 1: w.BtnInserirClick(); break;
        case 2: w.BtnAlterarClick(); break;
        case 3: w.BtnDesignacaoClick(); break;
        case 4: w.BtnDesativarClick(); break;
        default: break;
        }
        QStringList ativos;
        for (QAction *a : w.barra->actions())
            if (a->isEnabled())
                ativos << a->text();
        // Added after the toolbar actions, which is why the expected strings end with the "Pesq."
        // labels.
        for (QPushButton *b : {w.btnPesqSetor, w.btnPesqServidor})
            if (b->isEnabled())
                ativos << b->text();
        QCOMPARE(ativos.join(QLatin1Char(' ')), habilitados);
        QCOMPARE(w.grupoEntradaHabilitado(), entrada);
        QCOMPARE(w.grupoSaidaHabilitado(), saida);
        QCOMPARE(w.pnlDados->isEnabled(), modo != 0);
        // Disabled groups are pale green; the dismissal ordinance date keeps its colour.
        QCOMPARE(w.edDataInicio->palette().color(QPalette::Base) == TForm_ChefiasSetor::corDesabilitado(), !entrada);
        // The colour must follow the group state in both directions: pale green when disabled,
        // another colour when enabled.
        QCOMPARE(w.edDataSaida->palette().color(QPalette::Base) == TForm_ChefiasSetor::corDesabilitado(), !saida);
        QVERIFY(w.edDataPortariaSaida->palette().color(QPalette::Base) != TForm_ChefiasSetor::corDesabilitado());
        // Modes 1 to 4 leave the dataset in editing, so the edit is cancelled before the window is
        // destroyed.
        if (w.Query.editando())
            w.BtnCancelarClick();
    }

    // Refusals, each with its message; nothing is written.
    void recusas_data()
    {
        // Selects the steps in the switch of recusas(); the numbers here and the case labels there
        // must stay in step.
        QTest::addColumn<int>("caso");
        // The complete list of messages in the order shown. An unexpected extra message fails the
        // row too.
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("save without edit") << 0 << QStringList{S("Não está em edição")};
        QTest::newRow("no sector") << 1 << QStringList{S("O campo SETOR deve ser preenchido obrigatoriamente!")};
        QTest::newRow("no servant") << 2 << QStringList{S("O campo SERVIDOR deve ser preenchido obrigatoriamente!")};
        QTest::newRow("sector has an active head")
            << 3 << QStringList{S("Este setor possui chefia ativa. Verifique!\rChefe deste setor: ANA LIMA")};
        // Two messages come from one attempt: the refusal at the choice leaves the servant empty,
        // and the save that follows then complains about the empty field.
        QTest::newRow("servant heads another sector at the choice")
            << 4 << QStringList{S("Este servidor já é chefe de setor. Verifique!"),
                                S("O campo SERVIDOR deve ser preenchido obrigatoriamente!")};
        QTest::newRow("deactivate without exit date")
            << 5 << QStringList{S("O campo DATA SAÍDA deve ser preenchido obrigatoriamente!")};
        QTest::newRow("designate over an ended term")
            << 6 << QStringList{S("Este registro não pode ter designação porque não está ATIVO!")};
        QTest::newRow("deactivate an ended term")
            << 7 << QStringList{S("Este registro não pode ser desativado porque não está ATIVO!")};
        QTest::newRow("delete an ended term")
            << 8 << QStringList{S("Este registro não pode ser excluído porque não está ATIVO!")};
        QTest::newRow("designation without entry date")
            << 9 << QStringList{S("Informe a Data Inicio da nova chefia: ela é também a data de saída da chefia "
                                  "substituída.")};
        QTest::newRow("designation with an impossible date") << 10 << QStringList{S("'30/02/2024' não é uma data válida.")};
        QTest::newRow("alter nothing loaded") << 11 << QStringList{S("A tabela está vazia. Insira dados !")};
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QStringList, mensagens);
        // Snapshot of the three sectors these cases touch, compared again at the end to prove that
        // a refusal changed nothing.
        const QString antes = termos(810) + termos(811) + termos(812);
        TForm_ChefiasSetor w;
        switch (caso) {
        case 0:
            w.BtnSalvarClick();
            break;
        case 1:
            w.BtnInserirClick();
            w.BtnSalvarClick();
            break;
        case 2:
            w.BtnInserirClick();
            // The answer is queued before the click, because the search consumes it while the
            // click is being handled.
            amb.escolhePadrao(S("NOME DO SETOR"), S("BIBLIO"));
            w.BtnPesqSetorClick();
            QCOMPARE(w.edSetor->text(), S("BIBLIOTECA"));
            w.BtnSalvarClick();
            break;
        // Choosing a sector that already has a head is allowed and shows that head's name; the
        // refusal comes at the save. The servant is chosen as well, so that the missing servant is
        // not what gets reported.
        case 3:
            w.BtnInserirClick();
            amb.escolhePadrao(S("NOME DO SETOR"), S("DIRECAO"));
            w.BtnPesqSetorClick();
            QCOMPARE(w.edChefeAtual->text(), S("ANA LIMA"));
            amb.escolhePadrao(S("NOME DO SERVIDOR"), S("DANIEL"));
            w.BtnPesqServidorClick();
            w.BtnSalvarClick();
            break;
        // EVA already heads sector 820. The refusal happens at the choice and leaves the servant
        // box empty.
        case 4:
            w.BtnInserirClick();
            amb.escolhePadrao(S("NOME DO SETOR"), S("BIBLIO"));
            w.BtnPesqSetorClick();
            amb.escolhePadrao(S("NOME DO SERVIDOR"), S("EVA"));
            w.BtnPesqServidorClick();
            QVERIFY(w.edServidor->text().isEmpty());
            w.BtnSalvarClick();
            break;
        case 5:
            QVERIFY(w.carregaChefia(8101));
            w.BtnDesativarClick();
            w.BtnSalvarClick();
            break;
        // The three commands share the ended term 8102. Each must refuse at the click, without
        // putting the dataset into editing.
        case 6:
        case 7:
        case 8:
            QVERIFY(w.carregaChefia(8102));
            if (caso == 6)
                w.BtnDesignacaoClick();
            else if (caso == 7)
                w.BtnDesativarClick();
            else
                w.BtnExcluirClick();
            QVERIFY(!w.Query.editando());
            break;
        // Both cases follow the same path up to the date. Case 9 leaves the entry date as the
        // designation opened it, which the expected message shows to be empty; case 10 types a day
        // that February does not have.
        case 9:
        case 10:
            QVERIFY(w.carregaChefia(8101));
            w.BtnDesignacaoClick();
            amb.escolhePadrao(S("NOME DO SERVIDOR"), S("DANIEL"));
            w.BtnPesqServidorClick();
            QCOMPARE(w.edServidor->text(), S("DANIEL ROCHA"));
            if (caso == 10)
                orgtest::escreve(w.edDataInicio, S("30/02/2024"));
            w.BtnSalvarClick();
            break;
        // No term is loaded here, so the alter command has no record to work on.
        case 11:
            w.BtnAlterarClick();
            break;
        }
        QCOMPARE(amb.textos(), mensagens);
        QCOMPARE(termos(810) + termos(811) + termos(812), antes);
        // A refused save keeps the window in editing so the user can correct the data; here the
        // edit is dropped instead.
        if (w.Query.editando())
            w.BtnCancelarClick();
    }

    // A new head for a sector without one.
    void nomeia()
    {
        TForm_ChefiasSetor w;
        w.BtnInserirClick();
        // The situation is set as soon as the insertion starts, before any field is filled in.
        QCOMPARE(w.edSituacao->text(), S("ATIVO"));
        amb.escolhePadrao(S("NOME DO SETOR"), S("BIBLIO"));
        w.BtnPesqSetorClick();
        // The campus and the title of the post come from the chosen sector; the test types
        // neither.
        QCOMPARE(w.edUnidade->text(), S("LESTE"));
        QCOMPARE(w.edDenominacao->text(), S("BIBLIOTECARIO CHEFE"));
        amb.escolhePadrao(S("NOME DO SERVIDOR"), S("DANIEL"));
        w.BtnPesqServidorClick();
        orgtest::escreve(w.edDataInicio, S("01/07/2024"));
        // Typed in lower case on purpose: the stored value is expected as "P-70/2024".
        orgtest::escreve(w.edNumPortaria, S("p-70/2024"));
        w.BtnSalvarClick();
        // No message at all means the save was accepted. On failure the collected messages are
        // printed, which tells why it was refused.
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        // Looks the row up by sector, since the code of the new term is not known to the test. The
        // date typed day first, 01/07/2024, must be stored as 1 July.
        QCOMPARE(orgtest::commitado(S("SELECT concat_ws('|', CODUSUARIO, SITUACAO, NUMPORTARIA, "
                                      "to_char(DATAINCLUSAO, 'YYYY-MM-DD')) FROM RECH_RESPONSAVEIS WHERE CODSETOR = 812"))
                     .toString(),
                 S("8104|ATIVO|P-70/2024|2024-07-01"));
        // A successful save closes both datasets, so no record stays loaded in the window.
        QVERIFY(!w.Query.isOpen() && !w.QrySetor.isOpen());
    }

    // A designation leaves one active term, the new one; the old one ends on its entry date,
    // its dismissal ordinance untouched.
    void designa()
    {
        // Gives the old term a dismissal ordinance before it is loaded. With a NULL there, a
        // designation that wiped the column would go unnoticed.
        rhtest::exec(S("UPDATE RECH_RESPONSAVEIS SET NUMPORTARIASAIDA = 'S-1' WHERE CODRESPONSAVEL = 8101"));
        TForm_ChefiasSetor w;
        QVERIFY(w.carregaChefia(8101));
        w.BtnDesignacaoClick();
        amb.escolhePadrao(S("NOME DO SERVIDOR"), S("BRUNO"));
        w.BtnPesqServidorClick();
        orgtest::escreve(w.edDataInicio, S("20/05/2024"));
        w.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        // The entry date typed for BRUNO, 20/05/2024, becomes the exit date of the old term. The
        // new term has the higher code, so it is listed second.
        QCOMPARE(termos(810), S("8101:DESLIGADO:2024-05-20;8102:ATIVO:-"));
        QCOMPARE(orgtest::commitado(S("SELECT NUMPORTARIASAIDA FROM RECH_RESPONSAVEIS WHERE CODRESPONSAVEL = 8101"))
                     .toString(),
                 S("S-1"));
    }

    // A forced failure of the second statement leaves both terms as they were.
    void designacaoAtomica()
    {
        rhtest::exec(S("CREATE OR REPLACE FUNCTION teste_falha() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'falha forçada'; END $$"));
        // The WHEN clause limits the failure to updates of term 8101. Inserting the new term is
        // not blocked, so the failure strikes when the old term is being closed.
        rhtest::exec(S("CREATE TRIGGER teste_falha_chefia BEFORE UPDATE ON RECH_RESPONSAVEIS FOR EACH ROW "
                       "WHEN (OLD.CODRESPONSAVEL = 8101) EXECUTE FUNCTION teste_falha()"));
        {
            TForm_ChefiasSetor w;
            QVERIFY(w.carregaChefia(8101));
            w.BtnDesignacaoClick();
            amb.escolhePadrao(S("NOME DO SERVIDOR"), S("BRUNO"));
            w.BtnPesqServidorClick();
            orgtest::escreve(w.edDataInicio, S("20/05/2024"));
            w.BtnSalvarClick();
            // The text raised by the trigger function reaches the user after the fixed prefix and
            // a line break.
            QCOMPARE(amb.textos(), QStringList{S("Erro no banco de Dados\rfalha forçada")});
            QVERIFY(!w.Query.isOpen());
        }
        // The window has gone out of scope by now. DROP TRIGGER needs an exclusive lock on the
        // table and would wait for a transaction still holding it.
        rhtest::exec(S("DROP TRIGGER teste_falha_chefia ON RECH_RESPONSAVEIS"));
        // A single entry proves both halves: the old term is still active, and no new term of
        // BRUNO survived as a second entry.
        QCOMPARE(termos(810), S("8101:ATIVO:-"));
    }

    // Another user appoints a head of the same sector while this one is being saved: the
    // database refuses this commit and the window reports it.
    void nomeacaoConcorrente()
    {
        TForm_ChefiasSetor w;
        w.BtnInserirClick();
        amb.escolhePadrao(S("NOME DO SETOR"), S("BIBLIO"));
        w.BtnPesqSetorClick();
        amb.escolhePadrao(S("NOME DO SERVIDOR"), S("DANIEL"));
        w.BtnPesqServidorClick();
        orgtest::escreve(w.edDataInicio, S("01/07/2024"));
        // beforePost fires inside BtnSalvarClick, so the rival row arrives in the middle of the
        // save. It goes through the separate "observador" connection, so it does not belong to the
        // window's transaction. The servant is 8102 rather than DANIEL, which lets the final check
        // tell whose appointment won.
        connect(&w.Query, &DataSet::beforePost, this, [] {
            rhtest::exec(S("INSERT INTO RECH_RESPONSAVEIS (CODSETOR, CODUSUARIO, DATAINCLUSAO, SITUACAO) VALUES "
                           "(812, 8102, '2024-06-01', 'ATIVO')"),
                         rhtest::database(S("observador")));
        });
        w.BtnSalvarClick();
        QCOMPARE(amb.textos().size(), 1);
        QVERIFY2(amb.textos().first().startsWith(S("Erro no banco de Dados\r")), qPrintable(amb.textos().first()));
        // The expected text is looked up by constraint name, which shows that the refusal came
        // from the database constraint and not from the window's own "chefia ativa" check seen in
        // recusas().
        QCOMPARE(amb.textos().first(),
                 S("Erro no banco de Dados\r") + restricoes::texto(S("rech_responsaveis_um_ativo_por_setor")));
        QCOMPARE(termos(812), S("8102:ATIVO:-"));
    }

    // Deactivation ends the term on the exit date; deleting an active term removes it.
    void desativaEExclui()
    {
        TForm_ChefiasSetor w;
        QVERIFY(w.carregaChefia(8103));
        w.BtnDesativarClick();
        // The new situation is displayed at the click, before the exit date is typed or anything
        // is saved.
        QCOMPARE(w.edSituacao->text(), S("DESLIGADO"));
        orgtest::escreve(w.edDataSaida, S("31/03/2024"));
        orgtest::escreve(w.edNumPortariaSaida, S("s-2/2024"));
        w.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        // The exit date 31/03/2024 is stored and the situation changes, while sector, servant and
        // entry date stay the same.
        QCOMPARE(termo(8103), S("820|8105|2019-05-02|2024-03-31|DESLIGADO"));

        QVERIFY(w.carregaChefia(8101));
        // The deletion asks for confirmation, so the Yes has to be waiting before the click.
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.BtnExcluirClick();
        QCOMPARE(orgtest::contaCommitado(S("SELECT count(*) FROM RECH_RESPONSAVEIS WHERE CODRESPONSAVEL = 8101")), 0);
    }

    // An ended term can only have its exit data corrected.
    void alteraTermoEncerrado()
    {
        TForm_ChefiasSetor w;
        QVERIFY(w.carregaChefia(8102));
        w.BtnAlterarClick();
        QVERIFY(!w.edDataInicio->isEnabled());
        orgtest::escreve(w.edDataSaida, S("29/06/2021"));
        w.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        QCOMPARE(termo(8102), S("811|8103|2018-02-05|2021-06-29|DESLIGADO"));
        // Only the exit date was edited, so both ordinance numbers and the dismissal ordinance
        // date must keep the values they had.
        QCOMPARE(orgtest::commitado(S("SELECT concat_ws('|', NUMPORTARIA, NUMPORTARIASAIDA, to_char(DATAPORTARIASAIDA, "
                                      "'YYYY-MM-DD')) FROM RECH_RESPONSAVEIS WHERE CODRESPONSAVEL = 8102"))
                     .toString(),
                 S("P-3/2018|P-7/2021|2021-06-25"));
    }

    // The search finds ended terms too; a user of another campus only finds sectors of its own.
    void pesquisas()
    {
        TForm_ChefiasSetor w;
        amb.escolhePadrao(S("NOMESERVIDOR"), S("CARLA"));
        w.BtnPesquisarClick();
        QCOMPARE(w.edSituacao->text(), S("DESLIGADO"));
        QCOMPARE(w.edServidor->text(), S("CARLA DIAS"));
        QCOMPARE(w.edSetor->text(), S("ENSINO"));

        // Switches to profile U on campus 82 before a second window is created. BIBLIOTECA belongs
        // to LESTE, so its search must come back empty for this user.
        amb.inicia(S("U"), 82);
        TForm_ChefiasSetor u;
        u.BtnInserirClick();
        amb.escolhePadrao(S("NOME DO SETOR"), S("BIBLIO"));
        u.BtnPesqSetorClick();
        QVERIFY(u.edSetor->text().isEmpty());
        // The record is checked as well as the box, so a sector code left behind an empty box
        // would be caught.
        QVERIFY(u.Query.isNull(S("CODSETOR")));
        QCOMPARE(amb.textos(), QStringList{S("A pesquisa não encontrou ocorrências!")});
        u.BtnCancelarClick();
    }

    // The register opens the window with the servant's active term loaded.
    void registroCarregaChefia()
    {
        TForm_CadServidores r;
        QVERIFY(r.carregaServidor(8101));
        QCOMPARE(r.edCargoFuncao->text(), S("DIRETOR GERAL"));
        QString visto;
        // The script runs when BtnChefiasClick opens its dialog, and copies the texts while the
        // window still exists. If another kind of window opened, visto would stay empty and the
        // comparison below would fail.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<TForm_ChefiasSetor *>(d);
            if (w)
                visto = w->edSetor->text() + u'|' + w->edServidor->text() + u'|' + w->edSituacao->text();
            return int(QDialog::Accepted);
        });
        r.BtnChefiasClick();
        QCOMPARE(visto, S("DIRECAO GERAL|ANA LIMA|ATIVO"));
        r.close();
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp and not
// in a header.
RH_TEST(TstChefias)
#include "tst_chefias.moc"
