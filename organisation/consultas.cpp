/*
 * Three dialogs turn the user's choices into SQL with bound values, run it on data sets they own,
 * and show the rows in a grid or hand them to a report preview. The first runs one fixed statement
 * as soon as a sector is picked, while the other two assemble their text when a button is pressed.
 * Drop-downs are filled from campus and sector lists, and each item's key, not its caption, goes
 * into the query, with -1 standing for every campus. For a restricted profile the session's campus
 * is put in place of that -1. Choices that would make shown rows stale close the result first.
 */
#include "organisation/consultas.h"

#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "framework/pesquisatabela.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "organisation/comum.h"
#include "organisation/layoutsorganizacao.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rh {

using namespace organizacao;

namespace {

// Puts a caption and its drop-down on row r of the grid, in columns 0 and 1. The buddy link ties
// the label to the box, and the object name lets the box be found by name.
QComboBox *comboRotulado(QWidget *pai, QGridLayout *g, int r, const QString &rotulo, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setMinimumWidth(320);
    auto *l = new QLabel(rotulo, pai);
    l->setBuddy(c);
    g->addWidget(l, r, 0);
    g->addWidget(c, r, 1);
    return c;
}

// Shows "TODAS AS UNIDADES" when the list has it, otherwise its first (only) campus.
void mostraTodas(QComboBox *c)
{
    // The search goes by key, so the position of the -1 item doesn't matter. With only campus 3 in
    // the list, findData gives -1 and item 0 is shown; with an empty list the index becomes -1,
    // which todas() reads as no particular campus.
    const int i = c->findData(-1);
    c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}

// No selection counts as every campus too, so callers must still limit a restricted profile
// themselves when this returns true.
bool todas(const QComboBox *c) { return c->currentIndex() < 0 || c->currentData().toInt() == -1; }

// The personal columns of the view R: a restricted profile sees them only for the servants
// of its campus (a head or a former member of one of its sectors may belong to another).
QString dadosPessoais(const QString &colunaServidor, std::initializer_list<const char *> colunas)
{
    QStringList l;
    // The condition starts with " AND", which is why it is glued to a harmless 0=0. For CPF the
    // result is "R.CPF" when there is no restriction, otherwise "CASE WHEN 0=0 AND ... THEN R.CPF
    // END AS CPF". Without an ELSE the value is null for servants of other campuses, so their row
    // stays in the list with these columns blank.
    const QString daUnidade = soServidoresDaUnidade(colunaServidor);
    for (const char *c : colunas) {
        const QString nome = QString::fromLatin1(c);
        // The alias keeps the plain column name in both forms, because the grids look their
        // columns up by that name.
        l << (daUnidade.isEmpty() ? s("R.") + nome
                                  : s("CASE WHEN 0=0") + daUnidade + s(" THEN R.") + nome + s(" END AS ") + nome);
    }
    return l.join(s(", "));
}

} // namespace

