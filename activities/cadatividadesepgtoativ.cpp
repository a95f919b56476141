/*
 * Keeps activities and the payments made for them on two tabs: Query holds the activities, Query2
 * the payments of the current one. Opening Query, or moving to another activity outside an edit,
 * reloads Query2. A payment's amount is worked out from its hours, the percentage and minimum
 * carried in the activity's row and the active reference salary, when the hours field loses focus
 * and again at the save. New, edit, save and cancel act on the dataset of the current tab, and an
 * edit locks the tabs until it is saved or cancelled.
 */
#include "activities/cadatividadesepgtoativ.h"
#include "framework/registers/formulario.h"

#include "activities/calculopagamento.h"
#include "activities/mostra.h"
#include "activities/teclas.h"
#include "data/dberro.h"
#include "data/sessao.h"
#include "framework/pesquisapadrao.h"
#include "platform/dialogs/dialogos.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace rh {

using formulario::caixa;
using formulario::grelha;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// Keeps "no value" apart from zero. A null column gives nullopt, so the display functions show an
// empty text and calculaPagamento passes the gap on instead of computing with 0.
std::optional<Decimal> decimalDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Decimal::deVariant(v);
}

// A percentage as typed and shown: Brazilian form with the column's four places.
QString textoPercentual(const QVariant &v)
{
    // A null percentage, as in a new activity with no band chosen, gives an empty text.
    const auto d = decimalDe(v);
    return d ? d->textoBr() : QString();
}

// Wraps the Decimal itself, so the amount reaches the field without passing through a binary
// floating-point number.
QVariant paraCampo(const Decimal &d) { return QVariant::fromValue(d); }

// Shared by the list queries and the search, so each returns the fields the controls show. The
// band's and the main activity's columns are named one by one, while RECH_ATIVIDADES gives all of
// its own; CODPERCENTUAL_ATIVIDADE is therefore the code stored in the activity.
const QString colunasAtividades = QStringLiteral(
    "RECH_PERCENTUAIS_ATIVIDADES.DESCRPERCENTUAL_ATIVIDADE, RECH_ATIVIDADES_MASTER.DESCRATIVMASTER, "
    "RECH_ATIVIDADES_MASTER.CODATIVMASTER, RECH_PERCENTUAIS_ATIVIDADES.PERCENTUAL, "
    "RECH_PERCENTUAIS_ATIVIDADES.VALORMINIMO, RECH_ATIVIDADES.*");
// These equalities join the three tables, so an activity whose band, or whose band's main
// activity, does not exist is left out of the list. The text must stay in front of any other
// condition on these tables, or the query would pair unrelated rows.
const QString juncaoAtividades = QStringLiteral(
    "RECH_PERCENTUAIS_ATIVIDADES.CODATIVIDADEMASTER = RECH_ATIVIDADES_MASTER.CODATIVMASTER and "
    "RECH_PERCENTUAIS_ATIVIDADES.CODPERCENTUAL_ATIVIDADE = RECH_ATIVIDADES.CODPERCENTUAL_ATIVIDADE");
const QString tabelasAtividades =
    QStringLiteral("RECH_ATIVIDADES, RECH_ATIVIDADES_MASTER, RECH_PERCENTUAIS_ATIVIDADES");

const QString colunasPagamentos = QStringLiteral(
    "RP.*, EU.NOME, EU.NUMMATRIC, RA.DESCRATIVIDADE, RM.VENCIMENTO, RM.DATAINICIO, RM.DATAFIM, RM.SITUACAO, "
    "RPA.PERCENTUAL");
// The reference salary is joined with LEFT JOIN, so a payment with no CODMAIORVENCIMENTO is still
// listed, with those columns null. The servant, the activity and the band must exist for the
// payment to appear.
const QString tabelasPagamentos = QStringLiteral(
    "RECH_PGTO_ATIVIDADES RP JOIN ZENT_USUARIOS EU ON RP.CODSERVIDOR = EU.CODUSUARIO "
    "JOIN RECH_ATIVIDADES RA ON RP.CODATIVIDADE = RA.CODATIVIDADE "
    "JOIN RECH_PERCENTUAIS_ATIVIDADES RPA ON RPA.CODPERCENTUAL_ATIVIDADE = RA.CODPERCENTUAL_ATIVIDADE "
    "LEFT JOIN RECH_MAIORVENCIMENTO RM ON RM.CODMAIORVENCIMENTO = RP.CODMAIORVENCIMENTO");
// Ends in "and " because the search adds its own conditions after it. The parameter keeps the
// search within the current activity.
const QString filtroPagamentos = QStringLiteral("RP.CODATIVIDADE = CAST(:CODATIVIDADE AS integer) and ");

} // namespace

// Shows amounts with two decimal places and a comma, so 12.5 appears as "12,50"; null gives an
// empty text.
QString TFormCadAtividadesEPgtoAtiv::textoValor(const QVariant &v)
{
    const auto d = decimalDe(v);
    return d ? d->textoBr(2) : QString();
}

