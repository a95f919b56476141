#pragma once
// Read-only boxes that show a field of a record set's current row.
#include "data/dataset.h"

#include <QLineEdit>
#include <functional>

namespace rh {

// Shows `texto(ds)` in `w` whenever the current row or one of its values changes.
inline void mostraNoCampo(QLineEdit *w, DataSet &ds, std::function<QString(const DataSet &)> texto)
{
    w->setReadOnly(true);
    auto atualiza = [w, &ds, texto] { w->setText(ds.isOpen() && ds.recNo() >= 0 ? texto(ds) : QString()); };
    QObject::connect(&ds, &DataSet::linhaAtualMudou, w, atualiza);
    QObject::connect(&ds, &DataSet::afterOpen, w, atualiza);
    QObject::connect(&ds, &DataSet::afterCancel, w, atualiza);
    QObject::connect(&ds, &DataSet::afterClose, w, atualiza);
    QObject::connect(&ds, &DataSet::valorMudou, w, atualiza);
    atualiza();
}

inline void mostraNoCampo(QLineEdit *w, DataSet &ds, const QString &campo)
{
    mostraNoCampo(w, ds, [campo](const DataSet &d) { return d.asString(campo); });
}

} // namespace rh
