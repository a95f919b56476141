#pragma once
#include "platform/report/report.h"

namespace rh::report {

// The layout engine behind Report::render().
RenderedDocument layoutReport(const Report &report, RowSource &rows);

} // namespace rh::report
