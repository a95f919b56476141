/*
 * Keeps the head terms of sectors in one dialog, with one term row in Query and separate datasets
 * for the sector panel, the servant panel and the search. A toolbar action sets m_modo, puts Query
 * into edit or append and calls habilitaGrupos and HabilitaBotoes, which derive from that state
 * what the user may touch. Saving moves the typed text into Query, checks the rules, then locks,
 * checks again and posts in one transaction. Save, cancel, delete and database errors end in
 * fechaTudo, which brings the dialog back to its idle state.
 */
#include "organisation/chefiassetor.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/pesquisapadrao.h"
#include "organisation/comum.h"
#include "organisation/gravacao.h"
#include "data/restricoes.h"
#include "platform/dialogs/dialogos.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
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

// Sectors with the name of their active head, and servants with the sector they actively
// head: derived tables, so every column the search offers is a column it can compare.
const char *const fonteSetores =
    "(SELECT ES.UNIDADE, ES.CODSETOR, ES.DESCRICAO, ES.NIVEL, ES.RAMAL, ES.SALA, ES.PERTENCE, ES.DENOMINACAO, "
    "ES.SITUACAO, ES.CODUNIDADE, "
    "(SELECT U.NOME FROM RECH_RESPONSAVEIS R JOIN ZENT_USUARIOS U ON U.CODUSUARIO = R.CODUSUARIO "
    "WHERE R.CODSETOR = ES.CODSETOR AND R.SITUACAO = 'ATIVO' ORDER BY R.CODRESPONSAVEL DESC LIMIT 1) "
    "AS NOME_CHEFE_SETOR, LOCALTIMESTAMP(0) AS SYSDATE FROM ZENT_VW_SETORES ES) ES";
// These columns leave out SITUACAO and CODUNIDADE, yet filters can still name both, because the
// derived table in fonteSetores carries them.
const char *const camposSetores =
    "UNIDADE, CODSETOR, DESCRICAO, NIVEL, RAMAL, SALA, PERTENCE, DENOMINACAO, NOME_CHEFE_SETOR, SYSDATE";
// CODSETOR comes from a subquery over active terms, so it is null for a servant who heads no
// sector. BtnPesqServidorClick relies on that null to accept a servant. If several active terms
// existed, the one with the highest CODRESPONSAVEL would count.
const char *const fonteServidores =
    "(SELECT V.NOME, V.CODUSUARIO, V.NUMMATRIC, V.CODUNIDADE, "
    "(SELECT R.CODSETOR FROM RECH_RESPONSAVEIS R WHERE R.CODUSUARIO = V.CODUSUARIO AND R.SITUACAO = 'ATIVO' "
    "ORDER BY R.CODRESPONSAVEL DESC LIMIT 1) AS CODSETOR FROM ZENT_VW_SERVIDORES V) SV";
const char *const camposServidores = "NOME, CODUSUARIO, NUMMATRIC, CODSETOR";

// Only an active sector is found, so the sector panel stays blank for a term whose sector is no
// longer ATIVO.
QString sqlSetor() { return s("SELECT ") + s(camposSetores) + s(" FROM ") + s(fonteSetores) +
                            s(" WHERE SITUACAO='ATIVO' AND CODSETOR = CAST(:CODSETOR AS integer)"); }
QString sqlServidor() { return s("SELECT ") + s(camposServidores) + s(" FROM ") + s(fonteServidores) +
                               s(" WHERE CODUSUARIO = CAST(:CODUSUARIO AS integer)"); }
// The condition 0=1 holds for no row, so this text run as it stands gives the columns of the view
// and no records.
QString sqlPesquisa() { return s("SELECT * FROM RECH_VW_RESPONSAVEIS_SEMFILTRO WHERE 0=1"); }

// Declares a column the user can search by. An empty title falls back to the column name, so
// UNIDADE is shown as UNIDADE while DESCRICAO gets its own caption.
void pesquisavel(DataSet &ds, const char *campo, const QString &titulo)
{
    Field &f = ds.defineField(QString::fromLatin1(campo), titulo.isEmpty() ? QString::fromLatin1(campo) : titulo,
                              Flag::Pesquisavel);
    f.origin = QString::fromLatin1(campo);
}

// Declares a column that the code reads but the search does not offer, such as the keys CODSETOR
// and CODUSUARIO, which are copied into the term after a choice.
void oculto(DataSet &ds, const char *campo)
{
    Field &f = ds.defineField(QString::fromLatin1(campo), QString::fromLatin1(campo), Flag::Nenhum);
    f.origin = QString::fromLatin1(campo);
}

} // namespace

QColor TForm_ChefiasSetor::corDesabilitado() { return QColor(192, 220, 192); }

