/*
 * Builds three report windows on TMasterRelatorio and the activity filter that two of them share.
 * Each window's constructor gives Query a select ending in "where 0=0" and sets ppReport, the
 * closure that builds the layout. BtnImprimirClick then fills OrderBy, and in the two filtered
 * windows Where, before handing over to the base class. FiltroAtividade reads its date boxes in
 * two ways: releLista is lenient and only refreshes the list, while condicao is strict and
 * produces the SQL condition or stops the print.
 */
#include "activities/relatividades.h"
#include "reports/configuracaofaltante.h"
#include "reports/teditartexto.h"
#include "reports/treldeclaracao.h"

#include "activities/layoutsatividades.h"
#include "data/conexao.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/settings/settings.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace rh {

namespace {

// Texts with accents must be decoded as UTF-8; read as Latin-1, each accented letter would become
// two characters.
QString s(const char *t) { return QString::fromUtf8(t); }

// Hides a control together with the label that names it.
void escondeComRotulo(QWidget *janela, QWidget *w)
{
    w->hide();
    // Only labels tied with setBuddy are found. A text that merely stands beside the control stays
    // visible and needs a search of its own, as TFormRelAtivDesenv does for its hints.
    for (QLabel *l : janela->findChildren<QLabel *>()) {
        if (l->buddy() == w)
            l->hide();
    }
}

// Gives the area's vertical layout, creating it on the first call. A widget holds only one layout,
// and TFormRelDeclaraAtiv comes here twice for extras(), first through the filter and then for its
// own box, so the second call must get the layout made by the first.
QVBoxLayout *layoutDe(QWidget *area)
{
    if (auto *v = qobject_cast<QVBoxLayout *>(area->layout()))
        return v;
    auto *v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    return v;
}

// A validated date as a literal of the statement: only digits produced from a QDate
// reach the text, never what was typed.
QString literalData(const QDate &d) { return QStringLiteral("DATE '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("'"); }

} // namespace

// ---------------------------------------------------------------------------------------------
FiltroAtividade::FiltroAtividade(Conexao &con, QWidget *area, QObject *parent) : QObject(parent), QryAtividades(con)
{
    gbAtividade = new QGroupBox(s("Atividade:"));
    auto *g = new QGridLayout(gbAtividade);
    edDataDe = new QLineEdit;
    edDataAte = new QLineEdit;
    for (QLineEdit *e : {edDataDe, edDataAte}) {
        // Under this mask an empty box reads back as "//", not as an empty string, so isEmpty()
        // cannot tell that no date was typed.
        e->setInputMask(QStringLiteral("99/99/99;_"));
        e->setText(QString());
        e->setMaximumWidth(90);
    }
    cbAtividade = new QComboBox;
    cbAtividade->setMinimumWidth(420);
    auto *l1 = new QLabel(s("Data de:"));
    l1->setBuddy(edDataDe);
    auto *l2 = new QLabel(s("Até:"));
    l2->setBuddy(edDataAte);
    auto *l3 = new QLabel(s("Descrição da Atividade:"));
    l3->setBuddy(cbAtividade);
    g->addWidget(l1, 0, 0);
    g->addWidget(l2, 0, 1);
    g->addWidget(l3, 0, 2);
    g->addWidget(edDataDe, 1, 0);
    g->addWidget(edDataAte, 1, 1);
    g->addWidget(cbAtividade, 1, 2);
    g->setColumnStretch(2, 1);
    layoutDe(area)->addWidget(gbAtividade);
    // The list depends on the dates, so it is refreshed when the user enters it (see eventFilter)
    // and not at each key typed in a date box.
    cbAtividade->installEventFilter(this);

    // The "all" entry first, then the activities of the interval, explicitly ordered.
    QryAtividades.setSql(s(
        "select CODATIVIDADE, DESCRATIVIDADE from ("
        " select -1 as CODATIVIDADE, '<TODAS AS ATIVIDADES NO INTERVALO DE DATA INFORMADO>' as DESCRATIVIDADE,"
        " 0 as PRIMEIRO"
        " union all"
        " select RA.CODATIVIDADE, RA.DESCRATIVIDADE, 1 from RECH_ATIVIDADES RA"
        " where (CAST(:DATA_INI AS timestamp) is null or RA.DATA >= CAST(:DATA_INI AS timestamp))"
        " and (CAST(:DATA_FIN AS timestamp) is null or RA.DATA <= CAST(:DATA_FIN AS timestamp))) a"
        " order by PRIMEIRO, DESCRATIVIDADE, CODATIVIDADE"));
    // Both boxes are still blank here, so both limits are null and the first list holds the
    // activities of all dates.
    releLista();
}

// Refills the list for the typed interval and keeps the user's choice when it is still there. It
// shows no message for a half-typed date: that end of the interval is just left open, and condicao
// complains about it when printing.
void FiltroAtividade::releLista()
{
    bool ok = false;
    const QDate de = atividades::dataDigitada(edDataDe->text(), &ok);
    // A null parameter switches its half of the condition off through the "is null" test in the
    // statement.
    QryAtividades.setParam(QStringLiteral("DATA_INI"), ok && de.isValid() ? QVariant(de) : QVariant());
    const QDate ate = atividades::dataDigitada(edDataAte->text(), &ok);
    QryAtividades.setParam(QStringLiteral("DATA_FIN"), ok && ate.isValid() ? QVariant(ate) : QVariant());
    // Taken before clear(), which discards the selection together with the items.
    const QVariant antes = cbAtividade->currentData();
    QryAtividades.open();
    cbAtividade->clear();
    for (int r = 0; r < QryAtividades.recordCount(); ++r)
        cbAtividade->addItem(QryAtividades.value(r, QStringLiteral("DESCRATIVIDADE")).toString(),
                             QryAtividades.value(r, QStringLiteral("CODATIVIDADE")));
    // An activity outside the new interval is no longer found, and the choice falls back to index
    // 0, the "all" entry. That row is a constant of the union and sorts first, so it is there even
    // when no activity matches.
    const int i = antes.isValid() ? cbAtividade->findData(antes) : -1;
    cbAtividade->setCurrentIndex(i >= 0 ? i : 0);
}

// Refreshes the list and then lets the event go on, so the combo box still receives its focus
// normally.
bool FiltroAtividade::eventFilter(QObject *o, QEvent *e)
{
    if (o == cbAtividade && e->type() == QEvent::FocusIn)
        protege([this] { releLista(); });
    return QObject::eventFilter(o, e);
}

// Each piece starts with " and ", to follow the "where 0=0" of the report's select, and uses the
// alias RA, which that select must give to RECH_ATIVIDADES. With 01/03/24, 31/03/24 and activity
// 12 the result is " and RA.DATA >= DATE '2024-03-01' and RA.DATA <= DATE '2024-03-31' and
// RA.CODATIVIDADE = 12". After a false return the text may be half built and must not be used.
bool FiltroAtividade::condicao(QString &where)
{
    where.clear();
    bool ok = false;
    const QDate de = atividades::dataDigitada(edDataDe->text(), &ok);
    if (!ok) {
        Dialogos::instancia().informacao(s("Data de. Preenchimento incorreto!"));
        edDataDe->setFocus();
        return false;
    }
    // A blank box passes the check above with a null date and adds no limit.
    if (de.isValid())
        where += QStringLiteral(" and RA.DATA >= ") + literalData(de);
    const QDate ate = atividades::dataDigitada(edDataAte->text(), &ok);
    if (!ok) {
        Dialogos::instancia().informacao(s("Data Até. Preenchimento incorreto!"));
        edDataAte->setFocus();
        return false;
    }
    if (ate.isValid())
        where += QStringLiteral(" and RA.DATA <= ") + literalData(ate);
    const QVariant cod = cbAtividade->currentData();
    // -1 is the code of the "all" entry, which adds no condition; an empty list has no current
    // data and adds none either.
    if (cod.isValid() && cod.toInt() != -1)
        where += QStringLiteral(" and RA.CODATIVIDADE = ") + QString::number(cod.toInt());
    return true;
}

// ---------------------------------------------------------------------------------------------
TFormRelAtivDesenv::TFormRelAtivDesenv(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(QStringLiteral("TFormRelAtivDesenv"));
    setWindowTitle(s("Relatório de Atividades Desenvolvidas"));
    Query.setSql(QStringLiteral(
        "select ZENT_VW_SERVIDORES.NOME, ZENT_VW_SERVIDORES.NUMMATRIC, RA.DESCRATIVIDADE, RA.NREDITAL, RA.NRPROCESSO, "
        "RPG.QTDEHORAS, RPG.VALOR, RA.DATA "
        "from RECH_ATIVIDADES RA "
        "join RECH_PGTO_ATIVIDADES RPG on RPG.CODATIVIDADE = RA.CODATIVIDADE "
        "join ZENT_VW_SERVIDORES on ZENT_VW_SERVIDORES.CODUSUARIO = RPG.CODSERVIDOR "
        "where 0=0"));
    filtroAtividade = new FiltroAtividade(Query.conexao(), extras(), this);
    escondeComRotulo(this, cbOrdem);
    escondeComRotulo(this, edAdmissaoDe);
    escondeComRotulo(this, edAdmissaoAte);
    // These hints have no buddy for escondeComRotulo to follow, so they are found by their exact
    // text.
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l->text() == QLatin1String("<vazio para todos>"))
            l->hide();
    }
    // The totals are summed when the closure runs, not when the window is built, so they cover the
    // rows Query holds at that moment. The shared pointer keeps them alive as long as the report
    // needs them.
    ppReport = [this] {
        auto totais = std::make_shared<atividades::Totais>(atividades::Totais::de(Query));
        return atividades::relatorioAtividadesDesenvolvidas({ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX}, totais);
    };
}

