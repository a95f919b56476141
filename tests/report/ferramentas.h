#pragma once
// Running the PDF tools (poppler-utils) the output tests read files back with.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace rhtest {

// Standard output of `program args`, or empty when it did not finish in a minute.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace rhtest
