#pragma once
// Printed lists of the organisation queries: the heads list ("RELAÇÃO DE CHEFIAS")
// and the list of servants holding a function, grouped by campus. Plain builders,
// so tests lay them out over rows of their own.
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace rh::organizacao {

// A4 landscape: the campus heading, "RELAÇÃO DE CHEFIAS", one line per head term. The
// columns are sized from what `medir` holds (the rows to be printed; null: typical texts):
// the short columns get what their longest value needs, the names and functions share the
// rest and wrap in it. One font size throughout, every line's texts on one top line.
report::Report relatorioChefias(report::RowSource *medir = nullptr);

// A4 portrait, a page per campus (UNIDADEESCOLAR). With `hierarquia` the outline
// (NIVEL) is printed in a first narrow column.
report::Report relatorioServidoresFuncoes(bool hierarquia);

} // namespace rh::organizacao
