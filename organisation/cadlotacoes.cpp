/*
 * Edits one servant assignment at a time through a single dataset, Query, whose editing state and
 * m_modo together decide which buttons work. Inserting and relocating start a new record, altering
 * edits the loaded one, and all three end in the same save handler. That handler checks the
 * history rules once before the transaction and again inside it, after locking the servant.
 * Saving, cancelling, deleting or a database failure brings the window back to its empty state.
 * HabilitaBotoes has to run after a change of mode or editing state, because it reads both.
 */
#include "organisation/cadlotacoes.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/pesquisatabela.h"
#include "organisation/comum.h"
#include "organisation/gravacao.h"
#include "data/restricoes.h"
#include "platform/dialogs/dialogos.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace rh {

using namespace organizacao;

namespace {
const QString &tabelaVazia()
{
    static const QString t = QStringLiteral("A tabela está vazia. Insira dados !");
    return t;
}
} // namespace

TForm_CadLotacoes::TForm_CadLotacoes(QWidget *parent)
    : QDialog(parent), Query(TDM::instancia().conexao()), QryNomes(TDM::instancia().conexao())
{
    setObjectName(s("TForm_CadLotacoes"));
    setWindowTitle(s("Lotação de Servidores no Setor de Trabalho"));
    // A restricted profile reads, and so changes, only the rows of its campus's servants.
    Query.setSql(s("select * from RECH_LOTACOES where CODLOTACAO=:CODLOTACAO") + soServidoresDaUnidade(s("CODSERVIDOR")));
    // Query selects from the assignments table, and its changes go back there by CODLOTACAO. The
    // table holds codes for servant and sector, so the names shown come from the view through
    // QryNomes.
    Query.setUpdateTarget(s("RECH_LOTACOES"), {s("CODLOTACAO")});
    QryNomes.setSql(s("select CODLOTACAO, CODSERVIDOR, NOMESERVIDOR, NOMESETOR from RECH_VW_LOTACOES "
                      "where CODLOTACAO=:CODLOTACAO"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actInserir = botaoBarra(barra, s("Inserir"));
    actAlterar = botaoBarra(barra, s("Alterar"));
    actRelotacao = botaoBarra(barra, s("Relotação"));
    actExcluir = botaoBarra(barra, s("Excluir"));
    actPesquisar = botaoBarra(barra, s("Pesquisar"));
    actSalvar = botaoBarra(barra, s("Salvar"));
    actCancelar = botaoBarra(barra, s("Cancelar"));
    actSair = botaoBarra(barra, s("Sair"));
    v->addWidget(barra);

    auto *g = new QGridLayout();
    g->setContentsMargins(12, 8, 12, 0);
    // Lays out one row of the form. With a button, the field spans columns 1 and 2 and the button
    // takes column 3; without one, the field stays in column 1. The label is returned so that the
    // exit date's label can be hidden along with its field.
    auto linha = [&](int r, const QString &rotulo, QWidget *w, QWidget *extra = nullptr) {
        auto *l = new QLabel(rotulo, this);
        l->setBuddy(w);
        g->addWidget(l, r, 0);
        if (extra) {
            g->addWidget(w, r, 1, 1, 2);
            g->addWidget(extra, r, 3);
        } else {
            g->addWidget(w, r, 1);
        }
        return l;
    };
    edServidor = new QLineEdit(this);
    edSetor = new QLineEdit(this);
    // These two boxes only display names. The codes that get saved are put into Query by the
    // search buttons, so typing here would change nothing in the record.
    for (QLineEdit *e : {edServidor, edSetor}) {
        e->setReadOnly(true);
        e->setMinimumWidth(380);
    }
    btnPesqServidor = new QPushButton(s("Pesq.Servidor"), this);
    btnPesqSetor = new QPushButton(s("Pesq.Setor"), this);
    for (QPushButton *b : {btnPesqServidor, btnPesqSetor})
        b->setAutoDefault(false);
    edDataLotacao = new QLineEdit(this);
    edPortaria = new QLineEdit(this);
    edDataPortaria = new QLineEdit(this);
    edDataSaida = new QLineEdit(this);
    for (QLineEdit *e : {edDataLotacao, edDataPortaria, edDataSaida})
        e->setMaximumWidth(110);
    edPortaria->setMaximumWidth(160);
    edServidor->setObjectName(s("edServidor"));
    edSetor->setObjectName(s("edSetor"));
    linha(0, s("Servidor"), edServidor, btnPesqServidor);
    linha(1, s("Setor"), edSetor, btnPesqSetor);
    linha(2, s("Data Lotação"), edDataLotacao);
    linha(3, s("Nº Portaria"), edPortaria);
    linha(4, s("Data Portaria"), edDataPortaria);
    lbDataSaida = linha(5, s("Data Saída"), edDataSaida);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    v->addStretch(1);

    // Only these four fields travel between the boxes and Query through the binder. Servant,
    // sector and situation have no bound box and are set with setValue, so a new way of changing
    // them must do the same.
    m_binder = new Binder(Query, this);
    m_binder->data(edDataLotacao, s("DATAINICIO"));
    m_binder->texto(edPortaria, s("NRPORTARIA"), Binder::Caixa::Maiusculas);
    m_binder->data(edDataPortaria, s("DTPORTARIA"));
    m_binder->data(edDataSaida, s("DATAFINAL"));

    conecta(actInserir, &QAction::triggered, this, [this](auto &&...) { BtnInserirClick(); });
    conecta(actAlterar, &QAction::triggered, this, [this](auto &&...) { BtnAlterarClick(); });
    conecta(actRelotacao, &QAction::triggered, this, [this](auto &&...) { BtnRelotacaoClick(); });
    conecta(actExcluir, &QAction::triggered, this, [this](auto &&...) { BtnExcluirClick(); });
    conecta(actPesquisar, &QAction::triggered, this, [this](auto &&...) { BtnPesquisarClick(); });
    conecta(actSalvar, &QAction::triggered, this, [this](auto &&...) { BtnSalvarClick(); });
    conecta(actCancelar, &QAction::triggered, this, [this](auto &&...) { BtnCancelarClick(); });
    // Closing a visible QDialog goes through reject(), so this button, Esc and the close box end
    // in the same place. The action itself is disabled during an edit.
    conecta(actSair, &QAction::triggered, this, [this](auto &&...) { close(); });
    conecta(btnPesqServidor, &QPushButton::clicked, this, [this](auto &&...) { BtnPesqServidorClick(); });
    conecta(btnPesqSetor, &QPushButton::clicked, this, [this](auto &&...) { BtnPesqSetorClick(); });

    mostraDataSaida(false);
    HabilitaBotoes();
    resize(640, 300);
}

TForm_CadLotacoes::~TForm_CadLotacoes()
{
    // A pending edit is dropped before the datasets close, without asking; the question to the
    // user belongs to reject(). Errors are swallowed because they must not leave a destructor.
    try {
        if (Query.editando())
            Query.cancel();
        Query.close();
        QryNomes.close();
    } catch (...) {
    }
}

// Derives each button's state from the session, Query.editando() and m_modo. A consult-only
// profile is left with search and exit. For the others, the browsing actions and the save and
// cancel pair exclude each other.
void TForm_CadLotacoes::HabilitaBotoes()
{
    const bool ed = Query.editando();
    if (sessao().consulta()) {
        for (QAction *a : {actInserir, actAlterar, actRelotacao, actExcluir, actSalvar, actCancelar})
            a->setEnabled(false);
        actPesquisar->setEnabled(true);
        actSair->setEnabled(true);
        btnPesqServidor->setEnabled(false);
        btnPesqSetor->setEnabled(false);
        return;
    }
    for (QAction *a : {actInserir, actAlterar, actRelotacao, actExcluir, actPesquisar, actSair})
        a->setEnabled(!ed);
    actSalvar->setEnabled(ed);
    actCancelar->setEnabled(ed);
    // The servant can be chosen only in a first assignment, and the sector in a first assignment
    // or a relocation. In Alteracao both searches are off, so altering a row cannot move a servant
    // to another sector without leaving history.
    btnPesqServidor->setEnabled(ed && m_modo == Modo::Insercao);
    btnPesqSetor->setEnabled(ed && m_modo != Modo::Alteracao);
}

void TForm_CadLotacoes::mostraDataSaida(bool mostra)
{
    lbDataSaida->setVisible(mostra);
    edDataSaida->setVisible(mostra);
}

// Clears just the two unbound name boxes; the other four are tied to Query through the binder.
void TForm_CadLotacoes::limpa()
{
    edServidor->clear();
    edSetor->clear();
}

void TForm_CadLotacoes::BtnInserirClick()
{
    m_modo = Modo::Insercao;
    mostraDataSaida(false);
    limpa();
    // Reopening on code 0 lets go of the row loaded before and gives append() an open dataset to
    // add to.
    reabre(Query, s("CODLOTACAO"), 0);
    Query.append();
    HabilitaBotoes();
    btnPesqServidor->setFocus();
}

// Depends on BtnInserirClick having put Query into editing, because escolheServidor writes the
// code into the new record. If the servant already has a current assignment, the insertion is
// abandoned and the focus is not moved.
void TForm_CadLotacoes::insereParaServidor(int codServidor, const QString &nome)
{
    BtnInserirClick();
    if (escolheServidor(codServidor, nome))
        btnPesqSetor->setFocus();
}

// Accepts the servant for the record being inserted, or abandons the whole insertion. An
// assignment counts as current when its situation is 'A' or it has no end date, so either sign
// alone is enough to refuse. The save asks again, since another user may assign the servant in the
// meantime.
bool TForm_CadLotacoes::escolheServidor(int codigo, const QString &nome)
{
    // A servant has one current assignment: a second one is a relocation.
    const int atuais = TDM::instancia()
                           .conexao()
                           .valor(s("SELECT COUNT(*) FROM RECH_LOTACOES WHERE (SITUACAO = 'A' OR DATAFINAL IS NULL) "
                                    "AND CODSERVIDOR = :CODSERVIDOR"),
                                  {{s("CODSERVIDOR"), codigo}})
                           .toInt();
    if (atuais > 0) {
        Dialogos::instancia().informacao(s("ESTE SERVIDOR(A) JÁ ESTÁ LOTADO.\rDeve ser feita a RELOTAÇÃO."));
        // The edit is cancelled before the close, and the mode is reset before HabilitaBotoes
        // reads it, so the window ends up as it was before "Inserir", with no row loaded.
        if (Query.editando())
            Query.cancel();
        Query.close();
        limpa();
        m_modo = Modo::Nenhum;
        HabilitaBotoes();
        return false;
    }
    edServidor->setText(nome);
    Query.setValue(s("CODSERVIDOR"), codigo);
    return true;
}

void TForm_CadLotacoes::BtnPesqServidorClick()
{
    if (!Query.editando())
        return;
    DataSet modelo(TDM::instancia().conexao());
    // The condition 0=1 matches no row: this dataset lends the search window its columns and their
    // titles, while the view to be searched is named separately in the call.
    modelo.setSql(s("SELECT NOME, NUMMATRIC, CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE 0=1"));
    modelo.defineField(s("NOME"), s("Nome"), Flag::Pesquisavel);
    modelo.defineField(s("NUMMATRIC"), s("Matrícula"), Flag::Pesquisavel);
    int codigo = 0;
    QString nome;
    // The key asked for is CODUSUARIO, and its value is what gets stored as CODSERVIDOR. Giving up
    // the search leaves the record untouched.
    if (!PesquisaTabela(codigo, nome, modelo, s("NOME"), s("NOME"), s("CODUSUARIO"), s("CONSULTA SERVIDORES"),
                        s("ZENT_VW_SERVIDORES"), this))
        return;
    escolheServidor(codigo, nome);
}

void TForm_CadLotacoes::BtnPesqSetorClick()
{
    if (!Query.editando())
        return;
    DataSet modelo(TDM::instancia().conexao());
    modelo.setSql(s("SELECT DESCRICAO2, IDENTSETOR, CODSETOR FROM ZENT_VW_SETORES WHERE 0=1"));
    modelo.defineField(s("DESCRICAO2"), s("Setor"), Flag::Pesquisavel);
    modelo.defineField(s("IDENTSETOR"), s("Ident. Setor"), Flag::Pesquisavel);
    int codigo = 0;
    QString nome;
    if (!PesquisaTabela(codigo, nome, modelo, s("DESCRICAO2"), s("DESCRICAO2"), s("CODSETOR"), s("CONSULTA SETORES"),
                        s("ZENT_VW_SETORES"), this))
        return;
    // The name shown and the code stored are changed together, so that what the user reads is what
    // will be saved.
    edSetor->setText(nome);
    Query.setValue(s("CODSETOR"), codigo);
}

void TForm_CadLotacoes::BtnAlterarClick()
{
    if (!Query.isOpen() || Query.isEmpty() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    m_modo = Modo::Alteracao;
    Query.edit();
    HabilitaBotoes();
    edDataLotacao->setFocus();
}

// Starts a new record for the servant of the loaded row; the old assignment is not touched until
// the save. The sector is left null on purpose, and BtnSalvarClick refuses the record until one is
// chosen.
void TForm_CadLotacoes::BtnRelotacaoClick()
{
    if (!Query.isOpen() || Query.isEmpty() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    m_modo = Modo::Relotacao;
    // These codes must be read before Query is reopened, because reopening replaces the record
    // they come from.
    m_codLotacaoAntiga = Query.value(s("CODLOTACAO")).toInt();
    m_codServidorAntigo = Query.value(s("CODSERVIDOR")).toInt();
    reabre(Query, s("CODLOTACAO"), 0);
    Query.append();
    Query.setValue(s("CODSERVIDOR"), m_codServidorAntigo);
    Query.setValue(s("SITUACAO"), s("A"));
    // Only the sector's name is cleared: the servant stays the same, so the name already shown is
    // still right.
    edSetor->clear();
    mostraDataSaida(false);
    HabilitaBotoes();
    btnPesqSetor->setFocus();
}

// Drops the edit and empties the window before showing the message, so the buttons already match
// the state while the user reads it. What was typed is lost, unlike after a validation refusal.
void TForm_CadLotacoes::falhaBanco(const std::exception &e)
{
    if (Query.editando())
        Query.cancel();
    Query.close();
    limpa();
    m_modo = Modo::Nenhum;
    mostraDataSaida(false);
    HabilitaBotoes();
    Dialogos::instancia().erro(s("Erro no banco de Dados\r") + textoDoErro(e));
}

// Moves the typed text into Query, checks the required fields, asks the history rules, then locks,
// asks again and writes. A refusal at any of these steps keeps the edit open with the user's data,
// while a database error goes to falhaBanco, which discards it.
void TForm_CadLotacoes::BtnSalvarClick()
{
    Dialogos &d = Dialogos::instancia();
    if (!Query.editando()) {
        d.informacao(s("Não está em edição"));
        return;
    }
    try {
        // This has to come first: the checks below read Query and not the boxes, and would
        // otherwise judge old values.
        m_binder->gravaTodos();
    } catch (const ErroValidacao &e) {
        d.aviso(e.texto());
        return;
    }
    if (Query.isNull(s("CODSERVIDOR"))) {
        d.aviso(s("Servidor. Preenchimento obrigatório!"));
        btnPesqServidor->setFocus();
        return;
    }
    if (Query.isNull(s("CODSETOR"))) {
        d.aviso(s("Setor. Preenchimento obrigatório!"));
        btnPesqSetor->setFocus();
        return;
    }
    if (Query.isNull(s("DATAINICIO"))) {
        d.aviso(s("Data início. Preenchimento obrigatório!"));
        edDataLotacao->setFocus();
        return;
    }
    const Modo modo = m_modo;
    const int servidor = Query.value(s("CODSERVIDOR")).toInt();
    // Only an alteration has an existing row and possibly an end date. For an insertion or a
    // relocation the code is 0 and the end date invalid, meaning a period that is still open.
    const int codLotacao = modo == Modo::Alteracao ? Query.value(s("CODLOTACAO")).toInt() : 0;
    const QDate inicio = dia(Query.value(s("DATAINICIO")));
    const QDate fim = modo == Modo::Alteracao ? dia(Query.value(s("DATAFINAL"))) : QDate();
    // A closed row stays closed: its exit date can be corrected, never emptied.
    const bool fechada = modo == Modo::Alteracao && Query.asString(s("SITUACAO")) == QLatin1String("I");
    // A new row starts as current. An alteration leaves the situation as it was read, so
    // correcting the dates of a closed row does not reopen it.
    if (modo == Modo::Insercao || modo == Modo::Relotacao)
        Query.setValue(s("SITUACAO"), s("A"));
    Conexao &con = TDM::instancia().conexao();
    // What keeps the servant's history whole, asked now and again once the servant is locked.
    QWidget *foco = nullptr;
    // Returns an empty text when the save may go on, otherwise the message to show, and leaves in
    // foco the field to correct. For example, if the current assignment began on 15/03, a
    // relocation dated 10/03 is refused with the focus on the start date. It reads the database on
    // each call, which is what makes the second call, under the lock, worthwhile.
    auto recusa = [&]() -> QString {
        QString r;
        if (modo == Modo::Relotacao) {
            // A relocation closes the servant's current assignment, whatever row was loaded; it
            // cannot start before that assignment did (the closed row would end before it began).
            foco = edDataLotacao;
            r = lotacao::recusaRelotacao(con, servidor, inicio);
            // The last argument names the existing row that this save itself changes: the current
            // assignment in a relocation, the edited row in an alteration, none in an insertion.
            if (r.isEmpty())
                r = lotacao::recusaPeriodo(con, servidor, inicio, {}, {lotacao::lotacaoAtual(con, servidor)});
        } else if (modo == Modo::Insercao) {
            foco = btnPesqServidor;
            if (lotacao::lotacaoAtual(con, servidor) != 0)
                return s("ESTE SERVIDOR(A) JÁ ESTÁ LOTADO.\rDeve ser feita a RELOTAÇÃO.");
            foco = edDataLotacao;
            r = lotacao::recusaPeriodo(con, servidor, inicio, {}, {});
        } else {
            foco = edDataSaida;
            if (fechada && !fim.isValid())
                return s("Data Saída. Preenchimento obrigatório!");
            r = lotacao::recusaPeriodo(con, servidor, inicio, fim, {codLotacao});
            // The field to correct is recognised by the opening words of the message: one
            // beginning with "Data Saída" keeps the focus on the exit date, any other sends it to
            // the start date. Changing the wording of those messages changes where the focus
            // lands.
            if (!r.startsWith(s("Data Saída")))
                foco = edDataLotacao;
        }
        return r;
    };
    // This first check answers ordinary mistakes without opening a transaction or locking anyone.
    const QString antes = recusa();
    if (!antes.isEmpty()) {
        d.aviso(antes);
        foco->setFocus();
        return;
    }
    try {
        // Closing the old assignment and posting the new row succeed or fail together; otherwise a
        // servant could be left with no current assignment. The helper also receives desfazPost,
        // because undoing the database work does not by itself bring Query back from its posted
        // state.
        restricoes::transacaoRepetivel(
            con,
            [&] {
                // The lock comes before the rules are asked again, so the answer still holds when
                // the row is written. With a campus restriction, an empty result means the servant
                // could not be locked within that campus, and the save stops; -1 stands for no
                // restriction, where an empty result is let through.
                if (lotacao::travaServidores(con, {servidor}, unidadeRestrita()).isEmpty() && unidadeRestrita() != -1)
                    throw ErroValidacao(restricoes::textoConcorrencia());
                const QString r = recusa();
                if (!r.isEmpty())
                    throw ErroValidacao(r);
                // The current row is closed before the new one exists (the rules hold row by row).
                if (modo == Modo::Relotacao)
                    lotacao::fechaLotacaoAtual(con, servidor, inicio);
                Query.post();
            },
            [this] { Query.desfazPost(); });
    } catch (const ErroValidacao &e) {
        // Another user changed the servant's history meanwhile: nothing was written.
        d.aviso(e.texto());
        if (foco)
            foco->setFocus();
        return;
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    // After a successful save the window goes back to empty and the saved row is not loaded again;
    // altering it further takes a new search.
    m_modo = Modo::Nenhum;
    Query.close();
    limpa();
    mostraDataSaida(false);
    HabilitaBotoes();
}

void TForm_CadLotacoes::BtnExcluirClick()
{
    if (!Query.isOpen() || Query.isEmpty() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    if (Dialogos::instancia().pergunta(s("Deseja realmente EXCLUIR?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    try {
        Conexao &con = TDM::instancia().conexao();
        const int servidor = Query.value(s("CODSERVIDOR")).toInt();
        // The servant is locked before the row is deleted, as in the save, so that both operations
        // on the same history wait for each other.
        restricoes::transacaoRepetivel(con, [&] {
            lotacao::travaServidores(con, {servidor}, unidadeRestrita());
            Query.deleteRecord();
        });
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    Query.close();
    limpa();
    mostraDataSaida(false);
    m_modo = Modo::Nenhum;
    HabilitaBotoes();
}

// Loads the row and its names by the same code, but only Query decides whether it exists. Its SQL
// carries the campus restriction, so a restricted profile gets the "not found" message for a
// servant of another campus even when the view returns the names.
bool TForm_CadLotacoes::carregaLotacao(int codLotacao)
{
    reabre(QryNomes, s("CODLOTACAO"), codLotacao);
    reabre(Query, s("CODLOTACAO"), codLotacao);
    m_modo = Modo::Nenhum;
    if (Query.isEmpty()) {
        Query.close();
        QryNomes.close();
        HabilitaBotoes();
        Dialogos::instancia().informacao(s("SERVIDOR NÃO LOTADO"));
        return false;
    }
    edServidor->setText(QryNomes.isEmpty() ? QString() : QryNomes.asString(s("NOMESERVIDOR")));
    edSetor->setText(QryNomes.isEmpty() ? QString() : QryNomes.asString(s("NOMESETOR")));
    // The exit date appears only for a row that already has one. On an open assignment it stays
    // hidden, so the usual way to close it is a relocation, which fills the date in.
    mostraDataSaida(!Query.isNull(s("DATAFINAL")));
    HabilitaBotoes();
    return true;
}

void TForm_CadLotacoes::BtnPesquisarClick()
{
    // The window is emptied before the search opens, so giving up the search leaves no row loaded
    // rather than the previous one.
    if (Query.editando())
        Query.cancel();
    Query.close();
    limpa();
    m_modo = Modo::Nenhum;
    mostraDataSaida(false);
    HabilitaBotoes();
    DataSet modelo(TDM::instancia().conexao());
    modelo.setSql(s("SELECT NOMESERVIDOR, MATRICULA, NOMESETOR, DATAINICIO, DATAFINAL, SITUACAO, CODLOTACAO "
                    "FROM RECH_VW_LOTACOES WHERE 0=1"));
    int codigo = 0;
    QString nome;
    // A restricted profile finds only the rows of its campus's servants.
    const QString fonte = sessao().administrador()
                              ? s("RECH_VW_LOTACOES")
                              : s("(SELECT * FROM RECH_VW_LOTACOES WHERE 0=0") + soServidoresDaUnidade(s("CODSERVIDOR")) +
                                    s(") L");
    // The source is either the view's name or a bracketed select with the alias L. The 0=0 inside
    // it gives the appended campus condition a WHERE to continue.
    if (!PesquisaTabela(codigo, nome, modelo, s("NOMESERVIDOR"), s("NOMESERVIDOR"), s("CODLOTACAO"),
                        s("CONSULTA LOTACOES"), fonte, this))
        return;
    carregaLotacao(codigo);
}

// Closes Query as well as cancelling the edit, so cancelling an alteration leaves the window empty
// instead of showing the original row again.
void TForm_CadLotacoes::BtnCancelarClick()
{
    m_modo = Modo::Nenhum;
    limpa();
    if (Query.editando())
        Query.cancel();
    Query.close();
    mostraDataSaida(false);
    HabilitaBotoes();
}

void TForm_CadLotacoes::reject()
{
    // Esc and the close box: an edit under way is saved, dropped or kept, as the user says.
    if (Query.editando()) {
        const auto r = Dialogos::instancia().pergunta(s("Deseja SALVAR?"),
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (r == QMessageBox::Yes) {
            protege([this] { BtnSalvarClick(); });
            // Still editing after the save means it was refused, so the window stays open for the
            // correction. After a database error falhaBanco has already cancelled the edit, so
            // this test is false and the window closes once the message has been shown.
            if (Query.editando())
                return;
        } else if (r == QMessageBox::No) {
            protege([this] { BtnCancelarClick(); });
        } else {
            // Any answer other than Yes or No returns without reaching QDialog::reject(), so the
            // window and the edit stay as they are.
            return;
        }
    }
    QDialog::reject();
}

} // namespace rh