void TFormRelAtivDesenv::BtnImprimirClick(bool exportar)
{
    QString where;
    if (!filtroAtividade->condicao(where))
        return;
    // Assigned, not appended, so printing twice does not pile up the conditions of the first run.
    Where = where;
    // The order list is hidden and blank: the report's own order is the whole ORDER BY.
    cbOrdem->setCurrentIndex(-1);
    OrderBy = QStringLiteral(" NOME, NUMMATRIC, DESCRATIVIDADE");
    TMasterRelatorio::BtnImprimirClick(exportar);
}

// ---------------------------------------------------------------------------------------------
TFormRelProcessosAtividades::TFormRelProcessosAtividades(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(QStringLiteral("TFormRelProcessosAtividades"));
    setWindowTitle(s("Relatório de Processos de Atividades"));
    Query.setSql(QStringLiteral(
        "select RA.NRPROCESSO, ZENT_VW_SERVIDORES.NUMMATRIC, ZENT_VW_SERVIDORES.NOME, RP.QTDEHORAS "
        "from ZENT_VW_SERVIDORES "
        "join RECH_PGTO_ATIVIDADES RP on ZENT_VW_SERVIDORES.CODUSUARIO = RP.CODSERVIDOR "
        "join RECH_ATIVIDADES RA on RP.CODATIVIDADE = RA.CODATIVIDADE "
        "where 0=0"));
    // Category, situation, sex and campus keep their defaults.
    gbFiltros->hide();
    ppReport = [] { return atividades::relatorioProcessosAtividades(); };
}

