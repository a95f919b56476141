#include "reports/trelcargahoraria.h"

#include "reports/layoutscatalogo2.h"

#include <QComboBox>
#include <QLabel>

namespace rh {

namespace {
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

TFormRelCargaHoraria::TFormRelCargaHoraria(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(s("TFormRelCargaHoraria"));
    setWindowTitle(s("Relatório de Carga Horária"));
    // The base appends its conditions and ORDER BY at the end, leaving no place
    // for a GROUP BY: the count is a window count over the rows that pass them,
    // one row kept per campus, category and workload.
    Query.setSql(s("SELECT DISTINCT UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA, "
                   "COUNT(*) OVER (PARTITION BY UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA) AS QTD "
                   "FROM ZENT_VW_SERVIDORES where 0=0"));
    Query.defineField(s("UNIDADE"), s("Unidade"));
    Query.defineField(s("CATEGORIASERVIDOR"), s("Categoria"));
    Query.defineField(s("CARGAHORARIA"), s("Carga Horária"));
    Query.defineField(s("QTD"), s("Quantidade"));
    OrderBy = s("UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA");
    // The order is the report's own: the choice is hidden and reads nothing.
    cbOrdem->setCurrentIndex(-1);
    cbOrdem->hide();
    const auto rotulos = findChildren<QLabel *>();
    for (QLabel *l : rotulos)
        if (l->buddy() == cbOrdem)
            l->hide();
    ppReport = [this] { return catalogo::cargaHoraria({ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX, {}}); };
    // Its rows are read only by the report: streamed.
    setLinhasEmFluxo(true);
}

void TFormRelCargaHoraria::BtnImprimirClick(bool exportar)
{
    cbOrdem->setCurrentIndex(-1);
    OrderBy = s("UNIDADE, CATEGORIASERVIDOR, CARGAHORARIA");
    TMasterRelatorio::BtnImprimirClick(exportar);
}

} // namespace rh
