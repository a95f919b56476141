/*
 * Lists the servants assigned to all sectors or to one, as a preview in a chosen model or as an
 * export. Both buttons go through abreConsulta, which rebuilds the SQL and its parameters from the
 * controls and the session on each click, so Query holds the rows of the last click. Printing goes
 * over those rows twice, first to measure the columns and then to render them.
 */
#include "reports/trellotacoes.h"

#include "data/relatorios/visualiza.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/export/tfexport.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormRelLotacoes::TFormRelLotacoes(QWidget *parent) : QDialog(parent), Query(TDM::instancia().conexao())
{
    setObjectName(s("TFormRelLotacoes"));
    setWindowTitle(s("RELATÓRIO DE LOTAÇÕES"));
    Query.setObjectName(s("Query"));
    auto *raiz = new QVBoxLayout(this);

    rgTipoEmissao = new QGroupBox(s("TIPO DE EMISSÃO"));
    auto *emissao = new QVBoxLayout(rgTipoEmissao);
    rbGeral = new QRadioButton(s("Geral"));
    rbPorSetor = new QRadioButton(s("Por Setor"));
    rbGeral->setChecked(true);
    emissao->addWidget(rbGeral);
    emissao->addWidget(rbPorSetor);
    auto *linhaSetor = new QHBoxLayout;
    lblSetor = new QLabel(s("Setor"));
    cbSetor = new QComboBox;
    cbSetor->setObjectName(s("cbSetor"));
    cbSetor->setMinimumWidth(380);
    lblSetor->setBuddy(cbSetor);
    // The window keeps its size when the sector row shows or hides.
    for (QWidget *w : {static_cast<QWidget *>(lblSetor), static_cast<QWidget *>(cbSetor)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    linhaSetor->addWidget(lblSetor);
    linhaSetor->addWidget(cbSetor, 1);
    emissao->addLayout(linhaSetor);
    raiz->addWidget(rgTipoEmissao);

    rgTipoRelatorio = new QGroupBox(s("TIPO DE RELATÓRIO"));
    auto *modelos = new QHBoxLayout(rgTipoRelatorio);
    // Buttons are added in the order of the Modelo values, so a button's position in rbModelos is
    // its model; modeloEscolhido depends on this.
    for (int i = 0; i < lotacoes::quantidadeModelos; ++i) {
        auto *rb = new QRadioButton(lotacoes::nomeModelo(lotacoes::Modelo(i)));
        rbModelos << rb;
        modelos->addWidget(rb);
    }
    rbModelos.first()->setChecked(true);
    raiz->addWidget(rgTipoRelatorio);

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(s("Imprimir "));
    btnExportar = new QPushButton(s("EXPORTAR"));
    btnFechar = new QPushButton(s("Fechar "));
    botoes->addStretch(1);
    for (QPushButton *b : {btnImprimir, btnExportar, btnFechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // The sector list is opened with the window.
    TDM &dm = TDM::instancia();
    dm.abreLista(dm.QSetores);
    cbSetor->setModel(&dm.QSetores);
    // A negative answer from colunaDe falls back to the first column.
    cbSetor->setModelColumn(std::max(0, dm.QSetores.colunaDe(s("DESCRICAO2"))));
    // Setting a model makes the combo select a row by itself; -1 undoes that, so the user has to
    // choose the sector.
    cbSetor->setCurrentIndex(-1);

    // The two radio buttons exclude each other, so watching one of them catches both changes.
    connect(rbPorSetor, &QRadioButton::toggled, this, [this](bool) { tipoEmissaoChange(); });
    conecta(btnImprimir, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(); });
    conecta(btnExportar, &QPushButton::clicked, this, [this](bool) { BtnExportarClick(); });
    conecta(btnFechar, &QPushButton::clicked, this, [this](bool) { BtnFecharClick(); });
    // No toggle has been signalled yet, so the sector row is hidden by this first call.
    tipoEmissaoChange();
}

TFormRelLotacoes::~TFormRelLotacoes()
{
    // An exception leaving a destructor would end the program, so a failure to close is swallowed.
    try {
        Query.close();
    } catch (...) {
    }
}

void TFormRelLotacoes::tipoEmissaoChange()
{
    const bool porSetor = rbPorSetor->isChecked();
    lblSetor->setVisible(porSetor);
    cbSetor->setVisible(porSetor);
}

lotacoes::Modelo TFormRelLotacoes::modeloEscolhido() const
{
    for (int i = 0; i < rbModelos.size(); ++i)
        if (rbModelos[i]->isChecked())
            return lotacoes::Modelo(i);
    return lotacoes::Modelo::Modelo1;
}

void TFormRelLotacoes::abreConsulta()
{
    const bool porSetor = rbPorSetor->isChecked();
    const bool restrito = !sessao().administrador();
    Query.close();
    // The parameters vary with the choices: by sector binds CODSETOR, and a user who is not an
    // administrator binds CODUNIDADE, so an administrator printing "Geral" binds none. Clearing
    // first keeps values of an earlier click out of the new statement.
    Query.clearParams();
    Query.setSql(lotacoes::sql(porSetor, restrito));
    if (porSetor) {
        const DataSet &setores = TDM::instancia().QSetores;
        const int r = cbSetor->currentIndex();
        // No sector chosen reads nothing.
        Query.setParam(s("CODSETOR"), setores.isOpen() && r >= 0 ? setores.value(r, s("CODSETOR")) : QVariant());
    }
    if (restrito)
        Query.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    Query.open();
}

void TFormRelLotacoes::BtnImprimirClick()
{
    abreConsulta();
    const lotacoes::Modelo m = modeloEscolhido();
    colunaslista::Medidas medidas;
    {
        // This source is destroyed with the block, before a second one is made over the same Query
        // for rendering.
        DataSetSource linhas(Query);
        medidas = lotacoes::mede(linhas, m);
    }
    DataSetSource linhas(Query);
    // Whatever was found is previewed, even nothing.
    visualizaRelatorio(lotacoes::relatorio(m, medidas).render(linhas), windowTitle(), this);
}

void TFormRelLotacoes::BtnExportarClick()
{
    // The rows are read afresh, so the export follows the controls as they stand now; the chosen
    // model plays no part in it.
    abreConsulta();
    TfExport::exporta(Query, this);
}

void TFormRelLotacoes::BtnFecharClick()
{
    // The shared sector list stays open for the other windows that show it.
    Query.close();
    close();
}

} // namespace rh