void TFormRelProcessosAtividades::BtnImprimirClick(bool exportar)
{
    // No entry of the order list may remain chosen, since the text below is a complete ORDER BY.
    // It starts with the process number, which keeps the servants of one process together.
    cbOrdem->setCurrentIndex(-1);
    OrderBy = QStringLiteral("NRPROCESSO, NOME, NUMMATRIC");
    TMasterRelatorio::BtnImprimirClick(exportar);
}

// ---------------------------------------------------------------------------------------------
TFormRelDeclaraAtiv::TFormRelDeclaraAtiv(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(QStringLiteral("TFormRelDeclaraAtiv"));
    setWindowTitle(s("Declaração de Execução de Atividades"));
    // The decree comes by a left join: an activity whose master has no decree still gets its row,
    // with NRDECRETO null. The other joins are inner, so an activity without its percentage or
    // master row is left out.
    Query.setSql(QStringLiteral(
        "select ZENT_VW_SERVIDORES.nome, ZENT_VW_SERVIDORES.nummatric, ZENT_VW_SERVIDORES.nummatric as nummatric2, "
        "ZENT_VW_SERVIDORES.descrcargo, ZENT_VW_SERVIDORES.nomesetor, ZENT_VW_SERVIDORES.unidade, "
        "RA.DESCRATIVIDADE, RPA.QTDEHORAS, RD.NRDECRETO "
        "from RECH_PGTO_ATIVIDADES RPA "
        "join RECH_ATIVIDADES RA on RA.CODATIVIDADE = RPA.CODATIVIDADE "
        "join RECH_PERCENTUAIS_ATIVIDADES RPER on RPER.CODPERCENTUAL_ATIVIDADE = RA.CODPERCENTUAL_ATIVIDADE "
        "join RECH_ATIVIDADES_MASTER RM on RM.CODATIVMASTER = RPER.CODATIVIDADEMASTER "
        "left join RECH_DECRETOS RD on RD.CODDECRETO = RM.CODDECRETO "
        "join ZENT_VW_SERVIDORES on ZENT_VW_SERVIDORES.CODUSUARIO = RPA.CODSERVIDOR "
        "where 0=0"));
    filtroAtividade = new FiltroAtividade(Query.conexao(), extras(), this);

    gbConteudo = new QGroupBox(s("Conteúdo da Declaração"));
    auto *v = new QVBoxLayout(gbConteudo);
    pcConteudo = new QTabWidget;
    v->addWidget(pcConteudo);
    // Builds one tab and stores its editor and button in the members passed by reference. The
    // click handler copies the pointer held in re, so re must be assigned before the connection is
    // made.
    auto pagina = [this](const QString &titulo, QTextEdit *&re, QPushButton *&bt) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        re = new QTextEdit;
        re->setAcceptRichText(true);
        re->setMinimumHeight(150);
        bt = new QPushButton(s("Editar Texto..."));
        // The rich-text editor works on a copy; "Retornar Texto" replaces this box's text.
        conecta(bt, &QPushButton::clicked, this, [this, re](auto &&...) {
            TFormEditarTexto::editaTexto(*re->document(), s("RelDeclaraAtiv"), this);
        });
        l->addWidget(re);
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        h->addWidget(bt);
        l->addLayout(h);
        pcConteudo->addTab(w, titulo);
    };
    pagina(s("Cabeçalho"), reCabecalho, btnEditarCabecalho);
    pagina(s("Rodapé"), reRodape, btnEditarRodape);
    // The filter was created first and already put its box in this layout, so the content box
    // lands below it.
    layoutDe(extras())->addWidget(gbConteudo);

    reCabecalho->setHtml(atividades::cabecalhoPadrao());
    const QDate hoje = TDM::existe() ? TDM::instancia().agora().date() : QDate::currentDate();
    // Without the setting, the city of the current campus.
    reRodape->setHtml(atividades::rodapePadrao(hoje, declaracao::cidadeDaDeclaracao()));

    // The two texts are read from the boxes when the report is built, so the user's edits are in
    // it.
    ppReport = [this] {
        auto totais = std::make_shared<atividades::Totais>(atividades::Totais::de(Query));
        return atividades::relatorioDeclaracao(reCabecalho->toHtml(), reRodape->toHtml(), totais);
    };
}