// The lookup datasets take their connection from Query, which the base class has built by then.
// The body follows a fixed order: SQL and fields, controls, bindings, signal handlers, and the
// first opening of Query last. The handlers run on that opening and need the combo boxes, lists
// and payment SQL to be ready.
TFormCadAtividadesEPgtoAtiv::TFormCadAtividadesEPgtoAtiv(QWidget *parent)
    : TCadDuasPaginas(parent), QryAtividadesMaster(Query.conexao()), QryPercentuais(Query.conexao()),
      QryServidores(Query.conexao()), QryMaiorVencimento(Query.conexao())
{
    setObjectName(QStringLiteral("TFormCadAtividadesEPgtoAtiv"));
    setWindowTitle(s("Cadastro de Atividades e Pagamentos"));

    // The limit follows the ordering, so a newly saved activity is among the rows read.
    m_sqlAtividades = QStringLiteral("select ") + colunasAtividades + QStringLiteral(" from ") + tabelasAtividades +
                      QStringLiteral(" where ") + juncaoAtividades +
                      QStringLiteral(" order by RECH_ATIVIDADES.DESCRATIVIDADE limit 200");
    // After a save the list holds the saved activity too, wherever it falls in the order.
    m_sqlAtividadesMantendo =
        QStringLiteral("select ") + colunasAtividades + QStringLiteral(" from ") + tabelasAtividades +
        QStringLiteral(" where ") + juncaoAtividades +
        QStringLiteral(" and (RECH_ATIVIDADES.CODATIVIDADE in (select A.CODATIVIDADE from RECH_ATIVIDADES A "
                       "order by A.DESCRATIVIDADE limit 200) "
                       "or RECH_ATIVIDADES.CODATIVIDADE = CAST(:MANTER AS integer)) "
                       "order by RECH_ATIVIDADES.DESCRATIVIDADE");
    Query.setSql(m_sqlAtividades);
    Query.setUpdateTarget(QStringLiteral("RECH_ATIVIDADES"), {QStringLiteral("CODATIVIDADE")});
    campo(QStringLiteral("DESCRATIVIDADE"), s("Descricao da Atividade"), Flag::Ambos);
    campo(QStringLiteral("CODPERCENTUAL_ATIVIDADE"), QString(), Flag::Obrigatorio);
    campo(QStringLiteral("NREDITAL"), s("No. Edital"), Flag::Ambos);
    campo(QStringLiteral("DATA"), s("Data"), Flag::Ambos);
    campo(QStringLiteral("NRPROCESSO"), s("No.Processo"), Flag::Ambos);
    campo(QStringLiteral("DESCRPERCENTUAL_ATIVIDADE"), s("Descricao Percentual"), Flag::Pesquisavel);
    campo(QStringLiteral("DESCRATIVMASTER"), s("Atividade Principal"), Flag::Pesquisavel);
    // With three tables joined, a bare name can be ambiguous: CODPERCENTUAL_ATIVIDADE exists in
    // both the activities and the bands. The origin gives the qualified column to compare in a
    // search.
    for (const char *c : {"DESCRATIVIDADE", "NREDITAL", "DATA", "NRPROCESSO", "CODPERCENTUAL_ATIVIDADE"})
        Query.field(QString::fromLatin1(c)).origin = QStringLiteral("RECH_ATIVIDADES.") + QString::fromLatin1(c);
    Query.field(QStringLiteral("DESCRPERCENTUAL_ATIVIDADE")).origin =
        QStringLiteral("RECH_PERCENTUAIS_ATIVIDADES.DESCRPERCENTUAL_ATIVIDADE");
    Query.field(QStringLiteral("DESCRATIVMASTER")).origin = QStringLiteral("RECH_ATIVIDADES_MASTER.DESCRATIVMASTER");

    // The activity is fixed by the parameter, so its description is the same on each row and the
    // servant's name decides the order. The limit therefore keeps the first 200 names.
    m_sqlPagamentos = QStringLiteral("select ") + colunasPagamentos + QStringLiteral(" from ") + tabelasPagamentos +
                      QStringLiteral(" where RP.CODATIVIDADE = CAST(:CODATIVIDADE AS integer)"
                                     " order by RA.DESCRATIVIDADE, EU.NOME limit 200");
    // The inner select picks the first 200 servants of the activity by name, and the "or" adds the
    // one given in MANTER. The servant's code is enough to single out the payment because the
    // outer condition already fixes the activity.
    m_sqlPagamentosMantendo =
        QStringLiteral("select ") + colunasPagamentos + QStringLiteral(" from ") + tabelasPagamentos +
        QStringLiteral(" where RP.CODATIVIDADE = CAST(:CODATIVIDADE AS integer)"
                       " and (RP.CODSERVIDOR in (select P.CODSERVIDOR from RECH_PGTO_ATIVIDADES P"
                       " join ZENT_USUARIOS U on U.CODUSUARIO = P.CODSERVIDOR"
                       " where P.CODATIVIDADE = CAST(:CODATIVIDADE AS integer) order by U.NOME limit 200)"
                       " or RP.CODSERVIDOR = CAST(:MANTER AS integer))"
                       " order by RA.DESCRATIVIDADE, EU.NOME");
    Query2.setSql(m_sqlPagamentos);
    // A payment has no code of its own here: activity and servant together identify the row to
    // update.
    Query2.setUpdateTarget(QStringLiteral("RECH_PGTO_ATIVIDADES"),
                           {QStringLiteral("CODATIVIDADE"), QStringLiteral("CODSERVIDOR")});
    // Required in this order; none has a title of its own.
    Query2.defineField(QStringLiteral("QTDEHORAS"), QString(), Flag::Ambos).origin = QStringLiteral("RP.QTDEHORAS");
    Query2.defineField(QStringLiteral("VALOR"), QString(), Flag::Ambos).origin = QStringLiteral("RP.VALOR");
    Query2.defineField(QStringLiteral("CODATIVIDADE"), QString(), Flag::Obrigatorio).origin =
        QStringLiteral("RP.CODATIVIDADE");
    Query2.defineField(QStringLiteral("CODSERVIDOR"), QString(), Flag::Obrigatorio).origin =
        QStringLiteral("RP.CODSERVIDOR");
    Query2.defineField(QStringLiteral("HORAMAXTRABALHADA"), QString(), Flag::Ambos).origin =
        QStringLiteral("RP.HORAMAXTRABALHADA");
    Query2.defineField(QStringLiteral("NOME"), QString(), Flag::Pesquisavel).origin = QStringLiteral("EU.NOME");
    Query2.defineField(QStringLiteral("NUMMATRIC"), QString(), Flag::Pesquisavel).origin = QStringLiteral("EU.NUMMATRIC");
    Query2.defineField(QStringLiteral("DESCRATIVIDADE"), QString(), Flag::Pesquisavel).origin =
        QStringLiteral("RA.DESCRATIVIDADE");
    Query2.defineField(QStringLiteral("PERCENTUAL"), QString(), Flag::Pesquisavel).origin = QStringLiteral("RPA.PERCENTUAL");
    Query2.defineField(QStringLiteral("VENCIMENTO"), QString(), Flag::Pesquisavel).origin = QStringLiteral("RM.VENCIMENTO");

    QryAtividadesMaster.setSql(QStringLiteral(
        "select DESCRATIVMASTER, CODATIVMASTER from RECH_ATIVIDADES_MASTER order by DESCRATIVMASTER"));
    QryServidores.setSql(QStringLiteral("select CODUSUARIO, NOME from RECH_VW_SERVIDORES order by NOME"));
    // Returns one row at most, the active reference salary with the highest code, or none when no
    // row is active. calculaPagamento then computes nothing.
    QryMaiorVencimento.setSql(QStringLiteral(
        "select CODMAIORVENCIMENTO, VENCIMENTO, DATAINICIO, DATAFIM from RECH_MAIORVENCIMENTO "
        "where SITUACAO = 'A' order by CODMAIORVENCIMENTO desc limit 1"));

    // Controls ---------------------------------------------------------------------------------
    actNovoServidor = new QAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), s("No&vo Servidor"), this);
    actNovoServidor->setToolTip(s("Novo Servidor"));
    // Inserted before the save button. Its visibility follows the tab, see habilitaComandos.
    barra()->insertAction(actSalvar, actNovoServidor);
    conecta(actNovoServidor, &QAction::triggered, this, [this](auto &&...) { actNovoServidorExecute(); });

    auto *v = new QVBoxLayout(centro());
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(pcPaginas);
    centro()->setMinimumWidth(640);

    tsAtividades = new QWidget();
    auto *va = new QVBoxLayout(tsAtividades);
    gbPercentual = new QGroupBox(s("PERCENTUAL"));
    auto *gp = new QGridLayout(gbPercentual);
    cbAtividadeMaster = caixa(gp, 0, 0, s("Atividade Principal*:"), new QComboBox(), 2);
    cbPercentual = caixa(gp, 1, 0, s("Descrição Percentual*:"), new QComboBox());
    edPercentual = caixa(gp, 1, 1, s("Percentual:"), new QLineEdit());
    gp->setColumnStretch(0, 4);
    gp->setColumnStretch(1, 1);
    gbOutrosAtividade = new QGroupBox(s("OUTROS DADOS DA ATIVIDADE"));
    auto *go = new QGridLayout(gbOutrosAtividade);
    edDescricao = caixa(go, 0, 0, s("Descrição da Atividade*:"), new QLineEdit(), 2);
    edNrEdital = caixa(go, 1, 0, s("Número do Edital*:"), new QLineEdit());
    edData = caixa(go, 1, 1, s("Data*:"), new QLineEdit());
    edNrProcesso = caixa(go, 2, 0, s("Número do Processo*:"), new QLineEdit());
    va->addWidget(gbPercentual);
    va->addWidget(gbOutrosAtividade);
    va->addStretch(1);
    // The order of the two addTab calls is part of the logic: the activities must be page 0 and
    // the payments page 1, since the rest of the class tests pagina() against those numbers.
    pcPaginas->addTab(tsAtividades, s("ATIVIDADES"));

    tsPagamentos = new QWidget();
    auto *vp = new QVBoxLayout(tsPagamentos);
    gbAtividade = new QGroupBox(s("ATIVIDADE"));
    auto *ga = new QGridLayout(gbAtividade);
    edAtivDescricao = caixa(ga, 0, 0, s("Descrição da Atividade*:"), new QLineEdit(), 3);
    edAtivCodigo = caixa(ga, 0, 3, s("Código:"), new QLineEdit());
    edAtivPercentual = caixa(ga, 1, 0, s("Percentual:"), new QLineEdit());
    edAtivDescrPercentual = caixa(ga, 1, 1, s("Descrição Percentual:"), new QLineEdit(), 2);
    edAtivValorMinimo = caixa(ga, 1, 3, s("Vlr.Mínimo:"), new QLineEdit());
    ga->setColumnStretch(1, 2);
    ga->setColumnStretch(2, 2);
    gbOutrosPagamento = new QGroupBox(s("OUTROS DADOS DO PAGAMENTO"));
    auto *gq = new QGridLayout(gbOutrosPagamento);
    cbServidor = caixa(gq, 0, 0, s("Servidor*:"), new QComboBox(), 3);
    edQtdeHoras = caixa(gq, 1, 0, s("Qtd.Horas*:"), new QLineEdit());
    edValor = caixa(gq, 1, 1, s("Valor:"), new QLineEdit());
    edHoraMax = caixa(gq, 1, 2, s("Hora Máx.Trabalhada:"), new QLineEdit());
    edVencimento = caixa(gq, 2, 0, s("Vencimento:"), new QLineEdit());
    edDtVencInicial = caixa(gq, 2, 1, s("Dt.Vencim.Inicial:"), new QLineEdit());
    edDtVencFinal = caixa(gq, 2, 2, s("Dt.Vencim.Final:"), new QLineEdit());
    vp->addWidget(gbAtividade);
    vp->addWidget(gbOutrosPagamento);
    vp->addStretch(1);
    pcPaginas->addTab(tsPagamentos, s("PAGAMENTO DE ATIVIDADES"));

    FiltroTeclas::instala(edData, QLatin1Char('/'));
    // The comma can be typed in the hours although a fraction cannot be saved; "7,5" gets its
    // message in salvaPagamento.
    FiltroTeclas::instala(edQtdeHoras, QLatin1Char(','));
    ValorNaoNegativo::instala(edQtdeHoras);
    // Lets eventFilter see the field lose the focus, which starts the calculation.
    edQtdeHoras->installEventFilter(this);
    cbAtividadeMaster->setEditable(false);

    // Bindings --------------------------------------------------------------------------------
    QryAtividadesMaster.open();
    QryServidores.open();
    // A null code loads the bands of every main activity, so whichever activity is current finds
    // its band in the list.
    abrePercentuais(QVariant());
    // Filled by hand, not through the binder, because the main activity is no column of
    // RECH_ATIVIDADES: it is implied by the band. The code goes along as item data, and
    // mostraMaster and the choice handler work with it.
    for (int r = 0; r < QryAtividadesMaster.recordCount(); ++r)
        cbAtividadeMaster->addItem(QryAtividadesMaster.value(r, QStringLiteral("DESCRATIVMASTER")).toString(),
                                   QryAtividadesMaster.value(r, QStringLiteral("CODATIVMASTER")));
    binder().lookup(cbPercentual, QStringLiteral("CODPERCENTUAL_ATIVIDADE"), QryPercentuais,
                    QStringLiteral("CODPERCENTUAL_ATIVIDADE"), QStringLiteral("DESCRPERCENTUAL_ATIVIDADE"));
    // Shown from the row of Query, where mostraPercentual puts the percentage of the band chosen.
    mostraNoCampo(edPercentual, Query, [](const DataSet &d) { return textoPercentual(d.value(QStringLiteral("PERCENTUAL"))); });
    binder().texto(edDescricao, QStringLiteral("DESCRATIVIDADE"));
    binder().texto(edNrEdital, QStringLiteral("NREDITAL"));
    binder().data(edData, QStringLiteral("DATA"));
    binder().texto(edNrProcesso, QStringLiteral("NRPROCESSO"));

    mostraNoCampo(edAtivDescricao, Query, QStringLiteral("DESCRATIVIDADE"));
    mostraNoCampo(edAtivCodigo, Query, QStringLiteral("CODATIVIDADE"));
    mostraNoCampo(edAtivPercentual, Query,
                  [](const DataSet &d) { return textoPercentual(d.value(QStringLiteral("PERCENTUAL"))); });
    mostraNoCampo(edAtivDescrPercentual, Query, QStringLiteral("DESCRPERCENTUAL_ATIVIDADE"));
    mostraNoCampo(edAtivValorMinimo, Query,
                  [](const DataSet &d) { return textoValor(d.value(QStringLiteral("VALORMINIMO"))); });
    binder2().lookup(cbServidor, QStringLiteral("CODSERVIDOR"), QryServidores, QStringLiteral("CODUSUARIO"),
                     QStringLiteral("NOME"));
    binder2().texto(edQtdeHoras, QStringLiteral("QTDEHORAS"));
    mostraNoCampo(edValor, Query2, [](const DataSet &d) { return textoValor(d.value(QStringLiteral("VALOR"))); });
    mostraNoCampo(edHoraMax, Query2,
                  [](const DataSet &d) { return textoValor(d.value(QStringLiteral("HORAMAXTRABALHADA"))); });
    // A missing value and a stored -1 both leave the field empty. The test for a missing value
    // comes first, because the optional may be read only when it holds something.
    mostraNoCampo(edVencimento, QryMaiorVencimento, [](const DataSet &d) {
        const auto v = decimalDe(d.value(QStringLiteral("VENCIMENTO")));
        return !v || *v == Decimal::deInteiro(-1) ? QString() : v->textoBr(2);
    });
    mostraNoCampo(edDtVencInicial, QryMaiorVencimento, QStringLiteral("DATAINICIO"));
    mostraNoCampo(edDtVencFinal, QryMaiorVencimento, QStringLiteral("DATAFIM"));

    // The main activity shown follows the activity; choosing another during an edit
    // narrows the bands to it and clears the band chosen.
    auto mostraMaster = [this] {
        // Without a current row the code stays null, the loop below does not run and the combo box
        // ends up with no selection.
        const QVariant m = Query.isOpen() && Query.recNo() >= 0 ? Query.value(QStringLiteral("CODATIVMASTER")) : QVariant();
        int idx = -1;
        for (int i = 0; !m.isNull() && i < cbAtividadeMaster->count(); ++i) {
            if (cbAtividadeMaster->itemData(i).toString() == m.toString())
                idx = i;
        }
        // Setting the index from code does not emit activated(), which Qt sends for a choice by
        // the user. Showing another activity therefore never reaches the handler below that clears
        // the band.
        cbAtividadeMaster->setCurrentIndex(idx);
    };
    connect(&Query, &DataSet::linhaAtualMudou, this, mostraMaster);
    connect(&Query, &DataSet::afterOpen, this, mostraMaster);
    connect(&Query, &DataSet::afterCancel, this, mostraMaster);
    conecta(cbAtividadeMaster, &QComboBox::activated, this, [this](auto &&...) {
        // Outside an edit there is no row to change, so a choice made then is ignored.
        if (!Query.editando())
            return;
        const QVariant m = cbAtividadeMaster->currentData();
        Query.setValue(QStringLiteral("CODATIVMASTER"), m);
        // A band of the previous main activity must not survive the change. Percentage and minimum
        // go with it, as they describe that band. The clearing is done before the list is reloaded
        // for the new main activity.
        Query.setValue(QStringLiteral("CODPERCENTUAL_ATIVIDADE"), QVariant());
        Query.setValue(QStringLiteral("PERCENTUAL"), QVariant());
        Query.setValue(QStringLiteral("VALORMINIMO"), QVariant());
        // Without a valid choice the code passed is -1 and not null, because abrePercentuais takes
        // null as a request for all bands.
        abrePercentuais(m.isValid() ? m : QVariant(-1));
    });
    // The band chosen brings its percentage and amount along (shown; stored only on the band).
    connect(&Query, &DataSet::valorMudou, this, [this](const QString &c) {
        // mostraPercentual itself changes PERCENTUAL and VALORMINIMO. Testing the column name
        // keeps those changes from starting it again.
        if (c == QLatin1String("CODPERCENTUAL_ATIVIDADE") && Query.editando())
            protege([this] { mostraPercentual(); });
    });

    // The payments follow the current activity while it is not being edited.
    connect(&Query, &DataSet::linhaAtualMudou, this, [this] {
        if (!Query.editando())
            protege([this] { abrePagamentos(); });
    });
    connect(&Query, &DataSet::afterOpen, this, [this] { protege([this] { abrePagamentos(); }); });
    // The commands depend on whether there are payments to act on, so they are worked out again
    // after each load, but not in the middle of an edit.
    connect(&Query2, &DataSet::afterOpen, this, [this] {
        if (!editandoAlgo())
            habilitaComandos();
    });

    TITULO_PESQUISA = s("TABELA DE ATIVIDADES");
    // The reference salary is read before Query opens. Opening Query then selects the main
    // activity and loads the payments through the handlers connected above.
    leMaiorVencimento();
    Query.open();
    grupos(false);
    pcPaginas->setCurrentIndex(0);
    habilitaComandos();
}

