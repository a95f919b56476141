/*
 * Builds the selection window of a servants' report, turns what its controls hold into a
 * statement, and sends the rows to a preview or to the export dialog. roda() calls
 * primeiraExibicao() once the derived constructor is done, because that step takes the derived
 * statement into sqlORIG and puts the key filter on the child widgets. A click then goes from
 * filtro() through MontaSqlRelatorio::monta() into Query, and m_emFluxo decides whether Query is
 * opened or a server cursor is read instead. While a cursor is being printed, m_cursor lends it to
 * novasLinhas(). The name grid keeps at least one row, a blank one meaning that no name was
 * chosen.
 */
#include "framework/relatorio/tmasterrelatorio.h"

#include "data/binder.h"
#include "data/campos.h"
#include "data/cursor.h"
#include "data/dberro.h"
#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/janelas.h"
#include "framework/relatorio/seletornome.h"
#include "platform/dialogs/dialogos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rh {

namespace {

// The part after the semicolon makes the space the mask's blank character, and text() leaves
// blanks out, so an untouched field reads as "//" and not as an empty string. dataDe() hands that
// text to Binder to interpret.
const QString MASCARA_DATA = QStringLiteral("99/99/9999; ");

QLabel *rotulo(const QString &texto, QWidget *buddy)
{
    auto *l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

// The data set itself becomes the combo's model, so a combo index is also a row number of the data
// set; filtro() and linhaDe() count on this. A negative column from colunaDe() is raised to 0,
// which shows the first column.
void usaLista(QComboBox *cb, DataSet &ds, const QString &campo)
{
    cb->setModel(&ds);
    cb->setModelColumn(std::max(0, ds.colunaDe(campo)));
}

// An invalid date throws ErroValidacao with the field's name in front, which BtnImprimirClick()
// shows as a warning. A null value is not an error: it gives a null QDate.
QDate dataDe(QLineEdit *ed, const QString &nome)
{
    bool ok = true;
    const QVariant v = Binder::valorDeData(ed->text(), &ok);
    if (!ok)
        throw ErroValidacao(QStringLiteral("%1: data inválida.").arg(nome));
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace

// Runs before the derived constructor, so Query has no statement yet and nothing here may depend
// on it; that work waits for primeiraExibicao(). Signals are connected last, so that filling the
// combos and adding the tabs does not fire the handlers.
TMasterRelatorio::TMasterRelatorio(QWidget *parent)
    : TMaster(parent), Query(TDM::instancia().conexao(), this)
{
    Query.setObjectName(QStringLiteral("Query"));
    setModal(true);
    setMinimumWidth(680);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);

    // Filters
    gbFiltros = new QGroupBox;
    auto *g = new QGridLayout(gbFiltros);
    g->setVerticalSpacing(2);
    cbCategoria = new QComboBox;
    cbCategoria->setEditable(true);
    cbCategoria->setInsertPolicy(QComboBox::NoInsert);
    cbCategoria->addItems(relatorio::categorias());
    cbCategoria->setMinimumWidth(300);
    cbSituacao = new QComboBox;
    cbSituacao->setMinimumWidth(230);
    cbSituacaoPens = new QComboBox;
    cbSituacaoPens->addItems({QString::fromUtf8(relatorio::TODAS_SITUACOES), QStringLiteral("Ativo"),
                              QStringLiteral("Inativo")});
    // Shares one layout cell with cbSituacao. cbCategoriaChange() shows one and hides the other,
    // so the label above serves both.
    cbSituacaoPens->hide();
    cbSexo = new QComboBox;
    cbSexo->addItems({QStringLiteral("Ambos"), QStringLiteral("Masculino"), QStringLiteral("Feminino")});
    cbUnidade = new QComboBox;
    cbOrdem = new QComboBox;
    cbOrdem->addItems({QStringLiteral("Nome"), QStringLiteral("Matrícula")});
    edAdmissaoDe = new QLineEdit;
    edAdmissaoAte = new QLineEdit;
    for (QLineEdit *ed : {edAdmissaoDe, edAdmissaoAte}) {
        ed->setInputMask(MASCARA_DATA);
        ed->setFixedWidth(90);
    }
    g->addWidget(rotulo(QStringLiteral("Categoria Servidor:"), cbCategoria), 0, 0);
    g->addWidget(cbCategoria, 1, 0);
    g->addWidget(rotulo(QStringLiteral("Situação:"), cbSituacao), 0, 1);
    auto *situacoes = new QHBoxLayout;
    situacoes->setContentsMargins(0, 0, 0, 0);
    situacoes->addWidget(cbSituacao);
    situacoes->addWidget(cbSituacaoPens);
    g->addLayout(situacoes, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Sexo:"), cbSexo), 0, 2);
    g->addWidget(cbSexo, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Unidade:"), cbUnidade), 2, 0);
    g->addWidget(cbUnidade, 3, 0);
    g->addWidget(rotulo(QStringLiteral("Ordenar por:"), cbOrdem), 2, 1);
    g->addWidget(cbOrdem, 3, 1);
    auto *periodo = new QHBoxLayout;
    periodo->setContentsMargins(0, 0, 0, 0);
    periodo->addWidget(rotulo(QStringLiteral("Período de Admissão de :"), edAdmissaoDe));
    periodo->addWidget(edAdmissaoDe);
    periodo->addWidget(rotulo(QStringLiteral("até:"), edAdmissaoAte));
    periodo->addWidget(edAdmissaoAte);
    periodo->addWidget(new QLabel(QStringLiteral("<vazio para todos>")));
    periodo->addStretch();
    g->addLayout(periodo, 4, 0, 1, 3);
    raiz->addWidget(gbFiltros);

    // Names
    gbNomes = new QGroupBox(QStringLiteral("Pesquise por Nome de Servidor:"));
    auto *vn = new QVBoxLayout(gbNomes);
    pcNomes = new QTabWidget;
    tsFaixa = new QWidget;
    auto *gf = new QGridLayout(tsFaixa);
    cbNomeDe = new QComboBox;
    cbNomeAte = new QComboBox;
    gf->addWidget(rotulo(QStringLiteral("de:"), cbNomeDe), 0, 0);
    gf->addWidget(cbNomeDe, 0, 1);
    gf->addWidget(rotulo(QStringLiteral("até:"), cbNomeAte), 1, 0);
    gf->addWidget(cbNomeAte, 1, 1);
    gf->setColumnStretch(1, 1);
    gf->setRowStretch(2, 1);
    tsIndividual = new QWidget;
    auto *gi = new QGridLayout(tsIndividual);
    cbNome = new QComboBox;
    auto botao = [](const QString &texto, const QString &dica) {
        auto *b = new QToolButton;
        b->setText(texto);
        b->setToolTip(dica);
        // Reached by Tab like every other control (Space presses it).
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    btnAcrescentar = botao(QStringLiteral("+"), QStringLiteral("Acrescentar Nome <F8>"));
    btnExcluir = botao(QStringLiteral("-"), QStringLiteral("Excluir o nome selecionado abaixo <F9>"));
    btnExcluirTodos = botao(QStringLiteral("x"), QStringLiteral("Excluir todos os nomes abaixo <F10>"));
    // Starts with the single blank row that stands for an empty list; excluiNome() and
    // excluiTodosNomes() put it back.
    grNomes = new QTableWidget(1, 2);
    grNomes->setHorizontalHeaderLabels({QStringLiteral("Matrícula"), QStringLiteral("Nome")});
    grNomes->setColumnWidth(0, 87);
    grNomes->setColumnWidth(1, 396);
    grNomes->verticalHeader()->hide();
    // The two columns take 87 + 396 = 483 pixels; the minimum of 507 keeps both in view with 24 to
    // spare.
    grNomes->setMinimumSize(87 + 396 + 24, 110);
    grNomes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grNomes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grNomes->setSelectionMode(QAbstractItemView::SingleSelection);
    gi->addWidget(rotulo(QStringLiteral("Nome:"), cbNome), 0, 0);
    gi->addWidget(cbNome, 0, 1);
    gi->addWidget(btnAcrescentar, 0, 2);
    gi->addWidget(btnExcluir, 0, 3);
    gi->addWidget(btnExcluirTodos, 0, 4);
    gi->addWidget(grNomes, 1, 0, 1, 5);
    gi->setColumnStretch(1, 1);
    // The pickers read names only when the user types: opening the window reads none.
    m_seletorDe = new SeletorNome(cbNomeDe, TDM::instancia().conexao(), true, this);
    m_seletorAte = new SeletorNome(cbNomeAte, TDM::instancia().conexao(), true, this);
    m_seletorNome = new SeletorNome(cbNome, TDM::instancia().conexao(), false, this);
    pcNomes->addTab(tsFaixa, QStringLiteral("&Faixa"));
    pcNomes->addTab(tsIndividual, QStringLiteral("&Individual"));
    vn->addWidget(pcNomes);
    // The stretch of 1 gives the extra height of a taller window to the names, while the filters
    // keep their size.
    raiz->addWidget(gbNomes, 1);

    // Left without a layout or children; a derived window fills it through extras().
    m_extras = new QWidget;
    raiz->addWidget(m_extras);

    memoSql = new QPlainTextEdit;
    memoSql->setReadOnly(true);
    memoSql->hide();
    raiz->addWidget(memoSql);

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Im&primir"));
    btnExportar = new QPushButton(QStringLiteral("&Exportar"));
    btnExportar->setToolTip(QStringLiteral("Exportar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"));
    for (QPushButton *b : {btnImprimir, btnExportar, btnFechar})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnExportar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);

    // The variadic lambda swallows the checked flag that clicked() sends, so it can't be taken for
    // the exportar argument.
    conecta(btnImprimir, &QPushButton::clicked, this, [this](auto &&...) { BtnImprimirClick(false); });
    conecta(btnExportar, &QPushButton::clicked, this, [this](auto &&...) { BtnImprimirClick(true); });
    // reject() ends in done(), so this button also passes through fechaJanela().
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    conecta(cbCategoria, &QComboBox::currentTextChanged, this, [this](auto &&...) { cbCategoriaChange(); });
    conecta(btnAcrescentar, &QToolButton::clicked, this, [this](auto &&...) { acrescentaNome(); });
    conecta(btnExcluir, &QToolButton::clicked, this, [this](auto &&...) { excluiNome(); });
    conecta(btnExcluirTodos, &QToolButton::clicked, this, [this](auto &&...) { excluiTodosNomes(); });
    // Index 0 is the range tab because it was added first; changing the order of the addTab()
    // calls would send the focus to the wrong combo.
    connect(pcNomes, &QTabWidget::currentChanged, this, [this](int i) {
        (i == 0 ? cbNomeDe : cbNome)->setFocus();
    });
}

TMasterRelatorio::~TMasterRelatorio() = default;

// The first-show steps stand here and not in the constructor because they read what the derived
// constructor set. An object serves one run: m_fechado is never set back, and after a printing
// Query holds the built statement instead of the original.
int TMasterRelatorio::roda()
{
    primeiraExibicao();
    return Janelas::instancia().executa(this);
}

// Compares as text, so the integer -1 or the string "0" matches a column of another type with the
// same digits. The first match wins; -1 means no match and, given to setCurrentIndex(), leaves the
// combo without a choice.
int TMasterRelatorio::linhaDe(const DataSet &ds, const QString &campo, const QVariant &valor)
{
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (ds.value(r, campo).toString() == valor.toString())
            return r;
    }
    return -1;
}

// The order matters: the lists must be open before usaLista() and linhaDe() read them, and sqlORIG
// must be taken before a click replaces the statement of Query.
void TMasterRelatorio::primeiraExibicao()
{
    TDM &dm = TDM::instancia();
    const Sessao &s = sessao();
    // 1. Pensioners are offered only where the report means something for them.
    if (!OferecePensionistas) {
        const int i = cbCategoria->findText(QString::fromUtf8(relatorio::PENSIONISTA), Qt::MatchExactly);
        if (i >= 0)
            cbCategoria->removeItem(i);
    }
    cbCategoria->setCurrentIndex(0);
    // 2. The shared campus list keeps the statement of its first opening.
    if (!dm.QryUnidades.isOpen()) {
        // An administrator gets an extra row with code -1 for all campuses, and ORDER BY 1 sorts
        // by code, so it comes ahead of codes from 0 up. Other users get a list holding just their
        // own campus.
        if (s.administrador())
            dm.QryUnidades.setSql(QStringLiteral("SELECT -1 AS CODUNIDADE, 'TODAS AS UNIDADES' AS NOME, "
                                                 "'TODAS AS UNIDADES' AS SIGLA UNION ALL SELECT CODUNIDADE, NOME, "
                                                 "SIGLA FROM ZENT_UNIDADES ORDER BY 1"));
        else
            dm.QryUnidades.setSql(QStringLiteral(" select CODUNIDADE, NOME, SIGLA from ZENT_UNIDADES WHERE "
                                                 "CODUNIDADE=") +
                                  QString::number(s.CodUnidade));
    }
    // The shared lists not read yet go in one flight.
    std::vector<Pedido> pedidos;
    // A list that is already open adds no request, so a later report window may well end up with
    // an empty vector here.
    for (const DataSet *ds : {&dm.QryUnidades, &dm.QrySituacaoServidores}) {
        if (ds->isOpen())
            continue;
        for (Pedido &p : ds->pedidosDeAbertura())
            pedidos.push_back(std::move(p));
    }
    // A named local, so that it is still alive when the two lists are opened below.
    Antecipacao antes(dm.conexao(), pedidos);
    if (!dm.QryUnidades.isOpen())
        dm.QryUnidades.open();
    // 3
    dm.abreLista(dm.QrySituacaoServidores);
    usaLista(cbUnidade, dm.QryUnidades, QStringLiteral("SIGLA"));
    usaLista(cbSituacao, dm.QrySituacaoServidores, QStringLiteral("DESCRICAO"));
    usaListasDeNomes(m_pensionistas ? buscanomes::Fonte::Pensionistas : buscanomes::Fonte::Servidores);
    // 4
    sqlORIG = relatorio::comPlaceholders(Query.sql());
    // 5. Only profile "A" chooses the campus; the others always get their own.
    if (s.administrador()) {
        cbUnidade->setCurrentIndex(linhaDe(dm.QryUnidades, QStringLiteral("CODUNIDADE"), -1));
    } else {
        cbUnidade->setCurrentIndex(linhaDe(dm.QryUnidades, QStringLiteral("CODUNIDADE"), s.CodUnidade));
        cbUnidade->setEnabled(false);
    }
    // Looks for the code and not for a position, so the initial choice does not depend on how the
    // list is sorted.
    cbSituacao->setCurrentIndex(linhaDe(dm.QrySituacaoServidores, QStringLiteral("CODSITUACAO"), QStringLiteral("0")));
    excluiTodosNomes();
    pcNomes->setCurrentWidget(tsFaixa);

    // The window sees its keys first (F8, F9, F10, Ctrl+Alt+Shift+F12, Enter in "Nome:").
    const auto filhos = findChildren<QWidget *>();
    for (QWidget *w : filhos)
        w->installEventFilter(this);
    // The open list of a picker has the keyboard: the window's keys are seen there too.
    for (SeletorNome *sel : {m_seletorDe, m_seletorAte, m_seletorNome})
        sel->completer()->popup()->installEventFilter(this);
}

void TMasterRelatorio::usaListasDeNomes(buscanomes::Fonte fonte)
{
    // Both range ends back at "TODOS OS SERVIDORES"; the names searched from now on
    // are the servants' or the pensioners'.
    for (SeletorNome *sel : {m_seletorDe, m_seletorAte, m_seletorNome})
        sel->setFonte(fonte);
}

// Accepts either the combo or its popup list, since the two are separate objects. Returns null for
// other objects, and callers must check.
SeletorNome *TMasterRelatorio::seletorDe(const QObject *o) const
{
    for (SeletorNome *sel : {m_seletorDe, m_seletorAte, m_seletorNome}) {
        if (o == sel->combo() || o == sel->completer()->popup())
            return sel;
    }
    return nullptr;
}

// A combo that belongs to no picker is ignored. The text is put in the field first, so that what
// is shown agrees with what is searched.
void TMasterRelatorio::pesquisaNomes(QComboBox *cb, const QString &prefixo)
{
    SeletorNome *sel = seletorDe(cb);
    if (!sel)
        return;
    cb->setEditText(prefixo);
    sel->pesquisa(prefixo);
}

// The category is editable, so this runs at each keystroke. Leaving when the mode is unchanged
// keeps the range ends from being reset while the user types or moves between two servant
// categories.
void TMasterRelatorio::cbCategoriaChange()
{
    const bool pens = OferecePensionistas && cbCategoria->currentText() == QString::fromUtf8(relatorio::PENSIONISTA);
    if (pens == m_pensionistas)
        return;
    m_pensionistas = pens;
    cbSituacao->setVisible(!pens);
    cbSituacaoPens->setVisible(pens);
    usaListasDeNomes(pens ? buscanomes::Fonte::Pensionistas : buscanomes::Fonte::Servidores);
}

// Does nothing when the picker settles on no single name. A name chosen twice gets two rows.
void TMasterRelatorio::acrescentaNome()
{
    // What is typed is searched now (no waiting for the pause); a text that leaves
    // several names possible opens the list to choose from and adds nothing.
    const std::optional<buscanomes::Nome> escolhido = m_seletorNome->escolhido();
    if (!escolhido)
        return;
    int linha = grNomes->rowCount() - 1;
    const QTableWidgetItem *primeiro = grNomes->item(0, 1);
    // The blank placeholder is filled rather than left above the names: the first name goes to row
    // 0 with the count still 1, and the second inserts row 1.
    if (grNomes->rowCount() == 1 && (!primeiro || primeiro->text().isEmpty())) {
        linha = 0;
    } else {
        linha = grNomes->rowCount();
        grNomes->insertRow(linha);
    }
    grNomes->setItem(linha, 0, new QTableWidgetItem(QString::number(escolhido->nummatric)));
    grNomes->setItem(linha, 1, new QTableWidgetItem(escolhido->nome));
    // Makes the new row current, so that F9 pressed right away removes the name just added.
    grNomes->setCurrentCell(linha, 1);
}

// With no current row, currentRow() is -1 and nothing is removed. Removing the last name brings
// back the blank row.
void TMasterRelatorio::excluiNome()
{
    const int r = grNomes->currentRow();
    if (r < 0)
        return;
    grNomes->removeRow(r);
    if (grNomes->rowCount() == 0)
        grNomes->setRowCount(1);
}

void TMasterRelatorio::excluiTodosNomes()
{
    // Going through zero discards the items of all rows; setting the count straight to 1 would
    // keep the first name.
    grNomes->setRowCount(0);
    grNomes->setRowCount(1);
}

// The blank placeholder is skipped, so an empty grid gives an empty list. A row without a number
// item is returned with 0.
QList<QPair<int, QString>> TMasterRelatorio::nomesEscolhidos() const
{
    QList<QPair<int, QString>> r;
    for (int i = 0; i < grNomes->rowCount(); ++i) {
        const QTableWidgetItem *nome = grNomes->item(i, 1);
        if (!nome || nome->text().isEmpty())
            continue;
        const QTableWidgetItem *mat = grNomes->item(i, 0);
        r.append({mat ? mat->text().toInt() : 0, nome->text()});
    }
    return r;
}

// Throws ErroValidacao when an admission date is invalid, so a caller must be ready for it.
// Situation and campus are read by row from the data sets behind the combos; without a choice, or
// before usaLista() has set the model, those fields keep their defaults.
FiltroRelatorio TMasterRelatorio::filtro() const
{
    FiltroRelatorio f;
    const Sessao &s = sessao();
    f.categoria = cbCategoria->currentText();
    if (const auto *sit = qobject_cast<const DataSet *>(cbSituacao->model()); sit && cbSituacao->currentIndex() >= 0)
        f.situacao = sit->value(cbSituacao->currentIndex(), QStringLiteral("CODSITUACAO")).toString();
    f.situacaoPensionista = cbSituacaoPens->currentText();
    f.sexo = cbSexo->currentText();
    if (const auto *un = qobject_cast<const DataSet *>(cbUnidade->model()); un && cbUnidade->currentIndex() >= 0)
        f.codUnidade = un->value(cbUnidade->currentIndex(), QStringLiteral("CODUNIDADE")).toInt();
    f.perfil = s.Perfil;
    f.codUnidadeSessao = s.CodUnidade;
    // The contents of both tabs are copied below; this flag records which tab was showing.
    f.individual = pcNomes->currentWidget() == tsIndividual;
    f.nomeDe = cbNomeDe->currentText();
    f.nomeAte = cbNomeAte->currentText();
    for (const auto &n : nomesEscolhidos())
        f.nomes << n.second;
    f.admissaoDe = dataDe(edAdmissaoDe, QStringLiteral("Período de Admissão de"));
    f.admissaoAte = dataDe(edAdmissaoAte, QStringLiteral("Período de Admissão até"));
    f.ordem = cbOrdem->currentText();
    f.orderBy = OrderBy;
    f.where = Where;
    f.colunaNome = ColunaNome;
    f.oferecePensionistas = OferecePensionistas;
    f.sqlPensionistas = SqlPensionistas;
    return f;
}

// Checks the input before touching Query, so a refused click leaves the previous statement and
// rows as they were.
void TMasterRelatorio::BtnImprimirClick(bool exportar)
{
    // 1
    if (pcNomes->currentWidget() == tsIndividual) {
        // Looking at row 0 is enough: names fill the grid from the top, removal moves them up, and
        // a blank row exists only when it is alone.
        const QTableWidgetItem *primeiro = grNomes->item(0, 1);
        if (!primeiro || primeiro->text().isEmpty()) {
            Dialogos::instancia().informacao(QStringLiteral("Infome os nomes dos servidores."));
            cbNome->setFocus();
            return;
        }
    }
    FiltroRelatorio f;
    try {
        f = filtro();
    } catch (const ErroValidacao &e) {
        Dialogos::instancia().aviso(e.texto());
        return;
    }
    // 2-11
    const SqlRelatorio sql = MontaSqlRelatorio::monta(sqlORIG, f);
    // 12
    memoSql->setPlainText(sql.sql);
    Query.close();
    Query.setSql(sql.sql);
    // The parameters depend on the filters chosen, so those of the previous click are dropped
    // before the new ones are set.
    Query.clearParams();
    for (auto it = sql.params.cbegin(); it != sql.params.cend(); ++it)
        Query.setParam(it.key(), it.value());
    // Query keeps the statement and parameters but stays closed; the two streaming methods run sql
    // on their own cursors.
    if (m_emFluxo) {
        if (exportar)
            exportaEmFluxo(sql);
        else
            imprimeEmFluxo(sql);
        return;
    }
    Query.open();
    // 13
    if (Query.isEmpty()) {
        avisaSemRegistros();
        return;
    }
    if (exportar) {
        // Exporting leaves before relatorioAImprimir(), so antesDeImprimir() is not asked and the
        // ppLabel texts are not updated.
        TfExport::exporta(Query, this);
        return;
    }
    const std::optional<report::Report> rel = relatorioAImprimir();
    if (!rel)
        return;
    DataSetSource linhas(Query);
    mostra(rel->render(linhas));
}

void TMasterRelatorio::avisaSemRegistros()
{
    Dialogos::instancia().informacao(QStringLiteral("NÃO EXISTEM REGISTRO NESTAS CONDIÇÕES"));
}

// The check comes first, so a refusal leaves the label texts unchanged. The labels must be set
// before ppReport() is called, because it may copy them into the report it builds.
std::optional<report::Report> TMasterRelatorio::relatorioAImprimir()
{
    if (!antesDeImprimir())
        return std::nullopt;
    ppLabelCategoriaX = cbCategoria->currentText();
    ppLabelSituacaoX = m_pensionistas ? cbSituacaoPens->currentText() : cbSituacao->currentText();
    ppLabelSexoX = cbSexo->currentText();
    if (!ppReport)
        return std::nullopt;
    return ppReport();
}

void TMasterRelatorio::mostra(const report::RenderedDocument &doc)
{
    visualizaRelatorio(doc, tituloRelatorio.isEmpty() ? windowTitle() : tituloRelatorio, this);
}

namespace {

// Rows a batch at a time: few waits for the server, little held on the client.
constexpr int LOTE_RELATORIO = 2000;

// The rows of the cursor being printed, lent to one pass of the report.
class LinhasEmprestadas : public report::RowSource
{
public:
    explicit LinhasEmprestadas(CursorLinhas &c) : m_c(c) {}
    bool fetch(report::Row &row) override { return m_c.fetch(row); }

private:
    // Held by reference: destroying the wrapper leaves the cursor open for the next pass, and the
    // wrapper must not outlive the cursor.
    CursorLinhas &m_c;
};


} // namespace

// The statement runs once here to look at the first row, and again when the export asks for its
// rows.
void TMasterRelatorio::exportaEmFluxo(const SqlRelatorio &sql)
{
    QList<Field> campos;
    {
        // One row tells whether there is any and what the columns are.
        CursorLinhas linhas(Query.conexao(), sql.sql, sql.params, 1);
        if (linhas.vazio()) {
            // Closed before the message, which waits for the user.
            linhas.fecha();
            avisaSemRegistros();
            return;
        }
        // The column list comes from the cursor, because Query was not opened; its declared fields
        // are passed along with it.
        campos = camposDasColunas(linhas.colunas(), Query.fields());
        linhas.fecha();
    }
    // The dialog waits for the user with no cursor open; the rows are read when confirmed.
    Conexao *c = &Query.conexao();
    TfExport::exporta(
        campos,
        [c, sql]() -> std::unique_ptr<report::RowSource> {
            return std::make_unique<CursorLinhas>(*c, sql.sql, sql.params, LOTE_RELATORIO);
        },
        this, {}, Query.objectName());
}

// While streaming, each call rewinds the one shared cursor, so passes must follow one another:
// asking for new rows halfway through a pass sends that pass back to the start too.
std::unique_ptr<report::RowSource> TMasterRelatorio::novasLinhas()
{
    if (m_cursor) {
        m_cursor->volta();
        return std::make_unique<LinhasEmprestadas>(*m_cursor);
    }
    return std::make_unique<DataSetSource>(Query);
}

void TMasterRelatorio::imprimeEmFluxo(const SqlRelatorio &sql)
{
    // One execution of the statement serves the emptiness check, the report's own
    // passes and the printing: a scroll cursor is read again from its start (the
    // server's kept copy gives 100,000 rows again in tens of milliseconds, running
    // the statement again takes seconds).
    CursorLinhas linhas(Query.conexao(), sql.sql, sql.params, LOTE_RELATORIO, true);
    if (linhas.vazio()) {
        linhas.fecha();
        avisaSemRegistros();
        return;
    }
    // Clears m_cursor on each way out, including the early return and an exception. Declared after
    // linhas, it is destroyed before it, so m_cursor never points to a cursor that is gone.
    struct Empresta
    {
        TMasterRelatorio *w;
        ~Empresta() { w->m_cursor = nullptr; }
    } empresta{this};
    // ppReport may read the rows (column sizing) through novasLinhas().
    m_cursor = &linhas;
    const std::optional<report::Report> rel = relatorioAImprimir();
    if (!rel)
        return;
    // ppReport may have read some or all of the rows while sizing columns, so the printing starts
    // again from the first one.
    linhas.volta();
    const report::RenderedDocument doc = rel->render(linhas);
    // Ended before the preview, which waits for the user.
    linhas.fecha();
    // Cleared by hand as well, since the guard acts only when the method returns and the preview
    // runs before that; novasLinhas() must not rewind a closed cursor meanwhile.
    m_cursor = nullptr;
    mostra(doc);
}

// Returns true when the key was used, and the callers then stop its propagation.
bool TMasterRelatorio::tecla(QKeyEvent *e)
{
    const int k = e->key();
    if (k == Qt::Key_F12 && e->modifiers() == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        // Uses isHidden(), the widget's own state, which doesn't depend on whether its parents are
        // showing.
        memoSql->setVisible(memoSql->isHidden());
        return true;
    }
    // The keypad flag only tells where the key sits, so it is let through; with Ctrl, Alt or Shift
    // the function keys are left to others.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier)
        return false;
    if (k == Qt::Key_F8 || k == Qt::Key_F9 || k == Qt::Key_F10) {
        for (SeletorNome *sel : {m_seletorDe, m_seletorAte})
            sel->escondeLista();
        // The three keys act on the grid of the individual tab, so it is brought forward first.
        // F10 pressed in the range tab, for example, switches tabs and then empties the grid.
        if (pcNomes->currentWidget() == tsFaixa) {
            pcNomes->setCurrentWidget(tsIndividual);
            cbNome->setFocus();
        }
        protege([&] {
            if (k == Qt::Key_F8)
                acrescentaNome();
            else if (k == Qt::Key_F9)
                excluiNome();
            else
                excluiTodosNomes();
        });
        return true;
    }
    return false;
}

// Sees keys before the focused control does. Enter in the name field or its open list adds the
// name here, and returning true keeps TMaster from moving on to the next control.
bool TMasterRelatorio::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (tecla(k))
            return true;
        const bool nome = o == cbNome || o == m_seletorNome->completer()->popup();
        if (nome && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            protege([this] { acrescentaNome(); });
            return true;
        }
    }
    return TMaster::eventFilter(o, e);
}

// Catches the keys that reach the window itself and did not pass through a filtered child.
void TMasterRelatorio::keyPressEvent(QKeyEvent *e)
{
    if (tecla(e))
        return;
    TMaster::keyPressEvent(e);
}

// Closing can arrive here twice, since QDialog::closeEvent() may call reject(), which leads to
// done(); m_fechado makes the second call do nothing.
void TMasterRelatorio::fechaJanela()
{
    if (m_fechado)
        return;
    m_fechado = true;
    Query.close();
    sqlORIG.clear();
    OrderBy.clear();
    Where.clear();
}

void TMasterRelatorio::closeEvent(QCloseEvent *e)
{
    fechaJanela();
    TMaster::closeEvent(e);
}

// Needed beside closeEvent() because reject() and accept() end the dialog through done() without a
// close event having to come first.
void TMasterRelatorio::done(int r)
{
    fechaJanela();
    TMaster::done(r);
}

} // namespace rh
