#pragma once

namespace rh {

// Registers the windows of the periodic medical exams that the main menu opens by name.
void registraJanelasExames();

} // namespace rh