// Closes before opening so that the row is read anew. A reference salary registered while this
// form is open is then used by the next calculation.
void TFormCadAtividadesEPgtoAtiv::leMaiorVencimento()
{
    QryMaiorVencimento.close();
    QryMaiorVencimento.open();
}

// Loads the band list in one of three ways. Null gives all bands, used while browsing; a code such
// as 3 gives the bands of main activity 3, used while editing; -1, used when no main activity is
// chosen yet, matches none and leaves the list empty.
void TFormCadAtividadesEPgtoAtiv::abrePercentuais(const QVariant &master)
{
    if (master.isNull()) {
        QryPercentuais.setSql(QStringLiteral(
            "select DESCRPERCENTUAL_ATIVIDADE, PERCENTUAL, VALORMINIMO, CODATIVIDADEMASTER, CODPERCENTUAL_ATIVIDADE "
            "from RECH_PERCENTUAIS_ATIVIDADES order by DESCRPERCENTUAL_ATIVIDADE"));
        // This SQL has no :MASTER, so the value left from a narrowed list is dropped.
        QryPercentuais.clearParams();
    } else {
        QryPercentuais.setSql(QStringLiteral(
            "select DESCRPERCENTUAL_ATIVIDADE, PERCENTUAL, VALORMINIMO, CODATIVIDADEMASTER, CODPERCENTUAL_ATIVIDADE "
            "from RECH_PERCENTUAIS_ATIVIDADES where CODATIVIDADEMASTER = CAST(:MASTER AS integer) "
            "order by DESCRPERCENTUAL_ATIVIDADE"));
        QryPercentuais.setParam(QStringLiteral("MASTER"), master);
    }
    QryPercentuais.open();
}