// ---------------------------------------------------------------------------------------------
TFrmConsultaLotacoes::TFrmConsultaLotacoes(QWidget *parent)
    : QDialog(parent), QryUnidades(TDM::instancia().conexao()), QrySetores(TDM::instancia().conexao()),
      QryResultado(TDM::instancia().conexao())
{
    // The statement is fixed for the life of the window and is not run here; it waits for the
    // :CODSETOR value that SetorChange supplies.
    setObjectName(s("TFrmConsultaLotacoes"));
    setWindowTitle(s("Consulta Lotação do Servidor"));
    // Columns in the order the grid shows them.
    QryResultado.setSql(s("select R.NOMESERVIDOR, R.MATRICULA, ") +
                        dadosPessoais(s("R.CODSERVIDOR"), {"ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "ESTADOCIVIL",
                                                           "DTNASCIMENTO", "CPF", "TELEFONE", "IDENTIDADE",
                                                           "ORGAOEMISSOR", "NATURALIDADE"}) +
                        s(", R.CODSETOR, R.NOMESETOR, R.DATAINICIO, R.DATAFINAL, R.SITUACAO, R.NRPORTARIA, "
                          "R.DTPORTARIA, R.DTADMISSAO, R.RAMAL, R.SALA, R.CODLOTACAO, R.SITUACAO_SERVIDOR "
                          "from RECH_VW_LOTACOES R WHERE R.CODSETOR = :CODSETOR AND R.SITUACAO_SERVIDOR IN "
                          "('A','T') ORDER BY R.NOMESETOR, R.NOMESERVIDOR"));
    auto *v = new QVBoxLayout(this);
    auto *gbSelecao = new QGroupBox(s("Seleção do Setor da Lotação"), this);
    auto *g = new QGridLayout(gbSelecao);
    cbUnidade = comboRotulado(this, g, 0, s("Campus:"), "cbUnidade");
    cbSetor = comboRotulado(this, g, 1, s("Setor:"), "cbSetor");
    g->setColumnStretch(1, 1);
    v->addWidget(gbSelecao);
    auto *gbResultado = new QGroupBox(s("Resultado da Consulta"), this);
    auto *vr = new QVBoxLayout(gbResultado);
    grdResultado = new Grade(QryResultado, gbResultado);
    QList<QPair<QString, QString>> colunas;
    // These names must match the columns or aliases of the select above, and each serves as its
    // own caption. SITUACAO_SERVIDOR is added apart because its caption differs from its name.
    for (const char *c : {"NOMESERVIDOR", "MATRICULA", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "ESTADOCIVIL",
                          "DTNASCIMENTO", "CPF", "TELEFONE", "IDENTIDADE", "ORGAOEMISSOR", "NATURALIDADE", "CODSETOR",
                          "NOMESETOR", "DATAINICIO", "DATAFINAL", "SITUACAO", "NRPORTARIA", "DTPORTARIA", "DTADMISSAO",
                          "RAMAL", "SALA", "CODLOTACAO"})
        colunas.append({QString::fromLatin1(c), QString::fromLatin1(c)});
    colunas.append({s("SITUACAO_SERVIDOR"), s("Situação do servidor")});
    grdResultado->setColunas(colunas);
    vr->addWidget(grdResultado);
    v->addWidget(gbResultado, 1);

    // The activated signal comes only from a choice made by the user, also when the same item is
    // picked again. Filling the boxes from code therefore runs no query.
    conecta(cbUnidade, &QComboBox::activated, this, [this](int) { UnidadeChange(); });
    conecta(cbSetor, &QComboBox::activated, this, [this](int) { SetorChange(); });
    // This window loads its campuses while it is being built; the other two dialogs wait until
    // they are shown.
    preparaUnidades(QryUnidades);
    preencheCombo(cbUnidade, QryUnidades, s("CODUNIDADE"), s("SIGLA"));
    resize(900, 560);
}

TFrmConsultaLotacoes::~TFrmConsultaLotacoes()
{
    // A destructor that lets an exception out ends the program, so an error while closing is
    // swallowed. If one close throws, the remaining ones in the loop are skipped.
    try {
        for (DataSet *ds : {&QryUnidades, &QrySetores, &QryResultado})
            ds->close();
    } catch (...) {
    }
}

// Rebuilds the sector list for the chosen campus. The key -1 is passed on as it is, since
// preparaSetores takes it to mean the sectors of every campus.
void TFrmConsultaLotacoes::UnidadeChange()
{
    if (cbUnidade->currentIndex() < 0)
        return;
    preparaSetores(QrySetores, cbUnidade->currentData().toInt());
    preencheCombo(cbSetor, QrySetores, s("CODSETOR"), s("DESCRICAO2"));
    // The rows on screen belong to a sector of the previous list, so they go away until a new
    // sector is picked.
    QryResultado.close();
}

// Runs the lookup at once, with no search button: the key stored in the sector item is passed on
// as the CODSETOR value of the fixed statement.
void TFrmConsultaLotacoes::SetorChange()
{
    if (cbSetor->currentIndex() < 0)
        return;
    reabre(QryResultado, s("CODSETOR"), cbSetor->currentData());
}

