#pragma once
// Captions of the columns the program's lists read, for the fields a window left
// without a title of its own: the export shows and writes these instead of raw
// column names ("Admissão no Serviço Público Federal", not DTADM_SERVPUBL_FED).
#include <QString>

namespace rh {

// The caption of a column by its name (any case); a name the table does not know
// becomes words ("NOME_LOGRADOURO" → "Nome Logradouro").
QString tituloDoCampo(const QString &nome);

} // namespace rh
