#pragma once
// What every benchmark program needs: its peak memory and the server the PG*
// variables name (as scripts/bench sets them).
#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QString>

namespace rh::bench {

// A memory figure of this process from /proc/self/status ("VmHWM:", "VmRSS:"), in
// KiB; -1 when unknown.
inline long statusKb(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray chave(campo);
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(chave))
            return l.mid(chave.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Peak resident memory of this process so far (VmHWM), in KiB; -1 when unknown.
inline long picoKb() { return statusKb("VmHWM:"); }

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