// ---------------------------------------------------------------------------------------------
TFrmConsultaChefias::TFrmConsultaChefias(QWidget *parent)
    : QDialog(parent), QryUnidades(TDM::instancia().conexao()), QryResultado(TDM::instancia().conexao())
{
    setObjectName(s("TFrmConsultaChefias"));
    setWindowTitle(s("RELAÇÃO DE CHEFIAS ATIVAS"));
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout();
    auto *gbPesquisa = new QGroupBox(s("PESQUISA"), this);
    auto *hp = new QHBoxLayout(gbPesquisa);
    cbOrdem = new QComboBox(gbPesquisa);
    // The handlers and the search test positions, not texts: index 1 means by sector here, a
    // single search in the scope box, and the full history in the third box. Reordering or
    // inserting items changes what the queries do.
    cbOrdem->addItems({s("Por Servidor"), s("Por Setor")});
    cbEscopo = new QComboBox(gbPesquisa);
    cbEscopo->addItems({s("Geral"), s("Individual")});
    cbHistorico = new QComboBox(gbPesquisa);
    cbHistorico->addItems({s("Chefias atuais"), s("Histórico das chefias")});
    cbOrdem->setObjectName(s("cbOrdem"));
    cbEscopo->setObjectName(s("cbEscopo"));
    cbHistorico->setObjectName(s("cbHistorico"));
    for (QComboBox *c : {cbOrdem, cbEscopo, cbHistorico})
        hp->addWidget(c);
    topo->addWidget(gbPesquisa);
    auto *gbUnidade = new QGroupBox(s("UNIDADE:"), this);
    auto *hu = new QHBoxLayout(gbUnidade);
    cbUnidade = new QComboBox(gbUnidade);
    cbUnidade->setObjectName(s("cbUnidade"));
    cbUnidade->setMinimumWidth(180);
    hu->addWidget(cbUnidade);
    topo->addWidget(gbUnidade);
    btnPesquisar = new QPushButton(s("Pesquisar"), this);
    btnImprimir = new QPushButton(s("Imprimir"), this);
    for (QPushButton *b : {btnPesquisar, btnImprimir}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one of them by accident.
        b->setAutoDefault(false);
        topo->addWidget(b);
    }
    topo->addStretch(1);
    v->addLayout(topo);
    gbBusca = new QGroupBox(s("Servidor : "), this);
    auto *hb = new QHBoxLayout(gbBusca);
    edBusca = new QLineEdit(gbBusca);
    // Read-only because the text is just the caption of the code in m_codigo; BtnBuscaClick sets
    // both together, and typing here would part them.
    edBusca->setReadOnly(true);
    btnBusca = new QPushButton(s("Busca"), gbBusca);
    btnBusca->setAutoDefault(false);
    hb->addWidget(edBusca, 1);
    hb->addWidget(btnBusca);
    v->addWidget(gbBusca);
    grdResultado = new Grade(QryResultado, this);
    // Where the caption is empty only the field name is given. The search also fetches columns
    // that are not listed here, such as CODFUNCAO and NUMPORTARIASAIDA.
    grdResultado->setColunas({{s("NOMESERVIDOR"), s("NOME DO SERVIDOR")},
                              {s("NUMMATRIC"), s("MATRICULA")},
                              {s("SITUACAO_CHEFIA"), s("CHEFIA ATIVA")},
                              {s("DENOMINACAO"), s("FUNÇÃO")},
                              {s("SETOR"), s("NOME DO SETOR")},
                              {s("RAMAL"), QString()},
                              {s("ENDERECO"), QString()},
                              {s("BAIRRO"), QString()},
                              {s("CIDADE"), QString()},
                              {s("ESTADO"), QString()},
                              {s("CEP"), QString()},
                              {s("ESTADOCIVIL"), QString()},
                              {s("DTNASC"), QString()},
                              {s("CPF"), QString()},
                              {s("FONERES"), QString()},
                              {s("IDENTIDADE"), QString()},
                              {s("ORGAOEMISSOR"), QString()},
                              {s("CIDADENASC"), QString()},
                              {s("SALA"), QString()},
                              {s("CODRESPONSAVEL"), QString()},
                              {s("CODSETOR"), QString()},
                              {s("CODUSUARIO"), QString()},
                              {s("NUMPORTARIA"), QString()},
                              {s("DATAPORTARIA"), QString()},
                              {s("DATAINCLUSAO"), QString()},
                              {s("DATAEXCLUSAO"), QString()},
                              {s("SIGLA"), s("Unidade")}});
    v->addWidget(grdResultado, 1);

    conecta(cbOrdem, &QComboBox::activated, this, [this](int) { OrdemChange(); });
    conecta(cbEscopo, &QComboBox::activated, this, [this](int) { EscopoChange(); });
    conecta(cbHistorico, &QComboBox::activated, this, [this](int) { HistoricoChange(); });
    conecta(btnBusca, &QPushButton::clicked, this, [this](auto &&...) { BtnBuscaClick(); });
    conecta(btnPesquisar, &QPushButton::clicked, this, [this](auto &&...) { BtnPesquisarClick(); });
    conecta(btnImprimir, &QPushButton::clicked, this, [this](auto &&...) { BtnImprimirClick(); });
    // Matches the starting state of the boxes: the scope is at index 0, so there is nobody to look
    // up, and there are no rows to print yet.
    gbBusca->setVisible(false);
    btnImprimir->setVisible(false);
    resize(980, 560);
}

