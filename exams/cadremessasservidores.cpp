/*
 * A dialog with three tabs: the first puts servants into an exam batch, the second gives
 * procedures to the servants of that batch, the third queries the result. The launch tabs share
 * QryRemessas and QryServRemessa, so a batch or servant chosen in one is current in the other too.
 * A scroll in the batch list reloads the servants, and a scroll there reloads the servant's
 * procedures. Writing goes through the functions of lancamento, after which the affected list is
 * reopened. campus() limits what non-administrators see and passes that limit on to the launch
 * functions.
 */
#include "exams/cadremessasservidores.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "data/util.h"
#include "exams/lancamento.h"
#include "exams/listas.h"
#include "framework/grade.h"
#include "platform/dialogs/dialogos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace rh {

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// A null that still has the type text. It is bound to :ANO when no year is chosen, which makes the
// IS NULL test of the batch queries true.
QVariant textoNulo() { return QVariant(QMetaType(QMetaType::QString)); }


// In a QDialog push buttons are auto-default, so Enter in a field could press one of them. Buttons
// made here are taken out of that, which matters for those that write or delete.
QPushButton *botao(const QString &texto, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    return b;
}

// Up to three digits. An empty box is allowed and means no limit on that side, as
// BtnPesquisarClick shows.
QLineEdit *idade(QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]{0,3}")), e));
    e->setMaximumWidth(60);
    return e;
}

// Returns the rows in screen order, since the selection model may list them in the order of the
// clicks. selectedRows() reports only rows selected across their full width, so the view has to
// use SelectRows.
QList<int> linhasSelecionadas(QAbstractItemView *v)
{
    QList<int> r;
    for (const QModelIndex &i : v->selectionModel()->selectedRows())
        r << i.row();
    std::sort(r.begin(), r.end());
    return r;
}

// With a null :ANO the first test is true and each batch passes; with '2024' only the batches of
// that year do. The text ends without ORDER BY because the two lists built from it continue it
// differently.
const char *const sqlRemessas =
    "SELECT concat(DESCRICAO, '-', ANOREMESSA) AS DESCRICAO_ANO, CODREMESSA, ANOREMESSA FROM RECH_REMESSAS "
    "WHERE (CAST(:ANO AS varchar) IS NULL OR ANOREMESSA = CAST(:ANO AS varchar))";

} // namespace

