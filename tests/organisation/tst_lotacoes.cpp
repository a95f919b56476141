// The assignments window driven as a user would: its modes and refusals, relocation
// acting on the servant's current assignment in one transaction, a conflicting
// commit by another user, and the servant register giving a new servant its first
// assignment.
#include "ambiente.h"
#include "data/restricoes.h"
#include "organisation/cadlotacoes.h"
#include "servants/cadservidores.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace rh;
using orgtest::S;

namespace {

// Picks an entry the way a user does. QVERIFY2 returns from this helper only, so an unknown text
// records a failure while the calling test goes on to its next statement.
void escolhe(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // Without this line, slots connected to activated() would not run.
    Q_EMIT c->activated(i);
}

// Everything a new servant needs.
void preencheServidor(TForm_CadServidores &w)
{
    w.edMatricula->setText(S("8100099"));
    w.edNome->setText(S("CARLOS ALBERTO NUNES"));
    escolhe(w.cbSexo, S("M"));
    w.edMae->setText(S("JOANA NUNES"));
    w.edDtNasc->setText(S("02/03/1975"));
    w.edEndereco->setText(S("RUA DOIS"));
    w.edBairro->setText(S("BATEL"));
    escolhe(w.cbTipoLogradouro, S("RUA"));
    w.edCep->setText(S("80000-001"));
    escolhe(w.cbEstadoCivil, S("Solteiro"));
    w.edIdentidade->setText(S("998877"));
    w.edDtEmissao->setText(S("01/01/1995"));
    escolhe(w.cbOrgaoEmissor, S("SSP - SEGURANCA"));
    escolhe(w.cbUfEmissor, S("PR"));
    w.edDtAdmissao->setText(S("01/03/2010"));
    escolhe(w.cbCategoria, S("PROFESSOR"));
    escolhe(w.cbCargo, S("PROFESSOR"));
    escolhe(w.cbCargaHoraria, S("40 h"));
    // The campus matters later: the first assignment must be in a sector of this campus, and
    // novoServidorPrimeiraLotacao() picks ENSINO, shown there as "ENSINO - LESTE".
    escolhe(w.cbUnidade, S("LESTE"));
    w.edBanco->setText(S("1"));
    w.edAgencia->setText(S("321"));
    w.edConta->setText(S("654"));
}

} // namespace

