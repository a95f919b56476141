/*
 * Prints one of four register tables picked from a drop-down. The cadastros array ties the item
 * shown, the table read and the report title together by position: the constructor fills the
 * drop-down from it, and BtnImprimirClick uses the selected index to find the same entry, query
 * its table and pass the rendered report to visualizaRelatorio. The items must therefore stay in
 * the order of the array.
 */
#include "reports/trelcad.h"

#include "data/dataset.h"
#include "data/relatorios/visualiza.h"
#include "data/tdm.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"
#include "reports/layoutslistas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

namespace {

// A new register needs only another row in the array, since the drop-down and the bounds check
// both follow its size. Its table must have a descricao column, which the query sorts by.
struct Cadastro
{
    const char *item;   // as the drop-down shows it
    const char *tabela; // the register read
    const char *titulo; // after "RELATÓRIO DE "
};

// The table read is always one of these, chosen by the item's position.
const Cadastro cadastros[] = {{"Cargos", "rech_cargos", "CARGOS"},
                              {"Escolaridades", "rech_escolaridades", "ESCOLARIDADES"},
                              {"Especializações", "rech_especializacoes", "ESPECIALIZACOES"},
                              {"Formações", "rech_formacoes", "FORMACOES"}};

} // namespace

TFormRelCad::TFormRelCad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormRelCad"));
    setWindowTitle(QStringLiteral("Relatório dos Cadastros"));
    auto *raiz = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    cbTabela = new QComboBox;
    cbTabela->setObjectName(QStringLiteral("cbTabela"));
    cbTabela->setEditable(false);
    for (const Cadastro &c : cadastros)
        cbTabela->addItem(QString::fromUtf8(c.item));
    cbTabela->setCurrentIndex(-1);
    auto *rotulo = new QLabel(QStringLiteral("Tabela:"));
    rotulo->setBuddy(cbTabela);
    linha->addWidget(rotulo);
    linha->addWidget(cbTabela, 1);
    raiz->addLayout(linha);

    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    for (QPushButton *b : {btnImprimir, btnFechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    conecta(btnImprimir, &QPushButton::clicked, this, [this](bool) { BtnImprimirClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

void TFormRelCad::BtnImprimirClick()
{
    const int i = cbTabela->currentIndex();
    // The index is -1 until an item is chosen; the click then does nothing and gives no message.
    if (i < 0 || i >= int(std::size(cadastros)))
        return;
    const Cadastro &c = cadastros[i];
    DataSet q(TDM::instancia().conexao());
    // SQL cannot bind a table name as a parameter, so it is joined into the text.
    q.setSql(QStringLiteral("SELECT * FROM ") + QLatin1String(c.tabela) + QStringLiteral(" ORDER BY descricao"));
    q.open();
    DataSetSource linhas(q);
    // Latin-1 is enough for titles in plain ASCII; an accented one would need fromUtf8, as the
    // items use.
    const report::Report rel = listas::relatorioCadastro(QString::fromLatin1(c.titulo));
    visualizaRelatorio(rel.render(linhas), windowTitle(), this);
}

} // namespace rh
