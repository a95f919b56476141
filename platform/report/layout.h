#pragma once
#include "platform/report/report.h"

namespace rh::report {

// The layout engine behind Report::render().
RenderedDocument layoutReport(const Report &report, RowSource &rows);
// The same, handing each finished page to `sink` instead of keeping it (the
// returned document's pages are left empty).
RenderedDocument layoutReport(const Report &report, RowSource &rows, const PageSink &sink);

} // namespace rh::report