// The order inside matters: first the SQL, then the tabs, which create the widgets, then the links
// between lists and widgets, and the opening last. The handlers read widgets such as
// chkOrdenarServ, so no list may be opened before the tabs exist.
TFormCadRemessasServidores::TFormCadRemessasServidores(QWidget *parent)
    : QDialog(parent), QryRemessas(TDM::instancia().conexao()), QryRemessasCons(TDM::instancia().conexao()),
      QryPesquisa(TDM::instancia().conexao()), QryServRemessa(TDM::instancia().conexao()),
      QryProcServidor(TDM::instancia().conexao()), QryGrupos(TDM::instancia().conexao()),
      QryProcedimentos(TDM::instancia().conexao()), QryConsulta(TDM::instancia().conexao())
{
    setObjectName(S("TFormCadRemessasServidores"));
    setWindowTitle(S("Lançamento de Servidores nas Remessas"));
    QryRemessas.setSql(S(sqlRemessas) + S(" ORDER BY DESCRICAO, CODREMESSA"));
    // The entry for all batches has the code -1 and is added only when no year is chosen. The
    // outer SELECT lets the whole union be sorted: the comparison with -1 is true for that entry
    // alone, and descending order puts true first.
    QryRemessasCons.setSql(S("SELECT * FROM (") + S(sqlRemessas) +
                           S(" UNION ALL SELECT ' <TODAS AS REMESSAS>', -1, '    ' WHERE CAST(:ANO AS varchar) IS NULL"
                             ") r ORDER BY (CODREMESSA = -1) DESC, DESCRICAO_ANO"));
    // Kept without ORDER BY, because abreServRemessa appends one on request. The campus condition
    // is added as text and takes the UNIDADE parameter bound there. The left join keeps a servant
    // of the batch even when the view has no personal data for him.
    m_sqlServRemessa = S("SELECT rs.CODREMESSA, rs.CODUSUARIO, r.DESCRICAO, v.NUMMATRIC, v.NOME, v.IDADE, v.SEXO, "
                         "v.UNIDADE FROM RECH_REMESSASSERVIDORES rs "
                         "JOIN RECH_REMESSAS r ON r.CODREMESSA = rs.CODREMESSA "
                         "LEFT JOIN ZENT_VW_SERVIDORES v ON v.CODUSUARIO = rs.CODUSUARIO "
                         "WHERE rs.CODREMESSA = CAST(:CODREMESSA AS integer) AND ") +
                       lancamento::condicaoCampus(S("rs.CODUSUARIO"));
    QryServRemessa.setSql(m_sqlServRemessa);
    // Both parameters come from the current row of QryServRemessa, set in abreProcServidor.
    QryProcServidor.setSql(S("SELECT rp.CODREMESSA, rp.CODUSUARIO, rp.CODPROCEDIMENTO, p.DESCRICAO "
                             "FROM RECH_REMESSASPROCEDIMENTOS rp "
                             "JOIN RECH_PROCEDIMENTOS p ON p.CODPROCEDIMENTO = rp.CODPROCEDIMENTO "
                             "WHERE rp.CODREMESSA = CAST(:CODREMESSA AS integer) "
                             "AND rp.CODUSUARIO = CAST(:CODUSUARIO AS integer) ORDER BY p.DESCRICAO"));
    QryGrupos.setSql(S("SELECT * FROM (SELECT -1 AS CODGRUPO, ' <Todos>' AS DESCRICAO UNION ALL "
                       "SELECT CODGRUPO, DESCRICAO FROM RECH_PROCEDIMENTOSGRUPOS) g "
                       "ORDER BY (CODGRUPO = -1) DESC, DESCRICAO"));
    // -1 lifts the filter: the first test is then true for each procedure. With 4, only the
    // procedures of group 4 are listed.
    QryProcedimentos.setSql(S("SELECT CODPROCEDIMENTO, DESCRICAO FROM RECH_PROCEDIMENTOS "
                              "WHERE CAST(:CODGRUPO AS integer) = -1 OR CODGRUPO = CAST(:CODGRUPO AS integer) "
                              "ORDER BY DESCRICAO"));

    auto *v = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    // The three functions also fill the widget members used from here on, so they have to run
    // before the links below.
    tabServidores = criaAbaServidores();
    tabProcedimentos = criaAbaProcedimentos();
    tabConsulta = criaAbaConsulta();
    paginas->addTab(tabServidores, S("LANÇAMENTO DE SERVIDORES"));
    paginas->addTab(tabProcedimentos, S("LANÇAMENTO DE PROCEDIMENTOS"));
    paginas->addTab(tabConsulta, S("CONSULTA"));
    v->addWidget(paginas);

    // Both launch tabs work on one batch list and one list of its servants.
    ligaLista(cbRemessaServ, QryRemessas, S("DESCRICAO_ANO"));
    ligaLista(cbRemessaProc, QryRemessas, S("DESCRICAO_ANO"));
    ligaLista(cbRemessaCons, QryRemessasCons, S("DESCRICAO_ANO"));
    ligaLista(cbGrupo, QryGrupos, S("DESCRICAO"));
    // Start of the chain: a new current batch reopens its servants, and the next line makes a new
    // current servant reopen his procedures.
    conecta(&QryRemessas, &DataSet::afterScroll, this, [this] { abreServRemessa(); });
    conecta(&QryServRemessa, &DataSet::afterScroll, this, [this] { abreProcServidor(); });
    conecta(&QryGrupos, &DataSet::afterScroll, this, [this] { cbGrupoChange(); });
    // activated is sent only when the user chooses an entry. Setting the index from code does not
    // start a reload here.
    conecta(cbAnoServ, &QComboBox::activated, this, [this](int) { aplicaAnoLancamento(cbAnoServ); });
    conecta(cbAnoProc, &QComboBox::activated, this, [this](int) { aplicaAnoLancamento(cbAnoProc); });
    conecta(cbAnoCons, &QComboBox::activated, this, [this](int) { aplicaAnoConsulta(); });
    // The lists of the query tab are filled when it is shown, and again on each return to it, not
    // at opening.
    conecta(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (paginas->widget(i) == tabConsulta)
            mostraConsulta();
    });
    // Lets eventFilter reopen the batch list when the user reaches for a combo whose list is
    // closed.
    cbRemessaServ->installEventFilter(this);
    cbRemessaProc->installEventFilter(this);
    // "&Pesquisar" answers Enter while the focus is inside the search group.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        // agora is null when the focus leaves the application. In that case, and anywhere outside
        // the group, the button stops being the default.
        btnPesquisar->setDefault(agora && grpPesquisa->isAncestorOf(agora));
    });

    // Opening
    TDM &dm = TDM::instancia();
    dm.abreLista(dm.QryUnidades);
    // Filled first and narrowed afterwards: restringeCampus can only remove entries that are
    // already in the combo.
    preencheChaves(cbUnidade, dm.QryUnidades, S("CODUNIDADE"), S("SIGLA"), -1);
    restringeCampus(cbUnidade);
    aplicaAnoConsulta();
    aplicaAnoLancamento(cbAnoServ);
    abreServRemessa();
    QryGrupos.open();
    QryGrupos.first();
    paginas->setCurrentIndex(0);
    if (sessao().consulta()) {
        // Consultation only: nothing of the launch tabs but "Sair" (closing is not writing).
        for (QWidget *aba : {tabServidores, tabProcedimentos})
            for (QWidget *w : aba->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                auto *b = qobject_cast<QPushButton *>(w);
                if (!b || b->text() != QLatin1String("Sai&r"))
                    w->setEnabled(false);
            }
    }
    resize(1000, 640);
}

TFormCadRemessasServidores::~TFormCadRemessasServidores()
{
    // The grids ask their lists for titles while they hide: before the lists go.
    hide();
    // The lists are members and the grids are child widgets. Without this line the members would
    // be destroyed first, and the grids would briefly refer to lists that no longer exist.
    qDeleteAll(findChildren<Grade *>());
    // Dependent lists are closed before those that drive them: procedures before groups, the
    // servant's procedures before the servants, and these before the batches.
    for (DataSet *ds : {&QryConsulta, &QryProcedimentos, &QryGrupos, &QryProcServidor, &QryServRemessa,
                        &QryPesquisa, &QryRemessasCons, &QryRemessas})
        ds->close();
}

