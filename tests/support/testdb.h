#pragma once
// Each test executable works in a database of its own, cloned from the migrated
// template that scripts/test prepares, and dropped when the executable ends.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace rhtest {

// Name of this executable's database (created on first use).
QString databaseName();
// Opens (once) and returns a connection to this executable's database.
QSqlDatabase database(const QString &connectionName = QStringLiteral("rhtest"));
// Runs a statement that must succeed; fails the current test otherwise.
void exec(const QString &sql, const QSqlDatabase &db = database());
// First column of the first row of a statement.
QVariant scalar(const QString &sql, const QSqlDatabase &db = database());
// The first column of every row of a statement, as text.
QStringList coluna(const QString &sql, const QSqlDatabase &db = database());
// Host, port and user the tests reach the server with.
QString host();
int port();
QString user();
// Path of a file in the source tree.
QString sourcePath(const QString &relative);

using Factory = QObject *(*)();
int registerTest(const char *name, Factory f);

} // namespace rhtest

#define RH_TEST(Class)                                                                                                 \
    static const int rh_registered_##Class =                                                                           \
        rhtest::registerTest(#Class, []() -> QObject * { return new Class; });
