#pragma once

namespace rh {

// Registers the organisation windows with Janelas under their class names.
void registraJanelasOrganizacao();

} // namespace rh