// Builds the four datasets on the one shared connection, then the fields, the widgets, the
// bindings and the signal connections. The state methods come last because they touch nearly all
// the widgets created before them.
TForm_ChefiasSetor::TForm_ChefiasSetor(QWidget *parent)
    : QDialog(parent), Query(TDM::instancia().conexao()), QrySetor(TDM::instancia().conexao()),
      QryServidor(TDM::instancia().conexao()), QryPesquisa(TDM::instancia().conexao())
{
    setObjectName(s("TForm_ChefiasSetor"));
    setWindowTitle(s("CADASTRO DE CHEFIAS DOS SETORES"));
    // A restricted profile reads, and so changes, only the terms of its campus's sectors.
    Query.setSql(s("select * from RECH_RESPONSAVEIS where CODRESPONSAVEL=:CODRESPONSAVEL") +
                 soSetoresDaUnidade(s("CODSETOR")));
    // Query reads with a select that may carry a campus condition, so the table to write and its
    // key are named explicitly.
    Query.setUpdateTarget(s("RECH_RESPONSAVEIS"), {s("CODRESPONSAVEL")});
    QrySetor.setSql(sqlSetor());
    QryServidor.setSql(sqlServidor());
    QryPesquisa.setSql(sqlPesquisa());
    // What each search offers, with the column it compares.
    pesquisavel(QrySetor, "DESCRICAO", s("NOME DO SETOR"));
    pesquisavel(QrySetor, "UNIDADE", QString());
    pesquisavel(QrySetor, "NOME_CHEFE_SETOR", s("CHEFE DO SETOR"));
    pesquisavel(QrySetor, "NIVEL", QString());
    pesquisavel(QrySetor, "RAMAL", QString());
    pesquisavel(QrySetor, "SALA", QString());
    pesquisavel(QrySetor, "PERTENCE", QString());
    for (const char *c : {"CODSETOR", "DENOMINACAO", "SYSDATE"})
        oculto(QrySetor, c);
    pesquisavel(QryServidor, "NOME", s("NOME DO SERVIDOR"));
    pesquisavel(QryServidor, "NUMMATRIC", s("MATRICULA"));
    for (const char *c : {"CODUSUARIO", "CODSETOR"})
        oculto(QryServidor, c);
    pesquisavel(QryPesquisa, "NOMESERVIDOR", QString());
    pesquisavel(QryPesquisa, "MATRICULA", QString());
    pesquisavel(QryPesquisa, "NOMESETOR", QString());
    pesquisavel(QryPesquisa, "UNIDADEESCOLAR", s("UNIDADE"));
    pesquisavel(QryPesquisa, "DENOMINACAO", QString());
    pesquisavel(QryPesquisa, "NIVEL", QString());
    pesquisavel(QryPesquisa, "DATAINCLUSAO", s("DATA INCLUSAO"));
    pesquisavel(QryPesquisa, "DATAEXCLUSAO", s("DATA EXCLUSAO"));
    pesquisavel(QryPesquisa, "SITUACAO", QString());
    pesquisavel(QryPesquisa, "NUMPORTARIA", s("NUM.PORTARIA"));
    pesquisavel(QryPesquisa, "DATAPORTARIA", s("DATA PORTARIA"));
    for (const char *c : {"CODRESPONSAVEL", "CODSERVIDOR", "CODSETOR"})
        oculto(QryPesquisa, c);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actInserir = botaoBarra(barra, s("Inserir"), s("Inserir Nova Chefia"));
    actAlterar = botaoBarra(barra, s("Alterar"), s("Alterar Dados desta chefia"));
    actDesignacao = botaoBarra(barra, s("Designação"), s("Designar Chefia para outro servidor"));
    actDesativar = botaoBarra(barra, s("Desativar"), s("Desativar Chefia deste setor"));
    actExcluir = botaoBarra(barra, s("Excluir"), s("Excluir registro de chefia"));
    actSalvar = botaoBarra(barra, s("Salvar"));
    actCancelar = botaoBarra(barra, s("Cancelar"));
    actPesquisar = botaoBarra(barra, s("Pesquisar"));
    actSair = botaoBarra(barra, s("Sair"));
    v->addWidget(barra);

    pnlDados = new QWidget(this);
    auto *vd = new QVBoxLayout(pnlDados);
    vd->setContentsMargins(10, 4, 10, 0);
    // The object name repeats the member name, so a field can be looked up by it.
    auto novo = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    // Puts the label in column c and the field in column c + 1. With c = 0 and span 2 the field
    // covers columns 1 and 2, which lines it up with the rows where a search button takes column
    // 2.
    auto rotulado = [](QGridLayout *g, int r, int c, const QString &rotulo, QWidget *w, int span = 1) {
        auto *l = new QLabel(rotulo);
        l->setBuddy(w);
        g->addWidget(l, r, c);
        g->addWidget(w, r, c + 1, 1, span);
    };

    gbSetor = new QGroupBox(s("SETOR"), pnlDados);
    auto *gs = new QGridLayout(gbSetor);
    edSetor = novo("edSetor");
    edChefeAtual = novo("edChefeAtual");
    edDenominacao = novo("edDenominacao");
    edUnidade = novo("edUnidade");
    btnPesqSetor = new QPushButton(s("Pesq.Setor"), this);
    rotulado(gs, 0, 0, s("Nome do setor:"), edSetor);
    gs->addWidget(btnPesqSetor, 0, 2);
    rotulado(gs, 1, 0, s("Chefe atual deste setor:"), edChefeAtual, 2);
    rotulado(gs, 2, 0, s("Denominação do Cargo/Função:"), edDenominacao, 2);
    rotulado(gs, 3, 0, s("Unidade:"), edUnidade);
    gs->setColumnStretch(1, 1);
    vd->addWidget(gbSetor);

    gbServidor = new QGroupBox(s("SERVIDOR"), pnlDados);
    auto *gv = new QGridLayout(gbServidor);
    edServidor = novo("edServidor");
    btnPesqServidor = new QPushButton(s("Pesq.Servidor"), this);
    rotulado(gv, 0, 0, s("Servidor:"), edServidor);
    gv->addWidget(btnPesqServidor, 0, 2);
    gv->setColumnStretch(1, 1);
    vd->addWidget(gbServidor);

    auto *datas = new QHBoxLayout();
    gbEntrada = new QGroupBox(s("ENTRADA"), pnlDados);
    auto *ge = new QGridLayout(gbEntrada);
    edDataInicio = novo("edDataInicio");
    edNumPortaria = novo("edNumPortaria");
    edDataPortaria = novo("edDataPortaria");
    rotulado(ge, 0, 0, s("Data Inicio:"), edDataInicio);
    rotulado(ge, 1, 0, s("Nº Portaria:"), edNumPortaria);
    rotulado(ge, 2, 0, s("Data Portaria:"), edDataPortaria);
    gbSaida = new QGroupBox(s("SAÍDA"), pnlDados);
    auto *gd = new QGridLayout(gbSaida);
    edDataSaida = novo("edDataSaida");
    edNumPortariaSaida = novo("edNumPortariaSaida");
    edDataPortariaSaida = novo("edDataPortariaSaida");
    rotulado(gd, 0, 0, s("Data Saída:"), edDataSaida);
    rotulado(gd, 1, 0, s("Nº Portaria:"), edNumPortariaSaida);
    rotulado(gd, 2, 0, s("Data Portaria:"), edDataPortariaSaida);
    datas->addWidget(gbEntrada);
    datas->addWidget(gbSaida);
    vd->addLayout(datas);

    auto *situacao = new QHBoxLayout();
    edSituacao = novo("edSituacao");
    edSituacao->setMaximumWidth(120);
    auto *ls = new QLabel(s("Situação:"), pnlDados);
    ls->setBuddy(edSituacao);
    situacao->addWidget(ls);
    situacao->addWidget(edSituacao);
    situacao->addStretch(1);
    vd->addLayout(situacao);
    v->addWidget(pnlDados);
    v->addStretch(1);

    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text field
    // could open one of the searches.
    for (QPushButton *b : {btnPesqSetor, btnPesqServidor})
        b->setAutoDefault(false);
    // These fields are read-only mirrors that follow their dataset's signals. Loading or closing
    // QrySetor, QryServidor or Query is enough to refresh them, and no method here sets their
    // text.
    mostraNoCampo(edSetor, QrySetor, s("DESCRICAO"));
    mostraNoCampo(edChefeAtual, QrySetor, s("NOME_CHEFE_SETOR"));
    mostraNoCampo(edDenominacao, QrySetor, s("DENOMINACAO"));
    mostraNoCampo(edUnidade, QrySetor, s("UNIDADE"));
    mostraNoCampo(edServidor, QryServidor, s("NOME"));
    mostraNoCampo(edSituacao, Query, s("SITUACAO"));

    // The typed fields are bound to columns of Query. BtnSalvarClick calls gravaTodos before it
    // reads any of these columns.
    m_binder = new Binder(Query, this);
    m_binder->data(edDataInicio, s("DATAINCLUSAO"));
    m_binder->texto(edNumPortaria, s("NUMPORTARIA"), Binder::Caixa::Maiusculas);
    m_binder->data(edDataPortaria, s("DATAPORTARIA"));
    m_binder->data(edDataSaida, s("DATAEXCLUSAO"));
    m_binder->texto(edNumPortariaSaida, s("NUMPORTARIASAIDA"), Binder::Caixa::Maiusculas);
    m_binder->data(edDataPortariaSaida, s("DATAPORTARIASAIDA"));

    // The generic lambdas accept and drop whatever arguments the signal carries, such as the
    // checked flag of triggered.
    conecta(actInserir, &QAction::triggered, this, [this](auto &&...) { BtnInserirClick(); });
    conecta(actAlterar, &QAction::triggered, this, [this](auto &&...) { BtnAlterarClick(); });
    conecta(actDesignacao, &QAction::triggered, this, [this](auto &&...) { BtnDesignacaoClick(); });
    conecta(actDesativar, &QAction::triggered, this, [this](auto &&...) { BtnDesativarClick(); });
    conecta(actExcluir, &QAction::triggered, this, [this](auto &&...) { BtnExcluirClick(); });
    conecta(actSalvar, &QAction::triggered, this, [this](auto &&...) { BtnSalvarClick(); });
    conecta(actCancelar, &QAction::triggered, this, [this](auto &&...) { BtnCancelarClick(); });
    conecta(actPesquisar, &QAction::triggered, this, [this](auto &&...) { BtnPesquisarClick(); });
    conecta(actSair, &QAction::triggered, this, [this](auto &&...) { close(); });
    conecta(btnPesqSetor, &QPushButton::clicked, this, [this](auto &&...) { BtnPesqSetorClick(); });
    conecta(btnPesqServidor, &QPushButton::clicked, this, [this](auto &&...) { BtnPesqServidorClick(); });

    habilitaGrupos(true, true);
    HabilitaBotoes();
    resize(720, 430);
}

