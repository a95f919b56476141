#pragma once
// What every benchmark program needs: its peak memory and the server the PG*
// variables name (as scripts/bench sets them).
#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QString>

namespace rh::bench {

// Peak resident memory of this process so far (VmHWM), in KiB; -1 when unknown.
inline long picoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline QString ambiente(const char *nome, const char *padrao)
{
    const QString v = qEnvironmentVariable(nome);
    return v.isEmpty() ? QString::fromUtf8(padrao) : v;
}

// A PostgreSQL connection named `nome` to the server and database of PGHOST,
// PGPORT, PGUSER and PGDATABASE, not opened yet.
inline QSqlDatabase bancoDoAmbiente(const QString &nome)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    db.setHostName(ambiente("PGHOST", "localhost"));
    db.setPort(ambiente("PGPORT", "5432").toInt());
    db.setUserName(ambiente("PGUSER", "postgres"));
    db.setDatabaseName(ambiente("PGDATABASE", "postgres"));
    return db;
}

} // namespace rh::bench