// Copies the percentage and minimum of the chosen band into the activity's row, where the display
// fields and calculaPagamento read them. It looks the band up in the list already loaded, without
// another query.
void TFormCadAtividadesEPgtoAtiv::mostraPercentual()
{
    const QVariant cod = Query.value(QStringLiteral("CODPERCENTUAL_ATIVIDADE"));
    QVariant p, m;
    for (int r = 0; !cod.isNull() && r < QryPercentuais.recordCount(); ++r) {
        if (QryPercentuais.value(r, QStringLiteral("CODPERCENTUAL_ATIVIDADE")).toString() == cod.toString()) {
            p = QryPercentuais.value(r, QStringLiteral("PERCENTUAL"));
            m = QryPercentuais.value(r, QStringLiteral("VALORMINIMO"));
        }
    }
    // With no band, or a band not in the list, both values are still null here, so the figures of
    // the band chosen before are wiped.
    Query.setValue(QStringLiteral("PERCENTUAL"), p);
    Query.setValue(QStringLiteral("VALORMINIMO"), m);
}

// Loads the payments of the current activity. Called without a servant it reads the first 200 by
// name; with one, that servant's payment is included even if it falls beyond the limit.
void TFormCadAtividadesEPgtoAtiv::abrePagamentos(const QVariant &manterServidor)
{
    // The list is about to be replaced by the activity's own payments, so it no longer comes from
    // a search.
    m_pagamentosDaPesquisa = false;
    Query2.setSql(manterServidor.isNull() ? m_sqlPagamentos : m_sqlPagamentosMantendo);
    Query2.setParam(QStringLiteral("MANTER"), manterServidor);
    // With no current activity the parameter is null. A comparison with null is never true in SQL,
    // so the payments list comes out empty and not filled with those of other activities.
    Query2.setParam(QStringLiteral("CODATIVIDADE"), Query.isOpen() && Query.recNo() >= 0 && !Query.isEmpty()
                                                        ? Query.value(QStringLiteral("CODATIVIDADE"))
                                                        : QVariant());
    Query2.open();
}