TForm_ChefiasSetor::~TForm_ChefiasSetor()
{
    // An exception leaving a destructor would end the program, so errors from cancel or close are
    // swallowed. The child widgets still exist at this point, since QWidget deletes them only
    // after this body and the members are done.
    try {
        if (Query.editando())
            Query.cancel();
        for (DataSet *ds : {&Query, &QrySetor, &QryServidor, &QryPesquisa})
            ds->close();
    } catch (...) {
    }
}

// Tests isOpen first, so a closed Query counts as empty and isEmpty is asked only of an open one.
bool TForm_ChefiasSetor::vazio() const { return !Query.isOpen() || Query.isEmpty(); }

// Derives the enabled state from the session profile, Query.editando() and m_modo. Call it after
// both the mode and the edit state have changed, or the buttons will show the previous situation.
void TForm_ChefiasSetor::HabilitaBotoes()
{
    const bool ed = Query.editando();
    // A consultation profile can only search and leave. The early return keeps the rules below
    // from enabling anything else again.
    if (sessao().consulta()) {
        for (QAction *a : {actInserir, actAlterar, actDesignacao, actDesativar, actExcluir, actSalvar, actCancelar})
            a->setEnabled(false);
        actPesquisar->setEnabled(true);
        actSair->setEnabled(true);
        btnPesqSetor->setEnabled(false);
        btnPesqServidor->setEnabled(false);
        pnlDados->setEnabled(false);
        return;
    }
    for (QAction *a : {actInserir, actAlterar, actDesignacao, actDesativar, actExcluir, actPesquisar, actSair})
        a->setEnabled(!ed);
    actSalvar->setEnabled(ed);
    actCancelar->setEnabled(ed);
    // The sector can be chosen only for a new term. A designation keeps the sector of the term it
    // replaces and asks only for the servant, while alteration and deactivation change neither.
    btnPesqSetor->setEnabled(ed && m_modo == Modo::Insercao);
    btnPesqServidor->setEnabled(ed && (m_modo == Modo::Insercao || m_modo == Modo::Designacao));
    // Disabling the panel disables all its children but keeps their own flags, so the groups
    // chosen by habilitaGrupos reappear as set when editing starts.
    pnlDados->setEnabled(ed);
}

