#pragma once

namespace rh {

// Registers the activity windows with Janelas under their class names.
void registraJanelasAtividades();

} // namespace rh