// Enabling affects the group boxes of the current page alone; disabling covers the four boxes on
// both pages. After a save or cancel nothing stays open, whichever page the call was made from.
void TFormCadAtividadesEPgtoAtiv::grupos(bool habilitados)
{
    if (pagina() == 0) {
        gbPercentual->setEnabled(habilitados);
        gbOutrosAtividade->setEnabled(habilitados);
    } else {
        gbAtividade->setEnabled(habilitados);
        gbOutrosPagamento->setEnabled(habilitados);
    }
    if (!habilitados) {
        for (QGroupBox *g : {gbPercentual, gbOutrosAtividade, gbAtividade, gbOutrosPagamento})
            g->setEnabled(false);
    }
}

// The base sets the common commands first, and this adds the one it does not know. New servant
// appears on the payments page and is disabled in a read-only session or while a payment is being
// edited.
void TFormCadAtividadesEPgtoAtiv::habilitaComandos()
{
    TCadDuasPaginas::habilitaComandos();
    actNovoServidor->setVisible(pagina() == 1);
    actNovoServidor->setEnabled(!sessao().consulta() && !Query2.editando());
}

bool TFormCadAtividadesEPgtoAtiv::eventFilter(QObject *o, QEvent *e)
{
    // Reacts to the focus leaving and does not consume the event: it goes on to the base, so the
    // field still handles its own loss of focus.
    if (o == edQtdeHoras && e->type() == QEvent::FocusOut)
        protege([this] { calculaPagamento(); });
    return TCadDuasPaginas::eventFilter(o, e);
}