// Opens or closes the entry and exit fields separately and records the choice for
// grupoEntradaHabilitado and grupoSaidaHabilitado. A closed field also takes the pale colour. The
// flags say nothing about editing: both are true in the idle state, where the whole panel is
// disabled.
void TForm_ChefiasSetor::habilitaGrupos(bool entrada, bool saida)
{
    m_entrada = entrada;
    m_saida = saida;
    auto pinta = [](QLineEdit *e, bool habilitado) {
        e->setEnabled(habilitado);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, habilitado ? QPalette().color(QPalette::Base) : corDesabilitado());
        p.setColor(QPalette::Disabled, QPalette::Base,
                   habilitado ? QPalette().color(QPalette::Base) : corDesabilitado());
        e->setPalette(p);
    };
    for (QLineEdit *e : {edDataInicio, edNumPortaria, edDataPortaria})
        pinta(e, entrada);
    for (QLineEdit *e : {edDataSaida, edNumPortariaSaida})
        pinta(e, saida);
    // The dismissal ordinance date keeps the window's colour either way.
    edDataPortariaSaida->setEnabled(saida);
    edDataPortariaSaida->setPalette(QPalette());
}

// Reloads the sector panel from scratch. SQL and parameters are set again each time, so the result
// does not depend on what a search did with the same dataset. A null code is bound as 0, the value
// this class also uses for "no term".
void TForm_ChefiasSetor::carregaSetor(const QVariant &codSetor)
{
    QrySetor.close();
    QrySetor.setSql(sqlSetor());
    QrySetor.clearParams();
    QrySetor.setParam(s("CODSETOR"), codSetor.isNull() ? QVariant(0) : codSetor);
    QrySetor.open();
}

