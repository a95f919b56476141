#pragma once
// Layouts of the assignments report ("RELATÓRIO DE LOTAÇÕES") in its four models,
// and its statement. Plain builders, so that tests and the benchmark lay them out
// over rows of their own.
//
// Every model has the fixed heading (logo, four fixed lines, "Data:" and the page
// number at the top right), its title, and a group per NOMESETOR kept on one page
// when it fits, headed "SETOR:" and the sector's name; ORDEM counts over the
// whole report.
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "reports/colunaslista.h"

#include <QString>
#include <QVariantMap>

namespace rh::lotacoes {

// The items of "TIPO DE RELATÓRIO", in order.
enum class Modelo { Modelo1 = 0, Modelo2, Modelo3, Email };
inline constexpr int quantidadeModelos = 4;
QString nomeModelo(Modelo m);

// The statement both "Imprimir " and "EXPORTAR" read: every column of the
// assignments view, current assignments only, one sector's when `porSetor`
// (parameter CODSETOR), the servants of one campus when `restritoUnidade`
// (parameter CODUNIDADE), ordered by sector and servant name.
QString sql(bool porSetor, bool restritoUnidade);

// The fields a model prints (what its columns are sized by).
QStringList camposImpressos(Modelo m);
// How the models print a value (dates as dd/mm/yyyy).
QString texto(const QVariant &v);
// Measures the printed fields of a model over `linhas`.
colunaslista::Medidas mede(report::RowSource &linhas, Modelo m);

// The layout of a model, its columns sized for the values measured in `medidas`.
report::Report relatorio(Modelo m, const colunaslista::Medidas &medidas = {});

// The fixed heading: the logo, "MINISTÉRIO DA EDUCAÇÃO", "SECRETARIA DE EDUCAÇÃO
// MÉDIA E TECNOLÓGICA", the institution's name in capitals and "GERÊNCIA DE
// DESENVOLVIMENTO DE RECURSOS HUMANOS", centred, with "Data:", the print date
// and the page number at the top right. Sets the page (A4, `o`) and the page
// header; returns the header's bottom.
double cabecalhoFixo(report::Report &r, QPageLayout::Orientation o);

} // namespace rh::lotacoes