// Fills in the amount, the maximum hours and the reference used for the payment being edited. When
// something it needs is missing it returns without a message and leaves the fields as they were;
// salvaPagamento then reports the required ones that are empty.
void TFormCadAtividadesEPgtoAtiv::calculaPagamento()
{
    if (!Query2.editando() || !Query.isOpen() || Query.isEmpty() || Query2.isNull(QStringLiteral("QTDEHORAS")))
        return;
    // Read again for each calculation, since the active reference may have changed since the form
    // was opened.
    leMaiorVencimento();
    if (QryMaiorVencimento.isEmpty())
        return;
    auto horas = decimalDe(Query2.value(QStringLiteral("QTDEHORAS")));
    // The column keeps whole hours: a fraction (or a negative) is refused at the save,
    // never rounded here, and computes nothing.
    if (!horas || horas->negativo() || horas->arredondado(0) != *horas)
        return;
    // Percentage and minimum come from the activity's row, the salary from the active reference
    // and the hours from the payment. An empty result means the values do not allow a calculation,
    // and nothing is written.
    const auto r = CalculoPagamento::calcula(decimalDe(Query.value(QStringLiteral("PERCENTUAL"))),
                                             decimalDe(QryMaiorVencimento.value(QStringLiteral("VENCIMENTO"))),
                                             horas, decimalDe(Query.value(QStringLiteral("VALORMINIMO"))));
    if (!r)
        return;
    Query2.setValue(QStringLiteral("HORAMAXTRABALHADA"), paraCampo(r->horaMaxima()));
    Query2.setValue(QStringLiteral("VALOR"), paraCampo(r->valor()));
    // Stored with the amount, so the payment records which reference salary it was worked out
    // from, even after another one becomes active.
    Query2.setValue(QStringLiteral("CODMAIORVENCIMENTO"), QryMaiorVencimento.value(QStringLiteral("CODMAIORVENCIMENTO")));
}

