/*
 * Gives a test executable its own PostgreSQL database, helpers to query it, and a registry of test
 * classes to run through QTest. The first databaseName() call clones the template over an
 * administrative connection and schedules the drop; database() goes through it, so opening a
 * connection is enough to create the clone. The application object must exist by then, because the
 * name comes from the executable's path and the drop runs when that object is destroyed.
 */
#include "support/testdb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace rhtest {

namespace {

QString env(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QSqlDatabase adminConnection()
{
    const QString name = QStringLiteral("rhtest_admin");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    // Connects to "postgres" because the server refuses to drop the database a session is using.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setDatabaseName(QStringLiteral("postgres"));
    if (!db.open())
        qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
    return db;
}

// Set once cloning starts; it stops a second clone and makes dropDatabase() do nothing when no
// database was requested.
bool g_created = false;

void dropDatabase()
{
    if (!g_created)
        return;
    for (const QString &c : QSqlDatabase::connectionNames()) {
        // Passing false fetches the connection without reopening it if it is closed.
        if (c != QStringLiteral("rhtest_admin"))
            QSqlDatabase::database(c, false).close();
    }
    QSqlQuery q(adminConnection());
    // FORCE ends sessions that are still attached, which would otherwise make the drop fail.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName()));
}

} // namespace

QString host() { return env("RHDESK_TEST_PGHOST", QStringLiteral("/tmp")); }
int port() { return env("RHDESK_TEST_PGPORT", QStringLiteral("5432")).toInt(); }
QString user() { return env("RHDESK_TEST_PGUSER", QStringLiteral("postgres")); }

QString databaseName()
{
    // For example, "Test-Db" with process id 4321 gives t_test_db_4321. The name goes unquoted
    // into SQL, where a hyphen is a syntax error and capitals fold to lower case; the process id
    // keeps parallel runs apart.
    static const QString name = [] {
        QString exe = QFileInfo(QCoreApplication::applicationFilePath()).baseName().toLower();
        exe.replace(QLatin1Char('-'), QLatin1Char('_'));
        return QStringLiteral("t_%1_%2").arg(exe).arg(QCoreApplication::applicationPid());
    }();
    if (!g_created) {
        g_created = true;
        QSqlQuery q(adminConnection());
        const QString tpl = env("RHDESK_TEST_TEMPLATE", QStringLiteral("rhdesk_template"));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, tpl)))
            qFatal("cannot clone the test database: %s", qPrintable(q.lastError().text()));
        qAddPostRoutine(dropDatabase);
    }
    return name;
}

QSqlDatabase database(const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName);
        if (db.isOpen())
            return db;
    }
    // Also reached when the named connection exists but is closed; addDatabase() then replaces it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setDatabaseName(databaseName());
    if (!db.open())
        qFatal("cannot open the test database: %s", qPrintable(db.lastError().text()));
    // The time zone belongs to the session, so each newly opened connection has to set it.
    QSqlQuery(db).exec(QStringLiteral("SET TIME ZONE 'America/Sao_Paulo'"));
    return db;
}

void exec(const QString &sql, const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        QFAIL(qPrintable(QStringLiteral("%1\n-> %2").arg(sql, q.lastError().databaseText())));
}

QVariant scalar(const QString &sql, const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // A statement that returns no row is treated like an error: a warning and an invalid QVariant.
    if (!q.exec(sql) || !q.next()) {
        qWarning("scalar failed: %s -> %s", qPrintable(sql), qPrintable(q.lastError().databaseText()));
        return {};
    }
    return q.value(0);
}

QStringList coluna(const QString &sql, const QSqlDatabase &db)
{
    QSqlQuery q(db);
    QStringList r;
    if (!q.exec(sql)) {
        qWarning("coluna failed: %s -> %s", qPrintable(sql), qPrintable(q.lastError().databaseText()));
        return r;
    }
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QString sourcePath(const QString &relative)
{
    return env("RHDESK_SOURCE_DIR", QStringLiteral(".")) + QLatin1Char('/') + relative;
}

namespace {
struct Entry
{
    const char *name;
    Factory factory;
};
QList<Entry> &registry()
{
    // Built on first call, so it is ready for RH_TEST initialisers whatever order the source files
    // initialise in.
    static QList<Entry> r;
    return r;
}
} // namespace

int registerTest(const char *name, Factory f)
{
    registry().append({name, f});
    return registry().size();
}

int runAll(int argc, char **argv)
{
    // "-only ClassName" runs one class; remaining arguments go to QTest.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString only;
    const int at = args.indexOf(QStringLiteral("-only"));
    // Index 0 is the program name. With "t -only Foo -v2", only becomes "Foo" and QTest receives
    // "t -v2".
    if (at > 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    int failures = 0;
    for (const Entry &e : registry()) {
        if (!only.isEmpty() && only != QLatin1String(e.name))
            continue;
        QObject *t = e.factory();
        failures += QTest::qExec(t, args);
        delete t;
    }
    return failures;
}

} // namespace rhtest