class TstLotacoes : public QObject
{
    Q_OBJECT
    orgtest::Ambiente amb;

private Q_SLOTS:
    void initTestCase() { amb.inicia(); }
    // Qt Test runs init() and cleanup() around each data row as well as each plain test, so every
    // row of botoes, recusas and relotacao gets its own start and its own final check.
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // Which commands each state offers, per profile.
    void botoes_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<int>("estado"); // 0 empty, 1 loaded, 2 inserting, 3 altering, 4 relocating
        QTest::addColumn<QString>("habilitados");
        const QString navegando = S("Inserir Alterar Relotação Excluir Pesquisar Sair");
        QTest::newRow("A empty") << S("A") << 0 << navegando;
        QTest::newRow("A loaded") << S("A") << 1 << navegando;
        QTest::newRow("A inserting") << S("A") << 2 << S("Salvar Cancelar Pesq.Servidor Pesq.Setor");
        QTest::newRow("A altering") << S("A") << 3 << S("Salvar Cancelar");
        QTest::newRow("A relocating") << S("A") << 4 << S("Salvar Cancelar Pesq.Setor");
        QTest::newRow("U loaded") << S("U") << 1 << navegando;
        QTest::newRow("C empty") << S("C") << 0 << S("Pesquisar Sair");
        QTest::newRow("C loaded") << S("C") << 1 << S("Pesquisar Sair");
    }
    void botoes()
    {
        QFETCH(QString, perfil);
        QFETCH(int, estado);
        QFETCH(QString, habilitados);
        // Replaces the profile that init() started with. It has to come before the window is
        // built, so that the window is created under the row's profile.
        amb.inicia(perfil);
        TForm_CadLotacoes w;
        // States 2 to 4 also start from the loaded assignment 8101, so inserting is checked from a
        // window that already shows a row.
        if (estado >= 1)
            QVERIFY(w.carregaLotacao(8101));
        if (estado == 2)
            w.BtnInserirClick();
        if (estado == 3)
            w.BtnAlterarClick();
        if (estado == 4)
            w.BtnRelotacaoClick();
        QStringList ativos;
        // The expected string depends on order: first the enabled bar actions in bar order, then
        // the servant search, then the sector search. Relocating, for example, gives "Salvar
        // Cancelar" from the bar and then "Pesq.Setor".
        for (QAction *a : w.barra->actions())
            if (a->isEnabled())
                ativos << a->text();
        for (QPushButton *b : {w.btnPesqServidor, w.btnPesqSetor})
            if (b->isEnabled())
                ativos << b->text();
        QCOMPARE(ativos.join(QLatin1Char(' ')), habilitados);
    }

    // Refusals: each stops with its message and writes nothing.
    void recusas_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("save without edit") << 0 << S("Não está em edição");
        QTest::newRow("no servant") << 1 << S("Servidor. Preenchimento obrigatório!");
        QTest::newRow("no sector") << 2 << S("Setor. Preenchimento obrigatório!");
        QTest::newRow("no start date") << 3 << S("Data início. Preenchimento obrigatório!");
        QTest::newRow("servant already assigned") << 4 << S("ESTE SERVIDOR(A) JÁ ESTÁ LOTADO.\rDeve ser feita a RELOTAÇÃO.");
        QTest::newRow("alter nothing loaded") << 5 << S("A tabela está vazia. Insira dados !");
        QTest::newRow("relocate nothing loaded") << 6 << S("A tabela está vazia. Insira dados !");
        QTest::newRow("relocation before the current start")
            << 7 << S("A RELOTAÇÃO não pode começar antes da lotação atual do servidor, iniciada em 01/01/2020.\r"
                      "Informe uma Data Lotação a partir desse dia.");
        QTest::newRow("impossible date") << 8 << S("'31/02/2024' não é uma data válida.");
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        // Taken before the window exists, so the comparison at the end covers everything the
        // window did.
        const int antes = orgtest::contaCommitado(S("SELECT count(*) FROM RECH_LOTACOES"));
        TForm_CadLotacoes w;
        switch (caso) {
        case 0:
            w.BtnSalvarClick();
            break;
        // Cases 1 to 3 share one path, and each fills one field more than the one before: nothing,
        // then the servant, then servant and sector. Since one message is expected each time, they
        // also fix the order of the checks: servant, sector, start date.
        case 1:
        case 2:
        case 3:
            w.BtnInserirClick();
            if (caso >= 2) {
                amb.escolheTabela(S("DANIEL"));
                w.BtnPesqServidorClick();
            }
            if (caso >= 3) {
                amb.escolheTabela(S("ENSINO"));
                w.BtnPesqSetorClick();
            }
            w.BtnSalvarClick();
            // A refused save keeps the edit open, so the user can fill in the missing field and
            // save again.
            QVERIFY(w.Query.editando());
            break;
        case 4:
            w.BtnInserirClick();
            // ANA LIMA already has a current assignment. The refusal comes as soon as she is
            // chosen, not on saving, and it ends the insertion: the query is closed, the name is
            // empty and the mode is back to Nenhum.
            amb.escolheTabela(S("ANA LIMA"));
            w.BtnPesqServidorClick();
            QVERIFY(!w.Query.isOpen());
            QVERIFY(w.edServidor->text().isEmpty());
            QCOMPARE(w.modo(), TForm_CadLotacoes::Modo::Nenhum);
            break;
        case 5:
            w.BtnAlterarClick();
            break;
        case 6:
            w.BtnRelotacaoClick();
            break;
        case 7:
            QVERIFY(w.carregaLotacao(8101));
            w.BtnRelotacaoClick();
            amb.escolheTabela(S("ENSINO"));
            w.BtnPesqSetorClick();
            // One day before the start of assignment 8101, 01/01/2020, so this is the closest date
            // that must be refused.
            orgtest::escreve(w.edDataLotacao, S("31/12/2019"));
            w.BtnSalvarClick();
            QVERIFY(w.Query.editando());
            break;
        case 8:
            w.BtnInserirClick();
            amb.escolheTabela(S("DANIEL"));
            w.BtnPesqServidorClick();
            amb.escolheTabela(S("ENSINO"));
            w.BtnPesqSetorClick();
            // Well formed as day, month and year but not in the calendar: February 2024 has 29
            // days.
            orgtest::escreve(w.edDataLotacao, S("31/02/2024"));
            w.BtnSalvarClick();
            QVERIFY(w.Query.editando());
            break;
        }
        // Compares the whole list, so a second message after the expected one would fail the test
        // too.
        QCOMPARE(amb.textos(), QStringList{mensagem});
        QCOMPARE(orgtest::contaCommitado(S("SELECT count(*) FROM RECH_LOTACOES")), antes);
        // Cases 1 to 3, 7 and 8 are still editing here. The edit is cancelled before the window
        // goes away and cleanup() makes its check.
        if (w.Query.editando())
            w.BtnCancelarClick();
    }

    // A first assignment: the servant chosen, the sector, the dates; the row is current.
    void insereLotacao()
    {
        TForm_CadLotacoes w;
        w.BtnInserirClick();
        QVERIFY(w.lbDataSaida->isHidden());
        // The choice is set up before the click, because the click opens the search and uses it
        // before returning. The same order holds for every escolheTabela() call here.
        amb.escolheTabela(S("DANIEL"));
        w.BtnPesqServidorClick();
        QCOMPARE(w.edServidor->text(), S("DANIEL ROCHA"));
        amb.escolheTabela(S("ENSINO"));
        w.BtnPesqSetorClick();
        orgtest::escreve(w.edDataLotacao, S("02/03/2023"));
        // Typed in lower case on purpose: the stored value checked below is "P-44/2023".
        orgtest::escreve(w.edPortaria, S("p-44/2023"));
        w.BtnSalvarClick();
        // On success no message is expected. If there are some, they are joined with '|' and
        // printed as the reason for the failure.
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        // Each row of a history reads sector:start:end:situation, with "-" for no end date, and
        // rows are separated by ";". Here 8104 is the servant's code, not an assignment's.
        QCOMPARE(orgtest::historico(8104), S("811:2023-03-02:-:A"));
        QCOMPARE(orgtest::commitado(S("SELECT NRPORTARIA FROM RECH_LOTACOES WHERE CODSERVIDOR = 8104")).toString(),
                 S("P-44/2023"));
        // After a save the window is empty again.
        QVERIFY(!w.Query.isOpen());
        QVERIFY(w.edServidor->text().isEmpty());
    }

    // "Alterar" changes the dates and ordinance only; every other column stays.
    void alteraSoDatas()
    {
        TForm_CadLotacoes w;
        QVERIFY(w.carregaLotacao(8101));
        QVERIFY(!w.btnPesqSetor->isEnabled());
        w.BtnAlterarClick();
        // The servant and the sector stay locked while altering; changing the sector is what a
        // relocation is for.
        QVERIFY(!w.btnPesqSetor->isEnabled() && !w.btnPesqServidor->isEnabled());
        orgtest::escreve(w.edDataPortaria, S("21/12/2019"));
        w.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        // The fields are sector, start, end, situation, ordinance and ordinance date. Only the
        // last one differs from the starting row, which had 2019-12-20.
        QCOMPARE(orgtest::lotacao(8101), S("810|2020-01-01|-|A|P-1/2020|2019-12-21"));
    }

    // A relocation started from any row of the servant closes the current one on the new
    // start date and adds the new current row; a closed row keeps its end date.
    void relotacao_data()
    {
        QTest::addColumn<int>("carregada");
        QTest::newRow("from the current row") << 8101;
        QTest::newRow("from a closed row") << 8102;
    }
    void relotacao()
    {
        QFETCH(int, carregada);
        TForm_CadLotacoes w;
        QVERIFY(w.carregaLotacao(carregada));
        // The end date label shows only for a closed row: hidden for 8101, visible for 8102.
        QCOMPARE(w.lbDataSaida->isHidden(), carregada == 8101);
        w.BtnRelotacaoClick();
        QCOMPARE(w.edServidor->text(), S("ANA LIMA"));
        amb.escolheTabela(S("ENSINO"));
        w.BtnPesqSetorClick();
        orgtest::escreve(w.edDataLotacao, S("15/08/2024"));
        w.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        // The old row ends and the new one starts on the same day, 2024-08-15. The bulk transfer
        // differs: there the old row ends on the transfer date and the new one starts the day
        // after.
        QCOMPARE(orgtest::historico(8101),
                 S("810:2010-01-01:2014-12-31:I;811:2015-01-01:2019-12-31:I;810:2020-01-01:2024-08-15:I;"
                   "811:2024-08-15:-:A"));
        // Closing a row sets its end date and turns A into I; the ordinance and its date stay as
        // they were.
        QCOMPARE(orgtest::lotacao(8101), S("810|2020-01-01|2024-08-15|I|P-1/2020|2019-12-20"));
    }

    // A forced failure of the second statement of a relocation leaves both rows as they were.
    void relotacaoAtomica()
    {
        rhtest::exec(S("CREATE OR REPLACE FUNCTION teste_falha() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'falha forçada'; END $$"));
        // The trigger fires on UPDATE only, so it stops the statement that closes the current row
        // and not the insertion of the new one. The WHEN clause limits it to servant 8102.
        rhtest::exec(S("CREATE TRIGGER teste_falha_lotacao BEFORE UPDATE ON RECH_LOTACOES FOR EACH ROW "
                       "WHEN (OLD.CODSERVIDOR = 8102) EXECUTE FUNCTION teste_falha()"));
        const QString antes = orgtest::historico(8102);
        {
            // The inner block destroys the window before the trigger is dropped. DROP TRIGGER
            // needs an exclusive lock on the table and would wait for a transaction still open on
            // another connection.
            TForm_CadLotacoes w;
            // Assignment 8103 belongs to servant 8102, which is why the trigger and the history
            // use 8102.
            QVERIFY(w.carregaLotacao(8103));
            w.BtnRelotacaoClick();
            amb.escolheTabela(S("ENSINO"));
            w.BtnPesqSetorClick();
            orgtest::escreve(w.edDataLotacao, S("01/06/2024"));
            w.BtnSalvarClick();
            QCOMPARE(amb.textos(), QStringList{S("Erro no banco de Dados\rfalha forçada")});
            // Unlike a refused field, which keeps the edit open, a database error empties the
            // window and ends the mode.
            QVERIFY(!w.Query.isOpen());
            QCOMPARE(w.modo(), TForm_CadLotacoes::Modo::Nenhum);
        }
        rhtest::exec(S("DROP TRIGGER teste_falha_lotacao ON RECH_LOTACOES"));
        QCOMPARE(orgtest::historico(8102), antes);
    }

    // Another user gives the servant a current assignment while this one is being saved:
    // the commit is refused by the database, reported, and nothing of this window stays.
    void outroUsuarioPrimeiro()
    {
        TForm_CadLotacoes w;
        w.BtnInserirClick();
        amb.escolheTabela(S("DANIEL"));
        w.BtnPesqServidorClick();
        amb.escolheTabela(S("ENSINO"));
        w.BtnPesqSetorClick();
        orgtest::escreve(w.edDataLotacao, S("01/02/2024"));
        // The slot runs inside the save, just before the row is posted. DANIEL was still free when
        // he was chosen, so the window's own check has already passed and only the database can
        // refuse. The rival row goes through the separate "observador" connection, so it does not
        // belong to this window's transaction.
        connect(&w.Query, &DataSet::beforePost, this, [] {
            rhtest::exec(S("INSERT INTO RECH_LOTACOES (CODSERVIDOR, CODSETOR, DATAINICIO, SITUACAO) VALUES "
                           "(8104, 810, '2024-01-15', 'A')"),
                         rhtest::database(S("observador")));
        });
        w.BtnSalvarClick();
        QCOMPARE(amb.textos().size(), 1);
        QVERIFY2(amb.textos().first().startsWith(S("Erro no banco de Dados\r")), qPrintable(amb.textos().first()));
        // The rule's sentence, never the server's text.
        QCOMPARE(amb.textos().first(), S("Erro no banco de Dados\r") + restricoes::texto(S("rech_lotacoes_uma_atual")));
        // Only the rival row remains, in sector 810; the window's row for 811 is gone.
        QCOMPARE(orgtest::historico(8104), S("810:2024-01-15:-:A"));
    }

    // Deleting a current row does not reopen an earlier one.
    void exclui()
    {
        TForm_CadLotacoes w;
        QVERIFY(w.carregaLotacao(8104));
        // The answer is queued before the click that asks the question. The first round answers No
        // and the row must still be there; the second answers Yes.
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        w.BtnExcluirClick();
        QCOMPARE(orgtest::contaCommitado(S("SELECT count(*) FROM RECH_LOTACOES WHERE CODLOTACAO = 8104")), 1);
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        w.BtnExcluirClick();
        // Messages add up over both clicks, so the question appears twice. The outer parentheses
        // keep the preprocessor from splitting the macro's arguments at the comma inside the
        // braces.
        QCOMPARE(amb.textos(), (QStringList{S("Deseja realmente EXCLUIR?"), S("Deseja realmente EXCLUIR?")}));
        // Assignment 8104 belonged to servant 8103, who is left with a closed row and no current
        // assignment.
        QCOMPARE(orgtest::historico(8103), S("810:2016-01-01:2021-12-31:I"));
        QVERIFY(!w.Query.isOpen());
    }

    // The search finds closed rows too and shows their end date.
    void pesquisa()
    {
        TForm_CadLotacoes w;
        amb.escolheTabela(S("CARLA"));
        w.BtnPesquisarClick();
        QCOMPARE(w.edServidor->text(), S("CARLA DIAS"));
        QVERIFY(w.Query.isOpen());
        // Tied to the loaded row's own end date, so the check holds whichever of CARLA's rows the
        // search returned.
        QCOMPARE(w.lbDataSaida->isHidden(), w.Query.isNull(S("DATAFINAL")));
        QVERIFY(!w.carregaLotacao(999999));
        QCOMPARE(amb.textos(), QStringList{S("SERVIDOR NÃO LOTADO")});
    }

    // A new servant saved in the register gets its first assignment through "Lotação";
    // then the servant's edit saves (it needs a current assignment of its campus).
    void novoServidorPrimeiraLotacao()
    {
        TForm_CadServidores r;
        r.BtnNovoClick();
        preencheServidor(r);
        r.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        const int codigo = r.codigoServidor();
        QVERIFY(codigo > 0);
        QVERIFY(r.btnLotacao->isEnabled());
        // Without an assignment the edit cannot be saved.
        r.BtnEditarClick();
        r.BtnSalvarClick();
        QCOMPARE(amb.textos(), QStringList{S("O SETOR DE LOTAÇÃO NÃO PERTENCE A ESTA UNIDADE ESCOLAR.")});
        // Drops the refusal just checked; otherwise it would still be in the list when the last
        // save expects no messages.
        amb.dialogos->limpa();
        r.BtnCancelarClick();

        bool pronta = false;
        // The script runs while BtnLotacaoClick() has the assignments window open, so it is queued
        // first. QVERIFY cannot be used inside it, because the macro returns without a value and
        // this lambda returns int; the result goes into pronta and is checked after the click.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<TForm_CadLotacoes *>(d);
            if (!w)
                return int(QDialog::Rejected);
            // The window must open already inserting for the new servant, with the code in the
            // query as well as the name on screen, so that only the sector and the dates are left
            // to fill.
            pronta = w->modo() == TForm_CadLotacoes::Modo::Insercao &&
                     w->edServidor->text() == S("CARLOS ALBERTO NUNES") &&
                     w->Query.value(S("CODSERVIDOR")).toInt() == codigo && w->btnPesqSetor->isEnabled();
            amb.escolheTabela(S("ENSINO"));
            w->BtnPesqSetorClick();
            orgtest::escreve(w->edDataLotacao, S("10/10/2024"));
            w->BtnSalvarClick();
            return int(QDialog::Accepted);
        });
        r.BtnLotacaoClick();
        QVERIFY(pronta);
        // The register shows the new sector as soon as the window closes, without loading the
        // servant again.
        QCOMPARE(r.edSetorLotacao->text(), S("ENSINO - LESTE"));
        QCOMPARE(orgtest::historico(codigo), S("811:2024-10-10:-:A"));
        // The same edit that was refused above now saves, since the current assignment is in a
        // sector of the servant's campus.
        r.BtnEditarClick();
        r.edConta->setText(S("99887"));
        r.BtnSalvarClick();
        QVERIFY2(amb.textos().isEmpty(), qPrintable(amb.textos().join(u'|')));
        QCOMPARE(orgtest::commitado(S("SELECT CONTA FROM ZENT_SERVIDORES WHERE CODSERVIDOR = %1").arg(codigo)).toString(),
                 S("99887"));
        r.close();
    }

    // From the register, a servant with a current assignment sees it loaded.
    void registroCarregaLotacao()
    {
        TForm_CadServidores r;
        QVERIFY(r.carregaServidor(8101));
        // The value tells the failures apart: 0 means the script never ran, -1 that another window
        // opened or no row was loaded, and otherwise it is the loaded assignment's code.
        int carregada = 0;
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            auto *w = qobject_cast<TForm_CadLotacoes *>(d);
            // The condition covers "w && open" as a whole, so a failed cast gives -1 and w is not
            // dereferenced.
            carregada = w && w->Query.isOpen() ? w->Query.value(S("CODLOTACAO")).toInt() : -1;
            return int(QDialog::Accepted);
        });
        r.BtnLotacaoClick();
        QCOMPARE(carregada, 8101);
        r.close();
    }
};

RH_TEST(TstLotacoes)
#include "tst_lotacoes.moc"