TFrmConsultaChefias::~TFrmConsultaChefias()
{
    // Errors stop here for the same reason as in the first dialog: none may escape a destructor.
    try {
        QryUnidades.close();
        QryResultado.close();
    } catch (...) {
    }
}

void TFrmConsultaChefias::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The campus list comes from the database and may fail, and an exception must not travel
    // through Qt's event delivery, so the work runs inside protege.
    protege([this] { preparaExibicao(); });
}

void TFrmConsultaChefias::preparaExibicao()
{
    // The list is read once and kept while it stays open, but the selection below is reset at
    // every show event, so a campus picked earlier does not survive hiding and showing the window.
    if (!QryUnidades.isOpen()) {
        preparaUnidades(QryUnidades);
        preencheCombo(cbUnidade, QryUnidades, s("CODUNIDADE"), s("SIGLA"));
    }
    mostraTodas(cbUnidade);
}

// Used whenever order, scope or history changes: the rows no longer answer the choices on screen,
// and hiding the print button keeps an outdated list from being printed.
void TFrmConsultaChefias::esvazia()
{
    QryResultado.close();
    btnImprimir->setVisible(false);
}

void TFrmConsultaChefias::OrdemChange()
{
    // The title tells which kind of record the Busca button will look up, as that button reads the
    // same order index.
    gbBusca->setTitle(cbOrdem->currentIndex() == 1 ? s("SETOR") : s("SERVIDOR"));
    esvazia();
}

void TFrmConsultaChefias::EscopoChange()
{
    // A lookup only makes sense for a single search; in the general one m_codigo is left out of
    // the query, so its box is hidden.
    gbBusca->setVisible(cbEscopo->currentIndex() == 1);
    esvazia();
}

void TFrmConsultaChefias::HistoricoChange() { esvazia(); }

void TFrmConsultaChefias::BtnBuscaClick()
{
    // Lets the user pick the sector or servant for a single search. The model query describes the
    // columns to the search window, and its condition 0=1 matches no row by itself; the view to be
    // searched is named separately in the call.
    DataSet modelo(TDM::instancia().conexao());
    int codigo = 0;
    QString nome;
    bool ok = false;
    if (cbOrdem->currentIndex() == 1) {
        modelo.setSql(s("SELECT DESCRICAO, CODSETOR FROM ZENT_VW_SETORES WHERE 0=1"));
        modelo.defineField(s("DESCRICAO"), s("Setor"), Flag::Pesquisavel);
        ok = PesquisaTabela(codigo, nome, modelo, s("DESCRICAO"), s("DESCRICAO"), s("CODSETOR"), s("CONSULTA SETORES"),
                            s("ZENT_VW_SETORES"), this);
    } else {
        modelo.setSql(s("SELECT NOME, CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE 0=1"));
        modelo.defineField(s("NOME"), s("Nome"), Flag::Pesquisavel);
        ok = PesquisaTabela(codigo, nome, modelo, s("NOME"), s("NOME"), s("CODUSUARIO"), s("CONSULTA SERVIDORES"),
                            s("ZENT_VW_SERVIDORES"), this);
    }
    // Cancelling returns before anything is stored, so the earlier name and code remain in force.
    if (!ok)
        return;
    edBusca->setText(nome);
    m_codigo = codigo;
}

