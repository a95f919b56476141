#pragma once
// Previews a rendered report through the Dialogos service: the real dialogs
// show it maximised at 100 % zoom, from where the user may print; the scripted
// double of the tests records the RenderedDocument instead.
#include "platform/report/rendered.h"

#include <QString>

class QWidget;

namespace rh {

void visualizaRelatorio(const report::RenderedDocument &doc, const QString &titulo, QWidget *pai = nullptr);

} // namespace rh
