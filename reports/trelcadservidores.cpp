/*
 * Prints or exports the servant list in a chosen layout, optionally broken by campus. The
 * constructor gives the base parallel statements for servants and pensioners and builds one radio
 * button per layout. On a click the layout and break are fixed in the ppReport factory, which
 * measures the rows to size the columns, and the ORDER BY is settled before the base takes over.
 */
#include "reports/trelcadservidores.h"

#include "platform/dialogs/dialogos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace rh {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }

// The columns of the lists (the export offers them all).
QString colunas()
{
    // Both the servants' and the pensioners' statements use this list, so a column added here must
    // exist in both sources.
    return s("NUMMATRIC, NOME, AGENCIA, BAIRRO, BANCO, CARGAHORARIA, CATEGORIASERVIDOR, CATEG, CEP, CELULAR, "
          "CIDADE, CIDADENASC, CONTA, CONJUGE, CPF, DESCRCARGO, DTNASC, DTEMISSAO, DTADMISSAO, DTADM_SERVPUBL_FED, "
          "DATACASAMENTO, ENDERECO, EMAIL, EMAIL_ALTERNATIVO, ESCOLARIDADE, ESTADONASC, ESTADO, ESTADOCIVIL, "
          "FONERES, IDADE, IDENTIDADE, ORGAOEMISSOR, NACIONALIDADE, NOMEPAIS, NOMESETOR, MAE, PAI, PISPASEP, "
          "CERTMILITAR, TITELEITOR, DTEMISTITELEITORAL, ZONAELEITORAL, SECAOELEITORAL, DEDICEXCLUSIVA, SEXO, "
          "SITUACAO, SITUACAOSERVIDOR, TIPOSANGUINEO, UNIDADE, CLASSE, PADRAO, NIVEL ");
}
} // namespace

TFormRelCadServidores::TFormRelCadServidores(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(s("TFormRelCadServidores"));
    setWindowTitle(s("RELAÇÃO DE SERVIDORES"));
    Query.setSql(s("SELECT ") + colunas() + s(" FROM ZENT_VW_SERVIDORES where 0=0"));
    // Pensioners in the same lists, by the campus of their pension's instituter (what
    // they have no value for prints blank).
    OferecePensionistas = true;
    SqlPensionistas = s("SELECT ") + colunas() + s(", CODUSUARIO FROM ") + relatorio::fontePensionistas() +
                      s(" where 0 = 0");
    Query.defineField(s("NUMMATRIC"), s("Matrícula"));
    Query.defineField(s("NOME"), s("Nome"));
    setLinhasEmFluxo(true);

    auto *extra = new QHBoxLayout(extras());
    extra->setContentsMargins(0, 0, 0, 0);
    cbQuebraUnidade = new QCheckBox(s("Quebra por unidade"));
    cbQuebraUnidade->setObjectName(s("cbQuebraUnidade"));
    rgTipoRelatorio = new QGroupBox(s("Tipo do Relatório "));
    rgTipoRelatorio->setObjectName(s("rgTipoRelatorio"));
    rgTipoRelatorio->setFocusPolicy(Qt::StrongFocus);
    bgTipoRelatorio = new QButtonGroup(this);
    auto *grade = new QGridLayout(rgTipoRelatorio);
    // Two columns, filled down.
    const int porColuna = (listas::quantidadeTiposGeral + 1) / 2;
    // With six layouts porColuna is (6 + 1) / 2 = 3, so index 4 lands in row 1 of the second
    // column. An odd count leaves the extra button in the first.
    for (int i = 0; i < listas::quantidadeTiposGeral; ++i) {
        auto *rb = new QRadioButton(listas::nomeTipoGeral(listas::TipoGeral(i)));
        rbTipos << rb;
        // The id is the TipoGeral value, which tipoEscolhido returns.
        bgTipoRelatorio->addButton(rb, i);
        grade->addWidget(rb, i % porColuna, i / porColuna);
    }
    extra->addWidget(rgTipoRelatorio, 1);
    extra->addWidget(cbQuebraUnidade, 0, Qt::AlignTop);
}

int TFormRelCadServidores::tipoEscolhido() const
{
    return bgTipoRelatorio->checkedId();
}

void TFormRelCadServidores::BtnImprimirClick(bool exportar)
{
    const int tipo = tipoEscolhido();
    // Only printing needs a layout; an export goes on without one.
    if (!exportar && tipo < 0) {
        Dialogos::instancia().informacao(s("TIPO DO RELATÓRIO NÃO SELECIONADO"));
        rgTipoRelatorio->setFocus();
        return;
    }
    // With nothing chosen, -1 becomes 0, so an export carries the first layout rather than an
    // invalid enum value.
    const auto t = listas::TipoGeral(std::max(tipo, 0));
    const bool quebra = cbQuebraUnidade->isChecked();
    ppReport = [this, t, quebra] {
        // The columns are sized for the rows found.
        const auto linhas = novasLinhas();
        return listas::relatorioGeral(t, quebra,
                                      {ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX, cbUnidade->currentText()},
                                      listas::mede(*linhas, t));
    };
    if (!quebra) {
        // An earlier click with the break on leaves its order in OrderBy; without clearing it,
        // this list would still be sorted by campus.
        OrderBy.clear();
        TMasterRelatorio::BtnImprimirClick(exportar);
        return;
    }
    // The campus comes first: the order choice is blanked while the statement is
    // built, so that this order is the whole ORDER BY, and restored afterwards.
    const int ordem = cbOrdem->currentIndex();
    // The user's order is read before the box is blanked, as it decides the sorting inside each
    // campus.
    OrderBy = listas::ordemQuebraUnidade(t, ordem == 1);
    // The destructor puts the choice back on every way out, an exception in the base's print
    // included.
    struct Restaura
    {
        QComboBox *cb;
        int indice;
        ~Restaura() { cb->setCurrentIndex(indice); }
    } restaura{cbOrdem, ordem};
    cbOrdem->setCurrentIndex(-1);
    TMasterRelatorio::BtnImprimirClick(exportar);
}

} // namespace rh
