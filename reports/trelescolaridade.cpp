#include "reports/trelescolaridade.h"

#include "data/sessao.h"
#include "reports/layoutscatalogo2.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace rh {

namespace {
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

QString TFormRelEscolaridade::sqlResumido()
{
    // The base puts its conditions, then ORDER BY, at the end of the statement, so
    // there is no room for a GROUP BY after them: the count per level and campus
    // is a window count over the rows that pass the conditions, one row kept per
    // pair.
    return s("SELECT DISTINCT ESCOLARIDADE, UNIDADE, "
             "COUNT(*) OVER (PARTITION BY ESCOLARIDADE, UNIDADE) AS QTD "
             "FROM ZENT_VW_SERVIDORES where 0=0");
}

QString TFormRelEscolaridade::sqlDetalhado()
{
    return s("SELECT CODUSUARIO, NOME, CARGAHORARIA, NUMMATRIC, ESCOLARIDADE, IDENTSETOR, UNIDADE "
             "FROM ZENT_VW_SERVIDORES where 0=0");
}

TFormRelEscolaridade::TFormRelEscolaridade(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(s("TFormRelEscolaridade"));
    setWindowTitle(s("RELAÇÃO DE ESCOLARIDADES"));
    Query.setSql(sqlResumido());
    Query.defineField(s("ESCOLARIDADE"), s("Escolaridade"));
    Query.defineField(s("UNIDADE"), s("Unidade"));
    Query.defineField(s("QTD"), s("Quantidade"));
    Query.defineField(s("NOME"), s("Nome"));
    Query.defineField(s("CARGAHORARIA"), s("Reg.Trabalho"));
    Query.defineField(s("NUMMATRIC"), s("Matrícula"));
    Query.defineField(s("IDENTSETOR"), s("Lotação"));
    // Its rows are read only by the report: streamed.
    setLinhasEmFluxo(true);

    auto *h = new QHBoxLayout(extras());
    h->setContentsMargins(0, 0, 0, 0);
    rgTipoRelatorio = new QGroupBox(s("Tipo do Relatório:"));
    rgTipoRelatorio->setObjectName(s("rgTipoRelatorio"));
    auto *hr = new QHBoxLayout(rgTipoRelatorio);
    rbResumido = new QRadioButton(s("Resumido"));
    rbDetalhado = new QRadioButton(s("Detalhado"));
    rbResumido->setChecked(true);
    hr->addWidget(rbResumido);
    hr->addWidget(rbDetalhado);
    h->addWidget(rgTipoRelatorio);
    h->addStretch();
}

bool TFormRelEscolaridade::todasUnidades() const
{
    if (!sessao().administrador())
        return false;
    const auto *un = qobject_cast<const DataSet *>(cbUnidade->model());
    return !un || cbUnidade->currentIndex() < 0 || un->value(cbUnidade->currentIndex(), s("CODUNIDADE")).toInt() == -1;
}

void TFormRelEscolaridade::BtnImprimirClick(bool exportar)
{
    // While the statement is built the order choice may read nothing, so that
    // OrderBy is the whole order; it reads `depois` again afterwards.
    struct OrdemEmBranco
    {
        QComboBox *cb;
        int depois;
        ~OrdemEmBranco() { cb->setCurrentIndex(depois); }
    };
    const int ordem = cbOrdem->currentIndex();
    if (rbResumido->isChecked()) {
        sqlORIG = relatorio::comPlaceholders(sqlResumido());
        OrderBy = s("ESCOLARIDADE, UNIDADE");
        ppReport = [this] {
            return catalogo::escolaridadeResumido({ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX, {}});
        };
        const OrdemEmBranco branco{cbOrdem, 0}; // back to "Nome"
        cbOrdem->setCurrentIndex(-1);
        TMasterRelatorio::BtnImprimirClick(exportar);
        return;
    }
    sqlORIG = relatorio::comPlaceholders(sqlDetalhado());
    const bool todas = todasUnidades();
    ppReport = [todas] { return catalogo::escolaridadeDetalhado(todas); };
    if (!todas) {
        OrderBy.clear();
        TMasterRelatorio::BtnImprimirClick(exportar);
        return;
    }
    // Campus first, then the servant as chosen.
    OrderBy = ordem == 1 ? s("CODUNIDADE, NUMMATRIC") : s("CODUNIDADE, NOME");
    const OrdemEmBranco branco{cbOrdem, ordem};
    cbOrdem->setCurrentIndex(-1);
    TMasterRelatorio::BtnImprimirClick(exportar);
}

} // namespace rh
