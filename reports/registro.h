#pragma once

namespace rh {

// Registers the report windows of this folder with Janelas under their class names.
void registraJanelasRelatorios();

} // namespace rh
