#pragma once
#include <QList>
#include <QStringList>

namespace rhtest {
// RFC 4180 reader: quoted fields may hold separators, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QString &text, QChar sep);
} // namespace rhtest
