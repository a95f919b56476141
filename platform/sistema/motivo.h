#pragma once
// Why the system refused a file operation, in Portuguese: Qt's own texts are English (and
// say "Unknown error" for a full disk).
#include <QString>

namespace rh {

// The reason for an error number (errno), or empty when it is none of the common ones.
QString motivoDoErroDoSistema(int erro);

} // namespace rh