// Works like carregaSetor for the servant panel. The row also brings the sector the servant
// actively heads, if there is one.
void TForm_ChefiasSetor::carregaServidor(const QVariant &codUsuario)
{
    QryServidor.close();
    QryServidor.setSql(sqlServidor());
    QryServidor.clearParams();
    QryServidor.setParam(s("CODUSUARIO"), codUsuario.isNull() ? QVariant(0) : codUsuario);
    QryServidor.open();
}

// Returns the dialog to idle and drops any unsaved change. The edit is cancelled before the close,
// and m_modo is cleared before HabilitaBotoes reads it.
void TForm_ChefiasSetor::fechaTudo()
{
    if (Query.editando())
        Query.cancel();
    Query.close();
    QrySetor.close();
    QryServidor.close();
    m_modo = Modo::Nenhum;
    habilitaGrupos(true, true);
    HabilitaBotoes();
}

void TForm_ChefiasSetor::BtnInserirClick()
{
    m_modo = Modo::Insercao;
    QrySetor.close();
    QryServidor.close();
    // Opens Query on code 0 to have a dataset to append to, without the term shown before.
    reabre(Query, s("CODRESPONSAVEL"), 0);
    Query.append();
    // The status is set at once because BtnSalvarClick treats any value other than ATIVO as an
    // ended term and would then demand an exit date.
    Query.setValue(s("SITUACAO"), s("ATIVO"));
    habilitaGrupos(true, false);
    HabilitaBotoes();
    btnPesqSetor->setFocus();
}

// Lets the user pick the sector of the new term. The chosen code goes into Query, and the panel is
// then reloaded from that code, so it shows what will be saved.
void TForm_ChefiasSetor::BtnPesqSetorClick()
{
    if (!Query.editando())
        return;
    // The condition ends in AND because it is meant to stand before another one. For campus 3 a
    // restricted profile gets "SITUACAO='ATIVO' AND CODUNIDADE=3 AND ", while an administrator
    // gets only the status part.
    const QString filtro = sessao().administrador()
                               ? s("SITUACAO='ATIVO' AND ")
                               : s("SITUACAO='ATIVO' AND CODUNIDADE=") + QString::number(sessao().CodUnidade) +
                                     s(" AND ");
    carregaSetor(QVariant());
    if (PesquisaPadrao(QrySetor, QrySetor.sql(), s("CONSULTA SETORES"), filtro, s(camposSetores), s(fonteSetores), 0,
                       this) &&
        QrySetor.isOpen() && !QrySetor.isEmpty()) {
        // The code is copied out first because carregaSetor closes QrySetor, the dataset it comes
        // from.
        const QVariant cod = QrySetor.value(s("CODSETOR"));
        Query.setValue(s("CODSETOR"), cod);
        carregaSetor(cod);
        return;
    }
    // Given up: the panel shows what the term holds.
    carregaSetor(Query.value(s("CODSETOR")));
}

// Lets the user pick the servant for a new term or a designation. Someone who already heads a
// sector is turned down here, before the code reaches Query, and BtnSalvarClick asks the database
// again.
void TForm_ChefiasSetor::BtnPesqServidorClick()
{
    if (!Query.editando())
        return;
    // An administrator searches all servants with an empty filter. For campus 3 the others get
    // "CODUNIDADE=3 AND ".
    const QString filtro = sessao().administrador()
                               ? QString()
                               : s("CODUNIDADE=") + QString::number(sessao().CodUnidade) + s(" AND ");
    carregaServidor(QVariant());
    if (!PesquisaPadrao(QryServidor, QryServidor.sql(), s("CONSULTA SERVIDORES"), filtro, s(camposServidores),
                        s(fonteServidores), 0, this) ||
        !QryServidor.isOpen() || QryServidor.isEmpty()) {
        carregaServidor(QVariant());
        return;
    }
    // A value in CODSETOR means that an active term exists for this servant. The panel is cleared
    // so that the refused name does not stay on screen.
    if (!QryServidor.isNull(s("CODSETOR"))) {
        Dialogos::instancia().aviso(s("Este servidor já é chefe de setor. Verifique!"));
        carregaServidor(QVariant());
        return;
    }
    const QVariant cod = QryServidor.value(s("CODUSUARIO"));
    Query.setValue(s("CODUSUARIO"), cod);
    carregaServidor(cod);
}

