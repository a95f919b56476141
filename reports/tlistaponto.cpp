/*
 * Lets the user choose a campus, read its servants into a grid and write them to a text file.
 * showEvent fills the campus list, Button1Click runs the query for the chosen campus, and
 * BtnExportarClick checks the rows and writes them. These steps share the Query member, which
 * feeds both the grid and the export, so the file holds the campus last read, even if the
 * drop-down has since moved to another. The campus list itself belongs to TDM and is shared with
 * other windows.
 */
#include "reports/tlistaponto.h"

#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "reports/arquivoponto.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormListaPonto::TFormListaPonto(QWidget *parent) : QDialog(parent), Query(TDM::instancia().conexao())
{
    setObjectName(S("TFormListaPonto"));
    setWindowTitle(S("GERA LISTA PARA PONTO"));
    Query.setObjectName(S("Query"));
    Query.setSql(ArquivoPonto::sql());

    auto *v = new QVBoxLayout(this);
    DBGrid1 = new Grade(Query, this);
    DBGrid1->setMinimumSize(760, 320);
    v->addWidget(DBGrid1, 1);

    auto *painel = new QHBoxLayout;
    cbUnidade = new QComboBox(this);
    cbUnidade->setMinimumWidth(160);
    auto *lCampus = new QLabel(S("Campus:"), this);
    lCampus->setBuddy(cbUnidade);
    Button1 = new QPushButton(S("Button1"), this);
    edArquivo = new QLineEdit(this);
    edArquivo->setMinimumWidth(260);
    auto *lArquivo = new QLabel(S("Arquivo:"), this);
    lArquivo->setBuddy(edArquivo);
    btnArqSaida = new QPushButton(S("Arq.Saida"), this);
    btnExportar = new QPushButton(S("EXPORTAR"), this);
    lblContador = new QLabel(S("0"), this);
    lblContador->setMinimumWidth(50);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the file name edit
    // would press one of them.
    for (QPushButton *b : {Button1, btnArqSaida, btnExportar})
        b->setAutoDefault(false);
    painel->addWidget(lCampus);
    painel->addWidget(cbUnidade);
    painel->addWidget(Button1);
    painel->addSpacing(12);
    painel->addWidget(lArquivo);
    painel->addWidget(edArquivo, 1);
    painel->addWidget(btnArqSaida);
    painel->addWidget(btnExportar);
    painel->addWidget(lblContador);
    v->addLayout(painel);

    conecta(Button1, &QPushButton::clicked, this, [this](bool) { Button1Click(); });
    conecta(btnArqSaida, &QPushButton::clicked, this, [this](bool) { BtnArqSaidaClick(); });
    conecta(btnExportar, &QPushButton::clicked, this, [this](bool) { BtnExportarClick(); });
}

TFormListaPonto::~TFormListaPonto()
{
    hide();
    // The grid works on Query, and members are destroyed before QWidget deletes the remaining
    // children. Deleting the grid here keeps it from outliving its data set.
    delete DBGrid1;
    Query.close();
}

void TFormListaPonto::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    // Raised before the load, so the list is loaded for the first showing only, whatever the
    // outcome.
    m_mostrado = true;
    protege([this] {
        TDM &dm = TDM::instancia();
        dm.abreLista(dm.QryUnidades);
        cbUnidade->setModel(&dm.QryUnidades);
        // A negative answer from colunaDe falls back to the first column.
        cbUnidade->setModelColumn(std::max(0, dm.QryUnidades.colunaDe(S("SIGLA"))));
        // A profile tied to one campus starts on it.
        if (!sessao().administrador())
            for (int r = 0; r < dm.QryUnidades.recordCount(); ++r)
                if (dm.QryUnidades.value(r, S("CODUNIDADE")).toInt() == sessao().CodUnidade)
                    cbUnidade->setCurrentIndex(r);
    });
    // Writing files is not for consulting profiles.
    if (sessao().consulta()) {
        edArquivo->setEnabled(false);
        btnArqSaida->setEnabled(false);
        btnExportar->setEnabled(false);
    }
}

void TFormListaPonto::Button1Click()
{
    const DataSet &unidades = TDM::instancia().QryUnidades;
    const int r = cbUnidade->currentIndex();
    // The drop-down uses QryUnidades itself as its model, so its index is also the row number in
    // the data set.
    const QVariant cod = unidades.isOpen() && r >= 0 ? unidades.value(r, S("CODUNIDADE")) : QVariant();
    // The shared list may hold every campus when another window opened it first;
    // only profile "A" may list the servants of a campus other than the user's.
    if (cod.isValid() && !sessao().administrador() && cod.toInt() != sessao().CodUnidade) {
        Dialogos::instancia().aviso(S("Você só pode gerar a lista do seu campus."));
        return;
    }
    // The refusal above returns before this point, so the earlier list stays open in the grid.
    // With no campus selected the query still runs, with -1 as the code.
    Query.close();
    Query.setParam(S("CODUNIDADE"), cod.isValid() ? cod.toInt() : -1);
    Query.open();
    DBGrid1->aplicaColunas();
}

void TFormListaPonto::BtnArqSaidaClick()
{
    const QString escolhido = Dialogos::instancia().salvarArquivo(S("Arquivo de saída"), edArquivo->text(),
                                                                  S("TXT (*.TXT)"), this);
    // An empty answer keeps the name already in the edit.
    if (!escolhido.isEmpty())
        edArquivo->setText(escolhido);
}

void TFormListaPonto::BtnExportarClick()
{
    if (!Query.isOpen()) {
        Dialogos::instancia().erro(S("Escolha o campus e leia a lista (Button1) antes de exportar."));
        return;
    }
    Dialogos &d = Dialogos::instancia();
    {
        // The check is a pass of its own over the rows, and one hit is enough to stop before gera
        // is called. The block ends this source before the writing pass creates another.
        DataSetSource linhas(Query);
        const QStringList longas = ArquivoPonto::matriculasLongas(linhas);
        if (!longas.isEmpty()) {
            d.aviso(ArquivoPonto::mensagemMatriculasLongas(longas));
            return;
        }
    }
    lblContador->setText(S("0"));
    try {
        DataSetSource linhas(Query);
        const ArquivoPonto::Resultado r = ArquivoPonto::gera(linhas, edArquivo->text(), [this](int n) {
            // This handler keeps the event loop busy until gera returns, so the new count is
            // painted at once with repaint instead of waiting for a scheduled paint.
            lblContador->setText(QString::number(n));
            lblContador->repaint();
        });
        d.informacao(ArquivoPonto::mensagemSucesso(r));
    } catch (const ErroPonto &e) {
        // The callback may have left a partial count on the label, so it goes back to 0. A refusal
        // is shown as a warning and other kinds as an error; exceptions of other types leave this
        // method.
        lblContador->setText(S("0"));
        if (e.tipo() == ErroPonto::Tipo::Recusa)
            d.aviso(e.texto());
        else
            d.erro(e.texto());
    }
}

} // namespace rh
