#pragma once
#include <QString>

namespace rh {
// The workstation name: on Windows the first non-empty of the three registry values
// the institution's programs have always read; elsewhere the host name.
QString NomeMaquina();
} // namespace rh