// Starts a new row on the current page. Both branches enable the group boxes before setting the
// focus, because Qt gives no focus to a disabled control, and both lock the tabs so that the page
// cannot change under an open edit.
void TFormCadAtividadesEPgtoAtiv::actNovoExecute()
{
    if (pagina() == 0) {
        m_ok = false;
        entra();
        Query.append();
        grupos(true);
        // The band list starts empty and is filled once a main activity is chosen.
        abrePercentuais(QVariant(-1));
        travaPagina(true);
        HabilitaEdicao();
        setStatus(s("Cadastrando NOVA Atividade..."));
        cbAtividadeMaster->setFocus();
        return;
    }
    // A payment belongs to an activity, so without a current one the action stops before anything
    // is opened or locked.
    if (!Query.isOpen() || Query.isEmpty()) {
        Dialogos::instancia().erro(s("Pesquise primeiro a atividade!"));
        return;
    }
    m_ok = false;
    grupos(true);
    actNovoServidor->setEnabled(false);
    entra();
    const QVariant atividade = Query.value(QStringLiteral("CODATIVIDADE"));
    Query2.append();
    // The activity's code has no input field bound to it on this page, and it is half of the
    // payment's key, so it is set here.
    Query2.setValue(QStringLiteral("CODATIVIDADE"), atividade);
    travaPagina(true);
    HabilitaEdicao();
    setStatus(s("Cadastrando NOVO Pgto Atividade..."));
    cbServidor->setFocus();
}

void TFormCadAtividadesEPgtoAtiv::actNovoServidorExecute()
{
    // Repeats the conditions under which habilitaComandos enables the action, so a call by another
    // route is also ignored.
    if (Query2.editando() || sessao().consulta())
        return;
    if (!Query.isOpen() || Query.isEmpty()) {
        Dialogos::instancia().erro(s("Pesquise primeiro a atividade!"));
        return;
    }
    // The new payment starts with the hours of the payment shown.
    const QVariant horas =
        Query2.isOpen() && !Query2.isEmpty() && Query2.recNo() >= 0 ? Query2.value(QStringLiteral("QTDEHORAS")) : QVariant();
    m_ok = false;
    grupos(true);
    entra();
    const QVariant atividade = Query.value(QStringLiteral("CODATIVIDADE"));
    // The hours were read before this point because append() makes the new, blank row current.
    Query2.append();
    Query2.setValue(QStringLiteral("CODATIVIDADE"), atividade);
    // Without a payment to copy from, the hours stay empty for the user to fill in.
    if (!horas.isNull())
        Query2.setValue(QStringLiteral("QTDEHORAS"), horas);
    travaPagina(true);
    HabilitaEdicao();
    actNovoServidor->setEnabled(false);
    setStatus(s("Cadastrando NOVO Pgto Atividade..."));
    cbServidor->setFocus();
}

// Opens the current row of the page for editing. On an empty list it starts a new row instead, and
// a payment then gets the activity's code just as in actNovoExecute.
void TFormCadAtividadesEPgtoAtiv::actEditarExecute()
{
    DataSet &ds = dsDaPagina();
    if (pagina() == 1 && (!Query.isOpen() || Query.isEmpty())) {
        Dialogos::instancia().erro(s("Pesquise primeiro a atividade!"));
        return;
    }
    m_ok = false;
    grupos(true);
    entra();
    if (ds.isEmpty()) {
        ds.append();
        if (pagina() == 1)
            Query2.setValue(QStringLiteral("CODATIVIDADE"), Query.value(QStringLiteral("CODATIVIDADE")));
    } else {
        ds.edit();
    }
    travaPagina(true);
    HabilitaEdicao();
    if (pagina() == 0) {
        const QVariant m = Query.value(QStringLiteral("CODATIVMASTER"));
        // The bands offered are narrowed to the activity's main activity. When the row has none,
        // as with a row just appended, -1 leaves the list empty until one is chosen.
        abrePercentuais(m.isNull() ? QVariant(-1) : m);
        setStatus(s("EDITANDO Atividade..."));
        cbAtividadeMaster->setFocus();
    } else {
        actNovoServidor->setEnabled(false);
        setStatus(s("EDITANDO Pgto Atividade..."));
        cbServidor->setFocus();
    }
}

void TFormCadAtividadesEPgtoAtiv::actSalvarExecute()
{
    // With no edit open there is nothing to save, and the commands are simply brought up to date.
    if (!dsDaPagina().editando()) {
        habilitaComandos();
        return;
    }
    if (pagina() == 0)
        salvaAtividade();
    else
        salvaPagamento();
}

// Writes the activity in stages: controls into the row, checks, the post in a transaction, and
// after success the return to browsing. The returns before that last stage leave the tabs locked
// and the row in edit.
void TFormCadAtividadesEPgtoAtiv::salvaAtividade()
{
    try {
        binder().gravaTodos();
    } catch (const ErroValidacao &e) {
        Dialogos::instancia().aviso(e.texto());
        return;
    }
    // Index -1 means that no band of the current list is selected. Testing it before the general
    // check gives the user this message and the focus on the right control.
    if (cbPercentual->currentIndex() < 0) {
        Dialogos::instancia().aviso(s("O campo DESCRIÇÃO PERCENTUAL deve ser preenchido obrigatoriamente!"));
        cbPercentual->setFocus();
        return;
    }
    if (!obrigatoriosPreenchidos(Query, {QStringLiteral("DESCRATIVIDADE"), QStringLiteral("CODPERCENTUAL_ATIVIDADE"),
                                         QStringLiteral("NREDITAL"), QStringLiteral("DATA"), QStringLiteral("NRPROCESSO")}))
        return;
    // A refused save leaves the edit open for correction.
    if (!gravaNaTransacao([this] { Query.post(); }))
        return;
    // From here on the row is stored, so the form may unlock and reload.
    m_ok = true;
    travaPagina(false);
    grupos(false);
    // Back to all bands, since the activities browsed next may belong to any main activity.
    abrePercentuais(QVariant());
    // The saved activity stays current even when the list's limit would leave it out.
    Query.setSql(m_sqlAtividadesMantendo);
    // The code is taken from the row just posted, before refresh() rereads the list. If the
    // activity is the 250th by description, the list holds the first 200 and that one, 201 rows in
    // all. This SQL stays in force, so a later refresh through releLista keeps the activity too.
    Query.setParam(QStringLiteral("MANTER"), Query.value(QStringLiteral("CODATIVIDADE")));
    Query.refresh();
    setStatus(QString());
    habilitaComandos();
}