void TFormRelDeclaraAtiv::showEvent(QShowEvent *e)
{
    TMasterRelatorio::showEvent(e);
    // Spontaneous events come from the window system, as when a minimised window is restored.
    // Neither these nor a later opening of the same window repeats the notice.
    if (e->spontaneous() || m_avisouConfiguracao)
        return;
    m_avisouConfiguracao = true;
    protege([] {
        const QString campus = declaracao::cidadeDoCampus();
        avisaConfiguracoesFaltantes(configuracoesVazias(
            {{QString::fromLatin1(chave::DECL_CIDADE),
              campus.isEmpty() ? s("a linha da data sai sem a cidade.")
                               : s("usada a cidade do campus, %1.").arg(campus)}}));
    });
}

void TFormRelDeclaraAtiv::BtnImprimirClick(bool exportar)
{
    // The search runs on the plain text because in the HTML the "<" is written as "&lt;" and
    // formatting may split the words. Without this placeholder the header would have no place for
    // the servant's name.
    if (!reCabecalho->toPlainText().contains(s("<nome do servidor>"))) {
        Dialogos::instancia().informacao(s("Coloque no texto do cabeçalho <nome do servidor>."));
        pcConteudo->setCurrentIndex(0);
        reCabecalho->setFocus();
        return;
    }
    QString where;
    if (!filtroAtividade->condicao(where))
        return;
    Where = where;
    // The leading comma shows that this continues an order already begun: unlike the other two
    // windows, this one leaves cbOrdem visible and does not reset it.
    OrderBy = QStringLiteral(", NUMMATRIC, DESCRATIVIDADE");
    TMasterRelatorio::BtnImprimirClick(exportar);
}

} // namespace rh