// Builds the first tab and stores the widgets that other methods use in members. The page has no
// parent yet; addTab in the constructor takes it over.
QWidget *TFormCadRemessasServidores::criaAbaServidores()
{
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    auto *topo = new QHBoxLayout;

    auto *g1 = new QGroupBox(S("1º) INFORME A REMESSA:"), aba);
    auto *l1 = new QGridLayout(g1);
    cbAnoServ = new QComboBox(g1);
    preencheAnos(cbAnoServ);
    cbRemessaServ = new QComboBox(g1);
    cbRemessaServ->setMinimumWidth(300);
    l1->addWidget(new QLabel(S("Ano da Remessa:"), g1), 0, 0);
    l1->addWidget(cbAnoServ, 1, 0);
    l1->addWidget(new QLabel(S("Descrição da Remessa:"), g1), 0, 1);
    l1->addWidget(cbRemessaServ, 1, 1);
    topo->addWidget(g1, 1);

    grpPesquisa = new QGroupBox(S("2º) PESQUISE OS SERVIDORES:"), aba);
    auto *l2 = new QGridLayout(grpPesquisa);
    cbSexo = new QComboBox(grpPesquisa);
    // BtnPesquisarClick depends on these texts: position 0 means no filter, and of the others it
    // uses the first letter, "M" or "F".
    cbSexo->addItems({S("Ambos"), S("Masculino"), S("Feminino")});
    edIdadeMin = idade(grpPesquisa);
    edIdadeMax = idade(grpPesquisa);
    cbUnidade = new QComboBox(grpPesquisa);
    cbUnidade->setMinimumWidth(140);
    // Made without botao(), because this button is meant to answer Enter. The focus handler in the
    // constructor turns its default state on and off.
    btnPesquisar = new QPushButton(S("&Pesquisar"), grpPesquisa);
    l2->addWidget(new QLabel(S("Sexo:"), grpPesquisa), 0, 0);
    l2->addWidget(cbSexo, 1, 0);
    l2->addWidget(new QLabel(S("Idade mínima:"), grpPesquisa), 0, 1);
    l2->addWidget(edIdadeMin, 1, 1);
    l2->addWidget(new QLabel(S("Idade máxima:"), grpPesquisa), 0, 2);
    l2->addWidget(edIdadeMax, 1, 2);
    l2->addWidget(new QLabel(S("Unidade:"), grpPesquisa), 0, 3);
    l2->addWidget(cbUnidade, 1, 3);
    l2->addWidget(btnPesquisar, 1, 4);
    topo->addWidget(grpPesquisa, 1);
    v->addLayout(topo);

    auto *g3 = new QGroupBox(S("3º) SELECIONE OS SERVIDORES PARA REMESSA:"), aba);
    auto *l3 = new QGridLayout(g3);
    auto *botoes = new QHBoxLayout;
    btnMarcaTudoServ = botao(S("&Marca tudo"), g3);
    btnSelecionarServ = botao(S("&Selecionar"), g3);
    btnExcluirServ = botao(S("&Excluir"), g3);
    botoes->addWidget(btnMarcaTudoServ);
    botoes->addWidget(btnSelecionarServ);
    botoes->addWidget(btnExcluirServ);
    botoes->addStretch(1);
    l3->addLayout(botoes, 0, 0, 1, 2);
    l3->addWidget(new QLabel(S("SERVIDORES PESQUISADOS"), g3), 1, 0);
    l3->addWidget(new QLabel(S("SERVIDORES DA REMESSA"), g3), 1, 1);
    grdPesquisa = new Grade(QryPesquisa, g3);
    grdPesquisa->setColunas({{S("NUMMATRIC"), S("Matrícula")},
                             {S("NOME"), S("Nome")},
                             {S("DTNASC"), S("Dt.Nasc.")},
                             {S("SEXO"), S("Sexo")},
                             {S("IDADE"), S("Idade")},
                             {S("UNIDADE"), S("Unidade")},
                             {S("CODUSUARIO"), S("Código")}});
    // Several servants can be marked at once, and whole rows are selected because
    // linhasSelecionadas counts only complete rows.
    grdPesquisa->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdServRemessa = new Grade(QryServRemessa, g3);
    grdServRemessa->setColunas({{S("NUMMATRIC"), QString()},
                                {S("NOME"), QString()},
                                {S("IDADE"), QString()},
                                {S("SEXO"), QString()},
                                {S("UNIDADE"), QString()}});
    l3->addWidget(grdPesquisa, 2, 0);
    l3->addWidget(grdServRemessa, 2, 1);
    // Has a twin on the second tab. ordenarClick keeps the two equal, since both grids show the
    // same list.
    chkOrdenarServ = new QCheckBox(S("Ordenar por nome"), g3);
    l3->addWidget(chkOrdenarServ, 3, 1);
    v->addWidget(g3, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    QPushButton *sair = botao(S("Sai&r"), aba);
    rodape->addWidget(sair);
    v->addLayout(rodape);

    conecta(btnPesquisar, &QPushButton::clicked, this, [this](bool) { BtnPesquisarClick(); });
    conecta(btnMarcaTudoServ, &QPushButton::clicked, this, [this](bool) { grdPesquisa->selectAll(); });
    conecta(btnSelecionarServ, &QPushButton::clicked, this, [this](bool) { BtnSelecionarServClick(); });
    conecta(btnExcluirServ, &QPushButton::clicked, this, [this](bool) { BtnExcluirServClick(); });
    conecta(chkOrdenarServ, &QCheckBox::clicked, this, [this](bool) { ordenarClick(chkOrdenarServ); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    return aba;
}

QWidget *TFormCadRemessasServidores::criaAbaProcedimentos()
{
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);

    auto *g1 = new QGroupBox(S("1º) INFORME A REMESSA:"), aba);
    auto *l1 = new QGridLayout(g1);
    cbAnoProc = new QComboBox(g1);
    preencheAnos(cbAnoProc);
    cbRemessaProc = new QComboBox(g1);
    cbRemessaProc->setMinimumWidth(300);
    l1->addWidget(new QLabel(S("Ano da Remessa:"), g1), 0, 0);
    l1->addWidget(cbAnoProc, 1, 0);
    l1->addWidget(new QLabel(S("Descrição da Remessa:"), g1), 0, 1);
    l1->addWidget(cbRemessaProc, 1, 1);
    l1->setColumnStretch(2, 1);
    v->addWidget(g1);

    auto *meio = new QHBoxLayout;
    auto *gLista = new QGroupBox(S("LISTA DE SERVIDORES DA REMESSA"), aba);
    auto *lL = new QVBoxLayout(gLista);
    // Uses the same list as the servants' grid of the first tab, so the current servant is common
    // to both and decides which procedures the grid beside it shows.
    grdServRemessaProc = new Grade(QryServRemessa, gLista);
    grdServRemessaProc->setColunas({{S("NUMMATRIC"), S("Matrícula")},
                                    {S("NOME"), S("Nome")},
                                    {S("IDADE"), S("Idade")},
                                    {S("SEXO"), S("Sexo")},
                                    {S("UNIDADE"), S("Unidade")},
                                    {S("DESCRICAO"), S("Remessa")}});
    chkOrdenarProc = new QCheckBox(S("Ordenar por nome"), gLista);
    lL->addWidget(grdServRemessaProc);
    lL->addWidget(chkOrdenarProc);
    meio->addWidget(gLista, 3);
    auto *gProcServ = new QGroupBox(S("PROCEDIMENTOS DO SERVIDOR SELECIONADO"), aba);
    auto *lP = new QVBoxLayout(gProcServ);
    grdProcServidor = new Grade(QryProcServidor, gProcServ);
    grdProcServidor->setColunas({{S("CODPROCEDIMENTO"), S("Código")}, {S("DESCRICAO"), S("Descrição")}});
    btnExcluirProcedimento = botao(S("Excluir Procedimento"), gProcServ);
    lP->addWidget(grdProcServidor);
    lP->addWidget(btnExcluirProcedimento);
    meio->addWidget(gProcServ, 2);
    v->addLayout(meio, 1);

    auto *g2 = new QGroupBox(S("2º) SELECIONE OS PROCEDIMENTOS:"), aba);
    auto *l2 = new QGridLayout(g2);
    auto *botoes = new QHBoxLayout;
    btnMarcaTudoProc = botao(S("&Marca tudo"), g2);
    btnSelecionarProc = botao(S("&Selecionar"), g2);
    btnDesmarcar = botao(S("&Desmarcar"), g2);
    botoes->addWidget(btnMarcaTudoProc);
    botoes->addWidget(btnSelecionarProc);
    botoes->addWidget(btnDesmarcar);
    botoes->addStretch(1);
    l2->addLayout(botoes, 0, 0, 1, 2);
    auto *esquerda = new QVBoxLayout;
    auto *grupo = new QHBoxLayout;
    esquerda->addWidget(new QLabel(S("PROCEDIMENTOS A SELECIONAR:"), g2));
    cbGrupo = new QComboBox(g2);
    cbGrupo->setMinimumWidth(200);
    grupo->addWidget(new QLabel(S("Grupo:"), g2));
    grupo->addWidget(cbGrupo, 1);
    esquerda->addLayout(grupo);
    grdProcedimentos = new Grade(QryProcedimentos, g2);
    grdProcedimentos->setColunas({{S("CODPROCEDIMENTO"), S("Código")}, {S("DESCRICAO"), S("Descrição")}});
    grdProcedimentos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdProcedimentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    esquerda->addWidget(grdProcedimentos);
    l2->addLayout(esquerda, 1, 0);
    auto *direita = new QVBoxLayout;
    direita->addWidget(new QLabel(S("PROCEDIMENTOS SELECIONADOS"), g2));
    // A list held in memory only. Picked procedures wait here, code in column 0 and description in
    // column 1, and reach the database when "Acrescentar" is pressed.
    Selecionados = new QStandardItemModel(0, 2, this);
    Selecionados->setHorizontalHeaderLabels({S("Código"), S("Descrição")});
    grdSelecionados = new QTableView(g2);
    grdSelecionados->setModel(Selecionados);
    // BtnAcrescentarClick turns the text of column 0 back into a number, so the cells must not be
    // typed over.
    grdSelecionados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSelecionados->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, as BtnDesmarcarClick removes just the current one.
    grdSelecionados->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSelecionados->horizontalHeader()->setStretchLastSection(true);
    grdSelecionados->verticalHeader()->hide();
    direita->addWidget(grdSelecionados);
    l2->addLayout(direita, 1, 1);
    v->addWidget(g2, 1);

    auto *rodape = new QHBoxLayout;
    btnExcluirTodos = botao(S("Excluir Todos"), aba);
    btnExcluirTodos->setToolTip(S("EXCLUIR TODOS OS PROCEDIMENTOS DA REMESSA"));
    btnAcrescentar = botao(S("Acrescentar"), aba);
    QPushButton *sair = botao(S("Sai&r"), aba);
    rodape->addWidget(btnExcluirTodos);
    rodape->addStretch(1);
    rodape->addWidget(btnAcrescentar);
    rodape->addWidget(sair);
    v->addLayout(rodape);

    conecta(chkOrdenarProc, &QCheckBox::clicked, this, [this](bool) { ordenarClick(chkOrdenarProc); });
    conecta(btnExcluirProcedimento, &QPushButton::clicked, this, [this](bool) { BtnExcluirProcedimentoClick(); });
    conecta(btnMarcaTudoProc, &QPushButton::clicked, this, [this](bool) { grdProcedimentos->selectAll(); });
    conecta(btnSelecionarProc, &QPushButton::clicked, this, [this](bool) { BtnSelecionarProcClick(); });
    conecta(btnDesmarcar, &QPushButton::clicked, this, [this](bool) { BtnDesmarcarClick(); });
    conecta(btnExcluirTodos, &QPushButton::clicked, this, [this](bool) { BtnExcluirTodosClick(); });
    conecta(btnAcrescentar, &QPushButton::clicked, this, [this](bool) { BtnAcrescentarClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    // Allows eventFilter to load the procedures when the grid gets the focus while its list is
    // closed.
    grdProcedimentos->installEventFilter(this);
    return aba;
}

QWidget *TFormCadRemessasServidores::criaAbaConsulta()
{
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    auto *g = new QGridLayout;
    cbAnoCons = new QComboBox(aba);
    preencheAnos(cbAnoCons);
    cbRemessaCons = new QComboBox(aba);
    cbRemessaCons->setMinimumWidth(300);
    cbServidorCons = new QComboBox(aba);
    cbServidorCons->setMinimumWidth(260);
    cbUnidadeCons = new QComboBox(aba);
    cbUnidadeCons->setMinimumWidth(160);
    btnPesquisarCons = botao(S("&Pesquisar"), aba);
    QPushButton *sair = botao(S("Sai&r"), aba);
    g->addWidget(new QLabel(S("Ano da Remessa:"), aba), 0, 0);
    g->addWidget(cbAnoCons, 1, 0);
    g->addWidget(new QLabel(S("Descrição da Remessa:"), aba), 0, 1);
    g->addWidget(cbRemessaCons, 1, 1);
    g->addWidget(new QLabel(S("Servidor:"), aba), 0, 2);
    g->addWidget(cbServidorCons, 1, 2);
    g->addWidget(new QLabel(S("Unidade:"), aba), 0, 3);
    g->addWidget(cbUnidadeCons, 1, 3);
    g->addWidget(btnPesquisarCons, 1, 4);
    g->addWidget(sair, 1, 5);
    g->setColumnStretch(6, 1);
    v->addLayout(g);
    // No columns are set yet: the list has no SQL until the first search, and
    // BtnPesquisarConsClick sets them after opening it.
    grdConsulta = new Grade(QryConsulta, aba);
    v->addWidget(grdConsulta, 1);
    conecta(btnPesquisarCons, &QPushButton::clicked, this, [this](bool) { BtnPesquisarConsClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    return aba;
}

// Opens a closed list at the moment the user turns to its widget, by keyboard or by mouse. The
// event is then passed on as usual, so the combo or grid still reacts to the same click.
bool TFormCadRemessasServidores::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
        // Each combo uses the year box of its own tab as the source; aplicaAnoLancamento then
        // copies that choice to the other tab.
        if ((o == cbRemessaServ || o == cbRemessaProc) && !QryRemessas.isOpen())
            protege([this, o] { aplicaAnoLancamento(o == cbRemessaServ ? cbAnoServ : cbAnoProc); });
        else if (o == grdProcedimentos && !QryProcedimentos.isOpen())
            protege([this] { cbGrupoChange(); });
    }
    return QDialog::eventFilter(o, e);
}

// Gives 0 when the batch list is closed or empty. BtnSelecionarServClick reads that 0 as "no batch
// chosen".
int TFormCadRemessasServidores::codRemessa() const
{
    return QryRemessas.isOpen() && !QryRemessas.isEmpty() ? QryRemessas.value(S("CODREMESSA")).toInt() : 0;
}

// Applies the year chosen on one launch tab to both. It copies the choice to the other year box,
// reopens the shared batch list for that year, goes to its first batch and reloads the servants.
void TFormCadRemessasServidores::aplicaAnoLancamento(QComboBox *origem)
{
    QComboBox *outro = origem == cbAnoServ ? cbAnoProc : cbAnoServ;
    {
        // Keeps the other box silent while it is set, so that the change does not come back as a
        // second choice. Copying the position is enough, because both boxes were filled by
        // preencheAnos.
        const QSignalBlocker b(outro);
        outro->setCurrentIndex(origem->currentIndex());
    }
    const QString ano = anoEscolhido(origem);
    QryRemessas.close();
    // An empty year means that none was chosen and is bound as NULL, which lets each batch
    // through.
    QryRemessas.setParam(S("ANO"), ano.isEmpty() ? textoNulo() : QVariant(ano));
    QryRemessas.open();
    if (!QryRemessas.isEmpty())
        QryRemessas.first();
    // Called directly because an empty batch list has no row to scroll to. The servants of the
    // former batch would otherwise remain on screen.
    abreServRemessa();
}

// Works for the query tab alone and leaves the launch tabs as they are. Without a year the first
// row is " <TODAS AS REMESSAS>". With a year that entry is not in the list, so the first batch of
// the year becomes current and narrows the next search.
void TFormCadRemessasServidores::aplicaAnoConsulta()
{
    const QString ano = anoEscolhido(cbAnoCons);
    QryRemessasCons.close();
    QryRemessasCons.setParam(S("ANO"), ano.isEmpty() ? textoNulo() : QVariant(ano));
    QryRemessasCons.open();
    if (!QryRemessasCons.isEmpty())
        QryRemessasCons.first();
}

// -1 stands for no limit and is returned for administrators. Others get the unit of their session,
// and the callers compare with -1 before they add a campus filter.
int TFormCadRemessasServidores::campus() const
{
    return sessao().administrador() ? -1 : sessao().CodUnidade;
}

void TFormCadRemessasServidores::restringeCampus(QComboBox *cb)
{
    // Every profile but "A" sees only the session's campus.
    if (campus() == -1)
        return;
    const QSignalBlocker b(cb);
    // Runs backwards, because removing an entry shifts those after it; going forwards would skip
    // one. The entry for all units goes as well, as its key differs from the campus.
    for (int i = cb->count() - 1; i >= 0; --i)
        if (cb->itemData(i).toInt() != campus())
            cb->removeItem(i);
    // If the campus itself was not in the list, nothing is left to choose and the index becomes
    // -1.
    cb->setCurrentIndex(cb->count() > 0 ? 0 : -1);
}

// Reloads the servants of the current batch for both launch tabs. It starts from the stored base
// text each time, so switching the order on and off never piles up ORDER BY clauses.
void TFormCadRemessasServidores::abreServRemessa()
{
    QString sql = m_sqlServRemessa;
    if (chkOrdenarServ->isChecked())
        sql += S(" ORDER BY r.DESCRICAO, v.NOME");
    QryServRemessa.close();
    QryServRemessa.setSql(sql);
    // Without a batch this is 0. The parameters are bound after setSql and before open, as the
    // statement has just been replaced.
    QryServRemessa.setParam(S("CODREMESSA"), codRemessa());
    QryServRemessa.setParam(S("UNIDADE"), campus());
    QryServRemessa.open();
    // An empty list has no row to scroll to, so the procedures are refreshed by hand. Otherwise
    // those of the former servant would stay visible.
    if (QryServRemessa.isEmpty())
        abreProcServidor();
}

void TFormCadRemessasServidores::abreProcServidor()
{
    QryProcServidor.close();
    // With no servant both parameters become 0, so the list is reopened for no real person and the
    // former rows disappear.
    const bool tem = QryServRemessa.isOpen() && !QryServRemessa.isEmpty();
    QryProcServidor.setParam(S("CODREMESSA"), tem ? QryServRemessa.value(S("CODREMESSA")) : QVariant(0));
    QryProcServidor.setParam(S("CODUSUARIO"), tem ? QryServRemessa.value(S("CODUSUARIO")) : QVariant(0));
    QryProcServidor.open();
}

// Copies the tick to the twin box and reloads. setChecked does not send clicked, so the two boxes
// cannot set each other off in a loop.
void TFormCadRemessasServidores::ordenarClick(QCheckBox *origem)
{
    QCheckBox *outro = origem == chkOrdenarServ ? chkOrdenarProc : chkOrdenarServ;
    outro->setChecked(origem->isChecked());
    chkOrdenarServ->setChecked(origem->isChecked());
    abreServRemessa();
}

void TFormCadRemessasServidores::BtnPesquisarClick()
{
    lancamento::FiltroServidores f;
    // Position 0 is "Ambos" and leaves the filter unset; "Masculino" becomes "M" and "Feminino"
    // becomes "F".
    if (cbSexo->currentIndex() > 0)
        f.sexo = cbSexo->currentText().left(1);
    bool ok = false;
    // toInt reports through ok whether the box holds a number. "30" sets the limit, while an empty
    // box leaves the field of the filter as it was created. The same ok is set afresh for the
    // maximum.
    const int minimo = edIdadeMin->text().trimmed().toInt(&ok);
    if (ok)
        f.idadeMin = minimo;
    const int maximo = edIdadeMax->text().trimmed().toInt(&ok);
    if (ok)
        f.idadeMax = maximo;
    // For a restricted profile the session's campus wins, whatever the combo shows. An
    // administrator who leaves "TODAS AS UNIDADES" gets no unit filter.
    if (campus() != -1)
        f.codUnidade = campus();
    else if (cbUnidade->currentIndex() >= 0 && cbUnidade->currentText() != QLatin1String("TODAS AS UNIDADES"))
        f.codUnidade = cbUnidade->currentData().toInt();
    // The function returns the SQL and fills params with the values that go with it, so both
    // always belong to the same filter.
    QVariantMap params;
    QryPesquisa.close();
    QryPesquisa.setSql(lancamento::sqlPesquisaServidores(f, params));
    // Values of the previous search are dropped first, since the new statement may lack some of
    // its parameters.
    QryPesquisa.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        QryPesquisa.setParam(it.key(), it.value());
    QryPesquisa.open();
    // The statement was replaced, so the columns are applied again to the new result. The
    // selection is cleared next, because it is held by row position and would now mark other
    // people.
    grdPesquisa->aplicaColunas();
    grdPesquisa->clearSelection();
}

void TFormCadRemessasServidores::BtnSelecionarServClick()
{
    if (!QryPesquisa.isOpen() || QryPesquisa.isEmpty()) {
        Dialogos::instancia().aviso(S("Pesquise os servidores!"));
        return;
    }
    // Both tests are needed for the message to be reliable: the combo may show no text, or the
    // list may have no current batch.
    if (cbRemessaServ->currentText().isEmpty() || codRemessa() == 0) {
        Dialogos::instancia().aviso(S("Informe a remessa!"));
        return;
    }
    // The selection gives row numbers of the grid, which are looked up in QryPesquisa to get the
    // servants' codes.
    QList<int> codigos;
    for (int r : linhasSelecionadas(grdPesquisa))
        codigos << QryPesquisa.value(r, S("CODUSUARIO")).toInt();
    try {
        lancamento::selecionaServidores(TDM::instancia().conexao(), codRemessa(), codigos, campus());
    } catch (const std::exception &e) {
        // After an error the method ends without reloading, so the search result and the selection
        // are still there for another attempt.
        Dialogos::instancia().erro(S("Não foi possível salvar!\nErro:") + textoDoErro(e));
        return;
    }
    abreServRemessa();
}

void TFormCadRemessasServidores::BtnExcluirServClick()
{
    if (!QryServRemessa.isOpen() || QryServRemessa.isEmpty())
        return;
    try {
        // Batch and servant are both taken from the current row of the list, the one marked in the
        // grid.
        lancamento::excluiServidor(TDM::instancia().conexao(), QryServRemessa.value(S("CODREMESSA")).toInt(),
                                   QryServRemessa.value(S("CODUSUARIO")).toInt());
    } catch (const std::exception &e) {
        Dialogos::instancia().erro(S("Não foi possível excluir!\nErro:") + textoDoErro(e));
        return;
    }
    abreServRemessa();
}

// Reloads the procedures on offer for the current group. If the group list is closed or empty, -1
// is used and the procedures of all groups are shown.
void TFormCadRemessasServidores::cbGrupoChange()
{
    QryProcedimentos.close();
    QryProcedimentos.setParam(S("CODGRUPO"), QryGrupos.isOpen() && !QryGrupos.isEmpty()
                                                 ? QryGrupos.value(S("CODGRUPO"))
                                                 : QVariant(-1));
    QryProcedimentos.open();
}

void TFormCadRemessasServidores::BtnSelecionarProcClick()
{
    if (!QryProcedimentos.isOpen())
        return;
    for (int r : linhasSelecionadas(grdProcedimentos)) {
        // Rows are added to those already picked, so the user can choose from one group, switch to
        // another and go on choosing.
        Selecionados->appendRow({new QStandardItem(QryProcedimentos.value(r, S("CODPROCEDIMENTO")).toString()),
                                 new QStandardItem(QryProcedimentos.value(r, S("DESCRICAO")).toString())});
    }
}

void TFormCadRemessasServidores::BtnDesmarcarClick()
{
    const QModelIndex atual = grdSelecionados->currentIndex();
    // The index is invalid when no row is current, for example in an empty list; then nothing is
    // removed.
    if (atual.isValid())
        Selecionados->removeRow(atual.row());
}

void TFormCadRemessasServidores::BtnAcrescentarClick()
{
    if (!QryServRemessa.isOpen() || QryServRemessa.isEmpty()) {
        Dialogos::instancia().aviso(S("Informe a remessa com servidores cadastrados!"));
        return;
    }
    if (Selecionados->rowCount() == 0) {
        Dialogos::instancia().aviso(S("Selecione procedimentos para remessa!"));
        return;
    }
    QList<int> codigos;
    for (int r = 0; r < Selecionados->rowCount(); ++r)
        codigos << Selecionados->item(r, 0)->text().toInt();
    try {
        // No servant code is passed: the procedures go to the batch, within the campus limit, and
        // not just to the servant marked in the grid. This is why the check above asks for a batch
        // that has servants.
        lancamento::acrescentaProcedimentos(TDM::instancia().conexao(), codRemessa(), codigos, campus());
    } catch (const std::exception &e) {
        Dialogos::instancia().erro(S("Não foi possível salvar!\nErro:") + textoDoErro(e));
        return;
    }
    // Cleared only after success, so a failed save keeps the picked procedures.
    Selecionados->removeRows(0, Selecionados->rowCount());
    abreProcServidor();
    Dialogos::instancia().informacao(S("Procedimentos acrescentados com sucesso!"));
}

void TFormCadRemessasServidores::BtnExcluirProcedimentoClick()
{
    if (!QryProcServidor.isOpen() || QryProcServidor.isEmpty())
        return;
    // The name can be taken from QryServRemessa because its current row is the one for which
    // QryProcServidor was opened.
    const QString pergunta = S("Deseja realmente EXCLUIR o procedimento ") +
                             QryProcServidor.value(S("CODPROCEDIMENTO")).toString() + S(" do servidor ") +
                             QryServRemessa.value(S("NOME")).toString() + S("?");
    // Anything but Yes, including closing the question, leaves the row alone.
    if (Dialogos::instancia().pergunta(pergunta, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    lancamento::excluiProcedimento(TDM::instancia().conexao(), QryProcServidor.value(S("CODREMESSA")).toInt(),
                                   QryProcServidor.value(S("CODUSUARIO")).toInt(),
                                   QryProcServidor.value(S("CODPROCEDIMENTO")).toInt());
    abreProcServidor();
}

void TFormCadRemessasServidores::BtnExcluirTodosClick()
{
    if (Dialogos::instancia().pergunta(S("Deseja realmente EXCLUIR todos os procedimentos da remessa ") +
                                           cbRemessaProc->currentText() + S("?"),
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        // codRemessa() reads the list behind cbRemessaProc, so the batch deleted from is the one
        // named in the question. campus() is passed along as the limit for restricted profiles.
        lancamento::excluiTodosProcedimentos(TDM::instancia().conexao(), codRemessa(), campus());
    } catch (const std::exception &e) {
        Dialogos::instancia().erro(S("Não foi possível excluir!\nErro:") + textoDoErro(e));
        return;
    }
    Dialogos::instancia().informacao(S("Procedimentos excluídos com sucesso!"));
    abreProcServidor();
}

// Fills the servant and unit combos each time the query tab is shown. Administrators get the
// common ordered list, others a list read for their campus only.
void TFormCadRemessasServidores::mostraConsulta()
{
    TDM &dm = TDM::instancia();
    if (campus() == -1) {
        dm.abreLista(dm.qryServidoresOrd);
        preencheChaves(cbServidorCons, dm.qryServidoresOrd, S("NUMMATRIC"), S("NOME"), -1);
    } else {
        // The names of the session's campus only.
        DataSet nomes(dm.conexao());
        // The third column puts the entry for all servants first, with 0 against 1 for the names,
        // which follow in alphabetical order. Its text must stay equal to the one tested in
        // BtnPesquisarConsClick, or it would be searched for as a name.
        nomes.setSql(S("SELECT -1 AS NUMMATRIC, 'TODOS OS SERVIDORES' AS NOME, 0 AS ORDEM UNION ALL "
                       "SELECT v.NUMMATRIC, v.NOME, 1 FROM RECH_VW_SERVIDORES v "
                       "JOIN ZENT_SERVIDORES cs ON cs.CODSERVIDOR = v.CODUSUARIO "
                       "WHERE cs.CODUNIDADE = CAST(:UNIDADE AS integer) ORDER BY 3, 2"));
        nomes.setParam(S("UNIDADE"), campus());
        nomes.open();
        preencheChaves(cbServidorCons, nomes, S("NUMMATRIC"), S("NOME"), -1);
        nomes.close();
    }
    dm.abreLista(dm.QryUnidades);
    preencheChaves(cbUnidadeCons, dm.QryUnidades, S("CODUNIDADE"), S("SIGLA"), -1);
    restringeCampus(cbUnidadeCons);
}

void TFormCadRemessasServidores::BtnPesquisarConsClick()
{
    // WHERE 1 = 1 is always true and lets each filter below start with " AND ", whether or not
    // another came before it.
    QString sql = S("SELECT v.NUMMATRIC, v.NOME, r.ANOREMESSA, r.DESCRICAO AS DESREMESSA, rp.CODPROCEDIMENTO, "
                    "p.DESCRICAO AS DESPROCEDIMENTO, v.UNIDADE, v.CODUNIDADE, rp.CODREMESSA, rp.CODUSUARIO, "
                    "p.CODGRUPO FROM RECH_REMESSASPROCEDIMENTOS rp "
                    "JOIN ZENT_VW_SERVIDORES v ON v.CODUSUARIO = rp.CODUSUARIO "
                    "JOIN RECH_REMESSAS r ON r.CODREMESSA = rp.CODREMESSA "
                    "JOIN RECH_PROCEDIMENTOS p ON p.CODPROCEDIMENTO = rp.CODPROCEDIMENTO WHERE 1 = 1");
    // Takes a value only together with the clause that uses it, so the bound names match those in
    // the finished statement.
    QVariantMap p;
    if (cbServidorCons->currentIndex() >= 0 && cbServidorCons->currentText() != QLatin1String("TODOS OS SERVIDORES")) {
        sql += S(" AND v.NOME = :NOME");
        p.insert(S("NOME"), cbServidorCons->currentText());
    }
    const QString ano = anoEscolhido(cbAnoCons);
    if (!ano.isEmpty()) {
        sql += S(" AND r.ANOREMESSA = :ANO");
        p.insert(S("ANO"), ano);
    }
    // The code -1 is the entry for all batches and adds no clause. With a real batch, such as 7,
    // only its rows are listed.
    if (QryRemessasCons.isOpen() && !QryRemessasCons.isEmpty() &&
        QryRemessasCons.value(S("CODREMESSA")).toInt() != -1) {
        sql += S(" AND rp.CODREMESSA = CAST(:CODREMESSA AS integer)");
        p.insert(S("CODREMESSA"), QryRemessasCons.value(S("CODREMESSA")));
    }
    // The campus of a restricted session is tested before the combo, so the choice shown there
    // cannot widen the search.
    if (campus() != -1) {
        sql += S(" AND v.CODUNIDADE = CAST(:CODUNIDADE AS integer)");
        p.insert(S("CODUNIDADE"), campus());
    } else if (cbUnidadeCons->currentIndex() >= 0 &&
               cbUnidadeCons->currentText() != QLatin1String("TODAS AS UNIDADES")) {
        sql += S(" AND v.CODUNIDADE = CAST(:CODUNIDADE AS integer)");
        p.insert(S("CODUNIDADE"), cbUnidadeCons->currentData());
    }
    QryConsulta.close();
    QryConsulta.setSql(sql);
    QryConsulta.clearParams();
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        QryConsulta.setParam(it.key(), it.value());
    QryConsulta.open();
    // Set after open(), when the new result and its columns exist. The codes for unit, batch,
    // servant and group are selected too, but get no column in the grid.
    grdConsulta->setColunas({{S("NUMMATRIC"), QString()},
                             {S("NOME"), QString()},
                             {S("ANOREMESSA"), QString()},
                             {S("DESREMESSA"), QString()},
                             {S("CODPROCEDIMENTO"), QString()},
                             {S("DESPROCEDIMENTO"), QString()},
                             {S("UNIDADE"), QString()}});
    if (QryConsulta.isEmpty())
        Dialogos::instancia().aviso(S("Não há registros para esta pesquisa!"));
}

} // namespace rh