void TForm_ChefiasSetor::BtnAlterarClick()
{
    if (vazio() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    m_modo = Modo::Alteracao;
    // An active term has only its entry data open, and an ended one only its exit data. Correcting
    // an ended term therefore cannot move its start, and altering an active one cannot give it an
    // end.
    const bool ativo = Query.asString(s("SITUACAO")) == QLatin1String("ATIVO");
    habilitaGrupos(ativo, !ativo);
    Query.edit();
    HabilitaBotoes();
    (ativo ? edDataInicio : edDataSaida)->setFocus();
}

// Prepares the successor's term as a new row for the same sector. Nothing is written to the
// current term yet: BtnSalvarClick ends it in the transaction that posts the new one, so
// cancelling leaves it as it was.
void TForm_ChefiasSetor::BtnDesignacaoClick()
{
    if (vazio() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    if (Query.asString(s("SITUACAO")) != QLatin1String("ATIVO")) {
        Dialogos::instancia().aviso(s("Este registro não pode ter designação porque não está ATIVO!"));
        return;
    }
    m_modo = Modo::Designacao;
    // Both codes must be read before reabre, which moves Query off the current term. The first
    // tells the save which term to end, the second fills the sector of the new row.
    m_codResponsavelAntigo = Query.value(s("CODRESPONSAVEL")).toInt();
    m_codSetorAntigo = Query.value(s("CODSETOR")).toInt();
    reabre(Query, s("CODRESPONSAVEL"), 0);
    Query.append();
    Query.setValue(s("CODSETOR"), m_codSetorAntigo);
    Query.setValue(s("SITUACAO"), s("ATIVO"));
    // Only the servant panel is emptied. QrySetor stays open, so the sector and its present head
    // remain visible while the successor is chosen.
    QryServidor.close();
    habilitaGrupos(true, false);
    HabilitaBotoes();
    btnPesqServidor->setFocus();
}

void TForm_ChefiasSetor::BtnDesativarClick()
{
    if (vazio() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    if (Query.asString(s("SITUACAO")) != QLatin1String("ATIVO")) {
        Dialogos::instancia().aviso(s("Este registro não pode ser desativado porque não está ATIVO!"));
        return;
    }
    m_modo = Modo::Desativacao;
    Query.edit();
    // The new status lives only in the edited row until the save posts it, so cancelling restores
    // ATIVO. It also makes BtnSalvarClick take the branch for ended terms.
    Query.setValue(s("SITUACAO"), s("DESLIGADO"));
    habilitaGrupos(false, true);
    HabilitaBotoes();
    edDataSaida->setFocus();
}

// Closes everything before showing the message, so the dialog is already idle behind it. The typed
// data is lost, unlike after a validation refusal.
void TForm_ChefiasSetor::falhaBanco(const std::exception &e)
{
    fechaTudo();
    Dialogos::instancia().erro(s("Erro no banco de Dados\r") + textoDoErro(e));
}

// Saves in two rounds. The first checks the row without locks, so ordinary mistakes are answered
// quickly with the edit still open; the second repeats the check under locks and writes. A refusal
// in either round keeps what was typed, while a database error discards it.
void TForm_ChefiasSetor::BtnSalvarClick()
{
    Dialogos &d = Dialogos::instancia();
    if (!Query.editando()) {
        d.informacao(s("Não está em edição"));
        return;
    }
    try {
        // Must come first, since all the checks below read Query and not the widgets. A text that
        // cannot be converted raises ErroValidacao and leaves the edit open.
        m_binder->gravaTodos();
    } catch (const ErroValidacao &e) {
        d.aviso(e.texto());
        return;
    }
    if (Query.isNull(s("CODSETOR"))) {
        d.aviso(s("O campo SETOR deve ser preenchido obrigatoriamente!"));
        btnPesqSetor->setFocus();
        return;
    }
    if (Query.isNull(s("CODUSUARIO"))) {
        d.aviso(s("O campo SERVIDOR deve ser preenchido obrigatoriamente!"));
        btnPesqServidor->setFocus();
        return;
    }
    if (m_modo == Modo::Desativacao && Query.isNull(s("DATAEXCLUSAO"))) {
        d.aviso(s("O campo DATA SAÍDA deve ser preenchido obrigatoriamente!"));
        edDataSaida->setFocus();
        return;
    }
    // The successor's first day is the day the replaced term ends: without it nothing is written.
    const QDate entrada = dia(Query.value(s("DATAINCLUSAO")));
    if (m_modo == Modo::Designacao && !entrada.isValid()) {
        d.aviso(s("Informe a Data Inicio da nova chefia: ela é também a data de saída da chefia substituída."));
        edDataInicio->setFocus();
        return;
    }
    // The values to judge are taken once, so both runs of recusa compare the same term, sector,
    // servant and dates.
    const Modo modo = m_modo;
    Conexao &con = TDM::instancia().conexao();
    const int codSetor = Query.value(s("CODSETOR")).toInt();
    const int codUsuario = Query.value(s("CODUSUARIO")).toInt();
    // This is the existing term the save touches. When term 41 is being replaced it is 41,
    // although Query stands on the new row; for an insertion it is 0, and otherwise it is the code
    // of the edited row.
    const int codTermo = modo == Modo::Designacao ? m_codResponsavelAntigo
                         : (modo == Modo::Insercao ? 0 : Query.value(s("CODRESPONSAVEL")).toInt());
    const QDate saida = dia(Query.value(s("DATAEXCLUSAO")));
    // True for a deactivation, whose button has already set DESLIGADO, and for an alteration of a
    // term that had ended earlier.
    const bool encerrada = Query.asString(s("SITUACAO")) != QLatin1String("ATIVO");
    // What keeps the sector's history whole, asked now and again once the terms are locked.
    QWidget *foco = nullptr;
    // Returns the reason for refusing the save, or an empty text when it may go on. As a side
    // effect it leaves in foco the widget to correct, which matters only when the save is refused.
    auto recusa = [&]() -> QString {
        // Only an insertion requires a sector without a head. A designation starts from a sector
        // that has one, namely the term about to be ended.
        if (modo == Modo::Insercao) {
            // What the panels show, read again now.
            carregaSetor(codSetor);
            if (!QrySetor.isEmpty() && !QrySetor.isNull(s("NOME_CHEFE_SETOR"))) {
                foco = btnPesqSetor;
                return s("Este setor possui chefia ativa. Verifique!\rChefe deste setor: ") +
                       QrySetor.asString(s("NOME_CHEFE_SETOR"));
            }
        }
        if ((modo == Modo::Insercao || modo == Modo::Designacao) && chefia::setorChefiadoPor(con, codUsuario) != 0) {
            foco = btnPesqServidor;
            return s("Este servidor é chefe ativo de outro setor. Verifique!");
        }
        if (modo == Modo::Insercao) {
            foco = edDataInicio;
            return chefia::recusaPeriodo(con, codSetor, entrada, {}, {});
        }
        if (modo == Modo::Designacao) {
            foco = edDataInicio;
            // The start of the current term is read from the database on each run, so the check
            // under locks sees a change made since the term was loaded.
            const QDate atual = dia(con.valor(s("SELECT DATAINCLUSAO FROM RECH_RESPONSAVEIS WHERE CODRESPONSAVEL = "
                                                "CAST(:CODRESPONSAVEL AS integer)"),
                                              {{s("CODRESPONSAVEL"), codTermo}}));
            // If the current term began on 10/03, a successor starting on 09/03 is refused, while
            // 10/03 passes this test. Without a valid start date on record the comparison is
            // skipped.
            if (atual.isValid() && entrada < atual)
                return s("A DATA INICIO da nova chefia não pode ser anterior ao início da chefia atual, em %1. "
                         "Verifique!")
                    .arg(atual.toString(QStringLiteral("dd/MM/yyyy")));
            return chefia::recusaPeriodo(con, codSetor, entrada, {}, {codTermo});
        }
        if (encerrada) {
            // Deactivation, or an ended term whose exit is corrected: the exit stays, after the start.
            foco = edDataSaida;
            // A deactivation was already tested for this above, but someone altering an ended term
            // can clear the date, and that is caught here.
            if (!saida.isValid())
                return s("O campo DATA SAÍDA deve ser preenchido obrigatoriamente!");
            return chefia::recusaPeriodo(con, codSetor, entrada, saida, {codTermo});
        }
        // What remains is an active term being altered: it is judged with an open end, and its own
        // code is passed along.
        foco = edDataInicio;
        return chefia::recusaPeriodo(con, codSetor, entrada, {}, {codTermo});
    };
    const QString antes = recusa();
    if (!antes.isEmpty()) {
        d.aviso(antes);
        if (foco)
            foco->setFocus();
        return;
    }
    try {
        // Locking, the second check, the end of the replaced term and the post belong to one
        // transaction, so a failure at any step leaves no sector with its old term ended and no
        // successor.
        restricoes::transacaoRepetivel(
            con,
            [&] {
                // The locks come before the second check, otherwise another session could still
                // change the terms between that check and the post. A refused lock is reported as
                // a validation error, which keeps the edit open.
                if (!chefia::travaChefias(con, codTermo, codSetor, codUsuario, unidadeRestrita()))
                    throw ErroValidacao(restricoes::textoConcorrencia());
                // The first answer may be out of date by now. For example, another user may have
                // given the same sector a head after the first check.
                const QString r = recusa();
                if (!r.isEmpty())
                    throw ErroValidacao(r);
                // The replaced term ends before the new one exists (the rules hold row by row).
                if (modo == Modo::Designacao)
                    chefia::encerraChefia(con, codTermo, entrada);
                Query.post();
            },
            [this] { Query.desfazPost(); });
    } catch (const ErroValidacao &e) {
        // Another user changed the sector's terms meanwhile: nothing was written.
        d.aviso(e.texto());
        if (foco)
            foco->setFocus();
        return;
    } catch (const std::exception &e) {
        // Any other failure takes this path, which closes the term instead of returning to the
        // edit.
        falhaBanco(e);
        return;
    }
    fechaTudo();
}

// Removes the loaded term after a confirmation. Only an active term can be deleted, so ended ones
// stay as the sector's history.
void TForm_ChefiasSetor::BtnExcluirClick()
{
    if (vazio() || Query.editando()) {
        Dialogos::instancia().informacao(tabelaVazia());
        return;
    }
    if (Query.asString(s("SITUACAO")) != QLatin1String("ATIVO")) {
        Dialogos::instancia().aviso(s("Este registro não pode ser excluído porque não está ATIVO!"));
        return;
    }
    if (Dialogos::instancia().pergunta(s("Deseja realmente EXCLUIR?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    try {
        Conexao &con = TDM::instancia().conexao();
        const int codTermo = Query.value(s("CODRESPONSAVEL")).toInt();
        restricoes::transacaoRepetivel(con, [&] {
            // Only the term's code is given, with 0 for sector and servant. The failure is a
            // DbError here, not the ErroValidacao used when saving, because there is no open edit
            // to go back to.
            if (!chefia::travaChefias(con, codTermo, 0, 0, unidadeRestrita()))
                throw DbError(restricoes::textoConcorrencia());
            Query.deleteRecord();
        });
    } catch (const std::exception &e) {
        falhaBanco(e);
        return;
    }
    fechaTudo();
}

// Query is loaded first, because the sector and servant codes for the two panels come from its
// row. The mode is reset as well, so the term is shown but not being edited.
bool TForm_ChefiasSetor::carregaChefia(int codResponsavel)
{
    reabre(Query, s("CODRESPONSAVEL"), codResponsavel);
    m_modo = Modo::Nenhum;
    if (Query.isEmpty()) {
        // Closing the empty result makes vazio() true, and the actions that need a term then
        // answer with a message.
        Query.close();
        HabilitaBotoes();
        Dialogos::instancia().informacao(s("SERVIDOR NÃO LOTADO"));
        return false;
    }
    carregaSetor(Query.value(s("CODSETOR")));
    carregaServidor(Query.value(s("CODUSUARIO")));
    HabilitaBotoes();
    return true;
}

void TForm_ChefiasSetor::BtnPesquisarClick()
{
    QryPesquisa.close();
    QryPesquisa.setSql(sqlPesquisa());
    // A restricted profile finds only the terms of its campus's sectors.
    QString filtro = soSetoresDaUnidade(s("CODSETOR"));
    // soSetoresDaUnidade returns text that begins with " AND ", which is five characters. They are
    // cut from the front and put at the end, so " AND CODSETOR IN (...)" becomes "CODSETOR IN
    // (...) AND ", the form the other searches use.
    if (!filtro.isEmpty())
        filtro = filtro.mid(5) + s(" AND ");
    if (!PesquisaPadrao(QryPesquisa, sqlPesquisa(), s("CONSULTA CHEFIAS ATIVAS"), filtro, s("*"),
                        s("RECH_VW_RESPONSAVEIS_SEMFILTRO"), 0, this) ||
        !QryPesquisa.isOpen() || QryPesquisa.isEmpty())
        return;
    // The search row supplies only the code. The term itself is read again through carregaChefia,
    // so what is edited comes from RECH_RESPONSAVEIS and not from the view.
    carregaChefia(QryPesquisa.value(s("CODRESPONSAVEL")).toInt());
}

void TForm_ChefiasSetor::BtnCancelarClick() { fechaTudo(); }

// The Sair action also arrives here, because closing a visible QDialog calls reject. With an edit
// open the user chooses to save, discard or stay.
void TForm_ChefiasSetor::reject()
{
    if (Query.editando()) {
        const auto r = Dialogos::instancia().pergunta(s("Deseja SALVAR?"),
                                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (r == QMessageBox::Yes) {
            protege([this] { BtnSalvarClick(); });
            // BtnSalvarClick returns no result, so the edit state tells the outcome. If Query is
            // still editing, the save was refused and the dialog stays open for the correction.
            if (Query.editando())
                return;
        } else if (r == QMessageBox::No) {
            protege([this] { BtnCancelarClick(); });
        } else {
            return;
        }
    }
    QDialog::reject();
}

} // namespace rh