void TFrmConsultaChefias::BtnPesquisarClick()
{
    // Builds the statement term by term and binds each value beside the term that uses it. A
    // search by sector, single, current, for campus 3 and code 12 ends in: AND CODSETOR = 12 AND
    // SITUACAO = 'ATIVO' AND codunidade = 3 order by SETOR, with the two numbers travelling as
    // parameters.
    const bool porSetor = cbOrdem->currentIndex() == 1;
    // Every column of the view, in the order the grid shows them, and whether the term runs.
    QString sql = s("select R.NOMESERVIDOR, R.NUMMATRIC, CASE WHEN R.SITUACAO = 'ATIVO' THEN 'SIM' ELSE 'NÃO' END "
                    "AS SITUACAO_CHEFIA, R.DENOMINACAO, R.SETOR, R.RAMAL, ") +
                  dadosPessoais(s("R.CODUSUARIO"), {"ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "ESTADOCIVIL",
                                                    "DTNASC", "CPF", "FONERES", "IDENTIDADE", "ORGAOEMISSOR",
                                                    "CIDADENASC"}) +
                  s(", R.SALA, R.CODRESPONSAVEL, R.CODSETOR, R.CODUSUARIO, R.NUMPORTARIA, R.DATAPORTARIA, "
                    "R.DATAINCLUSAO, R.DATAEXCLUSAO, R.SIGLA, R.CODFUNCAO, R.NUMPORTARIASAIDA, R.DATAPORTARIASAIDA, "
                    "R.SITUACAO, R.CODUNIDADE from RECH_VW_HISTORICOCHEFIAS R where 0=0");
    // The set of parameters differs from one search to the next. Clearing them keeps, for example,
    // CODIGO from a single search from staying bound when the next text is general and no longer
    // mentions it.
    QryResultado.close();
    QryResultado.clearParams();
    // The order box decides which column the code is compared with, so the same number means a
    // sector in one case and a servant in the other.
    if (cbEscopo->currentIndex() == 1) {
        sql += porSetor ? s(" AND CODSETOR = CAST(:CODIGO AS integer)") : s(" AND CODUSUARIO = CAST(:CODIGO AS integer)");
        QryResultado.setParam(s("CODIGO"), m_codigo);
    }
    // The history names both situations explicitly, so a row with any other situation, or none,
    // appears in neither list.
    sql += cbHistorico->currentIndex() == 1 ? s(" AND SITUACAO IN ('DESLIGADO','ATIVO')") : s(" AND SITUACAO = 'ATIVO'");
    // A particular campus is taken from the box as chosen. Only an administrator with every campus
    // selected gets through both branches without a campus term.
    if (!todas(cbUnidade)) {
        sql += s(" AND codunidade = CAST(:CODUNIDADE AS integer)");
        QryResultado.setParam(s("CODUNIDADE"), cbUnidade->currentData().toInt());
    } else if (!sessao().administrador()) {
        // A restricted profile never reaches other campuses, whatever the list shows.
        sql += s(" AND codunidade = CAST(:CODUNIDADE AS integer)");
        QryResultado.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    }
    sql += porSetor ? s(" order by SETOR") : s(" order by NOMESERVIDOR");
    QryResultado.setSql(sql);
    QryResultado.open();
    // Printing is offered only when there are rows; esvazia takes the offer back when the choices
    // change.
    btnImprimir->setVisible(!QryResultado.isEmpty());
}

void TFrmConsultaChefias::BtnImprimirClick()
{
    if (!QryResultado.isOpen() || QryResultado.isEmpty())
        return;
    // One source goes to the layout while it is being built and the other supplies the rows to
    // render. Both wrap the data set behind the grid, so printing runs no new query and shows the
    // result of the last search.
    DataSetSource medidas(QryResultado);
    DataSetSource linhas(QryResultado);
    visualizaRelatorio(relatorioChefias(&medidas).render(linhas), windowTitle(), this);
}

