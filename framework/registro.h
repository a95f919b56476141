#pragma once

namespace rh {

// Registers every window of the form framework that the main menu opens by name.
void registraJanelasFramework();

} // namespace rh
