#pragma once
// The fields of a statement's result: its columns (type, size, scale, origin table)
// with what the window declared of them, then the declared fields the statement does
// not have (index -1). Opening a data set and streaming a window's rows both use it,
// so the two see the same fields.
#include "data/dataset.h"
#include "platform/pg/pg.h"

#include <QList>

namespace rh {

QList<Field> camposDasColunas(const QList<pg::Coluna> &colunas, const QList<Field> &declarados);

} // namespace rh
