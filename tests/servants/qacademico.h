#pragma once
// The academic system's stand-in database of the tests: a clone of the template that
// scripts/test prepares (RHDESK_TEST_QACAD_TEMPLATE), and the settings and secrets file
// that point the program's academic connection at it through either driver.
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace srvtest {

inline QString &nomeBancoAcademico()
{
    static QString nome;
    return nome;
}

inline void apagaBancoAcademico()
{
    if (nomeBancoAcademico().isEmpty())
        return;
    QSqlDatabase::database(QStringLiteral("qacad_obs"), false).close();
    QSqlQuery q(rhtest::database());
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nomeBancoAcademico()));
}

// Creates (once) this executable's academic database; empty when the test environment
// has none.
inline QString bancoAcademico()
{
    if (!nomeBancoAcademico().isEmpty())
        return nomeBancoAcademico();
    const QString modelo = qEnvironmentVariable("RHDESK_TEST_QACAD_TEMPLATE");
    if (modelo.isEmpty())
        return {};
    const QString nome = QStringLiteral("t_qacad_%1").arg(QCoreApplication::applicationPid());
    QSqlQuery q(rhtest::database());
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(nome, modelo)))
        qFatal("cannot clone the academic database: %s", qPrintable(q.lastError().text()));
    nomeBancoAcademico() = nome;
    qAddPostRoutine(apagaBancoAcademico);
    return nome;
}

// A connection of the test itself to the academic database (to look at what was written).
inline QSqlDatabase observadorAcademico()
{
    const QString nome = QStringLiteral("qacad_obs");
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase db = QSqlDatabase::database(nome);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    db.setHostName(rhtest::host());
    db.setPort(rhtest::port());
    db.setUserName(rhtest::user());
    db.setDatabaseName(bancoAcademico());
    if (!db.open())
        qFatal("cannot open the academic database: %s", qPrintable(db.lastError().text()));
    QSqlQuery(db).exec(QStringLiteral("SET TIME ZONE 'America/Sao_Paulo'"));
    return db;
}

// Closes the program's academic connections, so the next use opens one with the settings
// of that moment.
inline void fechaAcademico()
{
    for (const QString &nome : QSqlDatabase::connectionNames()) {
        if (!nome.startsWith(QLatin1String("rhdesk_qacad_")))
            continue;
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
}

// The ODBC connection string of the academic database through psqlODBC.
inline QString fonteOdbc()
{
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3")
        .arg(rhtest::host())
        .arg(rhtest::port())
        .arg(bancoAcademico());
}

// Points the academic connection at the test database through `driver` ("QPSQL" or
// "QODBC") and writes a secrets file (mode 0600) with the academic default password.
struct ConfiguracaoAcademica
{
    QTemporaryDir pasta;
    QString senhaPadrao;

    void aplica(const QString &driver, const QString &senha)
    {
        senhaPadrao = senha;
        rh::Settings::setValue(QStringLiteral("QACAD_DRIVER"), driver);
        rh::Settings::setValue(QStringLiteral("QACAD_USER"), rhtest::user());
        rh::Settings::setValue(QStringLiteral("QACAD_DATA_SOURCE"),
                               driver == QLatin1String("QODBC")
                                   ? fonteOdbc()
                                   : QStringLiteral("%1:%2/%3").arg(rhtest::host()).arg(rhtest::port()).arg(
                                         bancoAcademico()));
        const QString caminho = pasta.filePath(QStringLiteral("segredos.ini"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("QACAD_PASSWORD=\nQACAD_DEFAULT_PASSWORD=" + senha.toUtf8() + "\n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        rh::Settings::setValue(QStringLiteral("SECRETS_FILE"), caminho);
    }
};

} // namespace srvtest
