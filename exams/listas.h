#pragma once
// Small pieces shared by the exam windows: the year drop-downs and drop-downs
// that show a list and move its current row.
#include <QString>
#include <QVariant>

class QComboBox;

namespace rh {

class DataSet;

// "<Todos>", then the workstation's year plus one down to 2000; "<Todos>" chosen.
void preencheAnos(QComboBox *cb);
// The year a year drop-down stands for; empty for "<Todos>".
QString anoEscolhido(const QComboBox *cb);

// The drop-down shows `campoTexto` of every row of `lista` (again at every opening)
// and follows its current row; choosing an item moves the list.
void ligaLista(QComboBox *cb, DataSet &lista, const QString &campoTexto);

} // namespace rh

namespace rh {
// Fills a drop-down with `campoTexto` of every row of `lista`, each item holding
// its `campoChave`, and chooses the item whose key is `chave`. The list is not moved.
void preencheChaves(QComboBox *cb, DataSet &lista, const QString &campoChave, const QString &campoTexto,
                    const QVariant &chave);
} // namespace rh