// Follows the stages of salvaAtividade, with the calculation placed between the checks on the
// hours and the check of required fields.
void TFormCadAtividadesEPgtoAtiv::salvaPagamento()
{
    try {
        // The hours typed must be in Query2 before the tests and the calculation below read them.
        binder2().gravaTodos();
    } catch (const ErroValidacao &e) {
        Dialogos::instancia().aviso(e.texto());
        return;
    }
    if (!valoresNaoNegativos(Query2, {{QStringLiteral("QTDEHORAS"), edQtdeHoras}}))
        return;
    // Rounding to whole hours must not change the value: 8 stays 8 and passes, while 7.5 becomes a
    // different number and is refused. An empty value is skipped here and caught by the required
    // fields below.
    if (const auto h = decimalDe(Query2.value(QStringLiteral("QTDEHORAS"))); h && h->arredondado(0) != *h) {
        Dialogos::instancia().aviso(s("O campo QTDEHORAS aceita apenas horas inteiras!"));
        edQtdeHoras->setFocus();
        return;
    }
    // Calculated again because the save can be reached without the hours field losing the focus.
    // It must run before the next check, which requires VALOR and HORAMAXTRABALHADA. In a new
    // payment they stay empty when no reference salary is active, and the save stops there.
    calculaPagamento();
    if (!obrigatoriosPreenchidos(Query2, {QStringLiteral("QTDEHORAS"), QStringLiteral("VALOR"), QStringLiteral("CODATIVIDADE"),
                                          QStringLiteral("CODSERVIDOR"), QStringLiteral("HORAMAXTRABALHADA")}))
        return;
    // An edit updates the payment it started from (by its original pair), so changing the
    // servant moves the payment; a second payment for a pair is refused by the database.
    if (!gravaNaTransacao([this] { Query2.post(); }))
        return;
    // Both codes are kept aside because abrePagamentos replaces the rows of Query2.
    const QVariant atividade = Query2.value(QStringLiteral("CODATIVIDADE"));
    const QVariant servidor = Query2.value(QStringLiteral("CODSERVIDOR"));
    m_ok = true;
    travaPagina(false);
    grupos(false);
    abrePagamentos(servidor);
    // Looks for the saved payment in the reloaded list and makes it current. Codes are compared as
    // text, so a difference in the variants' types does not matter. If the pair is not found, the
    // position left by the opening stands.
    for (int r = 0; r < Query2.recordCount(); ++r) {
        if (Query2.value(r, QStringLiteral("CODSERVIDOR")).toString() == servidor.toString() &&
            Query2.value(r, QStringLiteral("CODATIVIDADE")).toString() == atividade.toString()) {
            Query2.moveTo(r);
            break;
        }
    }
    setStatus(QString());
    habilitaComandos();
}

// Drops the open edit, if there is one, and returns the page to browsing. The row is cancelled
// before sai(false), and the list is reread last, once the tabs and group boxes are back in their
// resting state.
void TFormCadAtividadesEPgtoAtiv::actCancelarExecute()
{
    m_ok = true;
    const int p = pagina();
    DataSet &ds = dsDaPagina();
    if (ds.editando())
        ds.cancel();
    sai(false);
    travaPagina(false);
    grupos(false);
    // Editing an activity narrowed the band list; browsing needs it whole again.
    if (p == 0)
        abrePercentuais(QVariant());
    releLista(p);
    setStatus(QString());
    habilitaComandos();
}

// The activities are reread with the SQL in force, whereas the payments go back to the plain list
// of the current activity, which also ends a search result.
void TFormCadAtividadesEPgtoAtiv::releLista(int p)
{
    if (p == 0)
        Query.refresh();
    else
        abrePagamentos();
}

void TFormCadAtividadesEPgtoAtiv::aposExcluir() { habilitaComandos(); }

// Searches the list of the current page. The joining conditions are passed with a closing "and ",
// so the user's conditions are added to them and the tables stay properly joined.
void TFormCadAtividadesEPgtoAtiv::actLocalizarExecute()
{
    if (pagina() == 0) {
        PesquisaPadrao(Query, m_sqlAtividades, s("TABELA DE ATIVIDADES"), juncaoAtividades + QStringLiteral(" and "),
                       colunasAtividades, tabelasAtividades, 200, this);
    } else {
        // The filter's :CODATIVIDADE was given its value on Query2 by abrePagamentos, so the
        // search runs over the payments of the current activity.
        const bool aceitou = PesquisaPadrao(Query2, m_sqlPagamentos, s("TABELA DE PGTO DE ATIVIDADES"), filtroPagamentos,
                                            colunasPagamentos, tabelasPagamentos, 200, this);
        // An accepted search is marked as the source of the rows. Otherwise the activity's own
        // payments are loaded again, which also resets the mark.
        if (aceitou)
            m_pagamentosDaPesquisa = true;
        else
            abrePagamentos();
    }
    habilitaComandos();
}

} // namespace rh
