#pragma once
// Captions of the columns the program's lists read, for the fields a window left
// without a title of its own: the export shows and writes these instead of raw
// column names ("Admissão no Serviço Público Federal", not DTADM_SERVPUBL_FED).
#include "data/dataset.h"

#include <QString>

namespace rh {

// The caption of a column by its name (any case); a name the table does not know
// becomes words ("NOME_LOGRADOURO" → "Nome Logradouro").
QString tituloDoCampo(const QString &nome);
// The title a field is exported under: its own, or its column's caption when the
// window gave it none (a data set titles such a field with its bare name).
QString tituloDoCampo(const Field &f);

} // namespace rh