// ---------------------------------------------------------------------------------------------
TFormResponsaveis::TFormResponsaveis(QWidget *parent)
    : QDialog(parent), QryUnidades(TDM::instancia().conexao()), QryResponsaveis(TDM::instancia().conexao())
{
    setObjectName(s("TFormResponsaveis"));
    setWindowTitle(s("Relação de Servidores e Funções"));
    auto *v = new QVBoxLayout(this);
    gbOrdem = new QGroupBox(s("ORDEM PARA EMISSÃO"), this);
    auto *ho = new QHBoxLayout(gbOrdem);
    rbCargo = new QRadioButton(s("NOME DO CARGO"), gbOrdem);
    rbServidor = new QRadioButton(s("NOME DO SERVIDOR"), gbOrdem);
    rbHierarquia = new QRadioButton(s("HIERARQUIA"), gbOrdem);
    for (QRadioButton *r : {rbCargo, rbServidor, rbHierarquia})
        ho->addWidget(r);
    // Radio buttons with the same parent exclude each other, so from here on one of the three is
    // always checked, and the final else in BtnImprimirClick can stand for the order by post.
    rbCargo->setChecked(true);
    v->addWidget(gbOrdem);
    auto *hu = new QHBoxLayout();
    cbUnidade = new QComboBox(this);
    cbUnidade->setObjectName(s("cbUnidade"));
    cbUnidade->setMinimumWidth(220);
    auto *l = new QLabel(s("Unidade:"), this);
    l->setBuddy(cbUnidade);
    hu->addWidget(l);
    hu->addWidget(cbUnidade, 1);
    v->addLayout(hu);
    auto *hb = new QHBoxLayout();
    hb->addStretch(1);
    btnImprimir = new QPushButton(s("Imprimir"), this);
    btnSair = new QPushButton(s("Sair"), this);
    for (QPushButton *b : {btnImprimir, btnSair}) {
        b->setAutoDefault(false);
        hb->addWidget(b);
    }
    v->addLayout(hb);
    conecta(btnImprimir, &QPushButton::clicked, this, [this](auto &&...) { BtnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::close);
    resize(460, 170);
}

TFormResponsaveis::~TFormResponsaveis()
{
    try {
        QryUnidades.close();
        QryResponsaveis.close();
    } catch (...) {
    }
}

void TFormResponsaveis::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Guarded as in the heads dialog, since loading the campuses can throw inside an event
    // handler.
    protege([this] { preparaExibicao(); });
}

void TFormResponsaveis::preparaExibicao()
{
    // Loaded on the first showing only; later ones just put the selection back to its starting
    // item.
    if (!QryUnidades.isOpen()) {
        preparaUnidades(QryUnidades);
        preencheCombo(cbUnidade, QryUnidades, s("CODUNIDADE"), s("SIGLA"));
    }
    mostraTodas(cbUnidade);
}

void TFormResponsaveis::BtnImprimirClick()
{
    // Only active rows are listed. There is no grid here: the query runs for the print and is
    // closed again on both ways out below.
    QString sql = s("select * from rech_vw_responsaveis where SITUACAO = 'ATIVO'");
    QryResponsaveis.close();
    QryResponsaveis.clearParams();
    // An administrator with every campus selected gets no term, and with campus 3 selected gets 3.
    // Anyone else always gets one: the selected campus, or the session's when the box holds -1 or
    // nothing.
    if (!todas(cbUnidade) || !sessao().administrador()) {
        sql += s(" AND codunidade = CAST(:CODUNIDADE AS integer)");
        QryResponsaveis.setParam(s("CODUNIDADE"),
                                 todas(cbUnidade) ? sessao().CodUnidade : cbUnidade->currentData().toInt());
    }
    // Each order starts with UNIDADEESCOLAR, so rows of one campus stay together in the list
    // whichever button is checked.
    if (rbServidor->isChecked())
        sql += s(" order by UNIDADEESCOLAR, NOMESERVIDOR");
    else if (rbHierarquia->isChecked())
        sql += s(" order by UNIDADEESCOLAR, NIVEL");
    else
        sql += s(" order by UNIDADEESCOLAR, DENOMINACAO");
    QryResponsaveis.setSql(sql);
    QryResponsaveis.open();
    // An empty result is reported to the user instead of opening a preview without rows.
    if (QryResponsaveis.isEmpty()) {
        QryResponsaveis.close();
        Dialogos::instancia().aviso(s("Nenhum Registro Retornado!"), s("Atenção"));
        return;
    }
    DataSetSource linhas(QryResponsaveis);
    // The layout is told whether the hierarchy order was chosen. The rows are rendered before the
    // preview receives them, and the data set is closed once the preview call returns.
    visualizaRelatorio(relatorioServidoresFuncoes(rbHierarquia->isChecked()).render(linhas), windowTitle(), this);
    QryResponsaveis.close();
}

} // namespace rh
