#pragma once

namespace rh {

// Registers the windows of the servant records that the main menu opens by name.
void registraJanelasServidores();

} // namespace rh
