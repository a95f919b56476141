#pragma once
// The pensioner's record sheet ("FICHA CADASTRAL" of RECH_PENSIONISTAS): A4
// landscape, the campus heading, then eight rows of boxes, each label above its
// value.
#include "platform/report/rendered.h"

#include <QVariantMap>
#include <optional>

namespace rh {

class Conexao;

// The sheet's row of one pensioner (column names in capitals), with the
// marital-status text, the instituter's name and the plan's name; nothing when
// the pensioner does not exist. Throws DbError when the database refuses the read.
std::optional<QVariantMap> linhaFichaPensionista(Conexao &con, const QVariant &codPensionista);

report::RenderedDocument renderizaFichaPensionista(const QVariantMap &linha);

} // namespace rh
