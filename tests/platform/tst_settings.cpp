/*
 * Checks how settings and secrets are read from real files. The tests write small INI files into
 * temporary folders, then either load them with load() or name them as the secrets file through
 * setValues(), and compare what value(), intValue() and secret() return. These calls are static,
 * so loaded values are shared by the whole process, and a test must load its own before it reads.
 * Malformed or missing files, and secrets files that others may read, have to end in a
 * SettingsError.
 */
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using rh::Settings;

class TstSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsIniKeysCaseInsensitively()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("rh.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One key is in lower case yet is read through the same constant as the others.
        // HOME_CITY_CODE is left out on purpose, for the check of the defaults.
        f.write("[General]\nDB_HOST=db.example\ndb_port=6543\nHOME_UF=SC\n");
        f.close();
        Settings::load(p);
        QCOMPARE(Settings::value(rh::chave::DB_HOST), QStringLiteral("db.example"));
        // The 0 is the fallback, so getting 6543 proves that the key was found and read as a
        // number.
        QCOMPARE(Settings::intValue(rh::chave::DB_PORT, 0), 6543);
        QCOMPARE(Settings::value(rh::chave::HOME_UF), QStringLiteral("SC"));
        // Missing keys fall back to their documented defaults.
        QCOMPARE(Settings::value(rh::chave::HOME_CITY_CODE), QStringLiteral("5600"));
    }

    // Values are the whole rest of their line, read through the real file: a "," is no
    // list separator and a ";" no comment inside a value.
    void valuesReadWhole_data()
    {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("list of addresses") << QByteArray("WELCOME_MAIL_BCC=a@x.org, b@y.org") << QStringLiteral("WELCOME_MAIL_BCC")
                                           << QStringLiteral("a@x.org, b@y.org");
        // Only the first "=" separates key from value. A reader that took ";" for a comment would
        // return just "Driver=FreeTDS".
        QTest::newRow("ODBC connection string")
            << QByteArray("QACAD_DATA_SOURCE=Driver=FreeTDS;Server=10.0.0.5;Port=1433;Database=SISTEMA_ACADEMICO")
            << QStringLiteral("QACAD_DATA_SOURCE")
            << QStringLiteral("Driver=FreeTDS;Server=10.0.0.5;Port=1433;Database=SISTEMA_ACADEMICO");
        QTest::newRow("semicolon and comma") << QByteArray("SMTP_SENDER=abc;def,ghi") << QStringLiteral("SMTP_SENDER")
                                             << QStringLiteral("abc;def,ghi");
        // Quotes are ordinary characters here: they stay in the value and are not stripped as a
        // wrapper around it.
        QTest::newRow("equals sign and quotes") << QByteArray("DECL_SIGNATARIO=\"Ana\" = chefe; RH")
                                                << QStringLiteral("DECL_SIGNATARIO")
                                                << QStringLiteral("\"Ana\" = chefe; RH");
        // The CR joins the LF written after the line, as in a file saved on Windows. It must not
        // end up in the value.
        QTest::newRow("accents, CR LF") << QByteArray("DECL_CIDADE=São José dos Pinhais\r")
                                        << QStringLiteral("DECL_CIDADE") << QStringLiteral("São José dos Pinhais");
        QTest::newRow("blanks around") << QByteArray("  HOME_UF  =  SC  ") << QStringLiteral("HOME_UF")
                                       << QStringLiteral("SC");
    }
    void valuesReadWhole()
    {
        QFETCH(QByteArray, linha);
        QFETCH(QString, chave);
        QFETCH(QString, esperado);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("rh.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The line under test stands between comments and another key, to show that it does not
        // disturb its neighbours. HOME_UF appears again in [Outra], where it must not replace the
        // value from [General].
        f.write("; a comment line\n# another\n[General]\n" + linha + "\nDB_HOST=db.example\n[Outra]\nHOME_UF=XX\n");
        f.close();
        Settings::load(p);
        QCOMPARE(Settings::value(chave.toLatin1().constData()), esperado);
        QCOMPARE(Settings::value(rh::chave::DB_HOST), QStringLiteral("db.example"));
        // Keys outside [General] carry their section's name in front, in upper case whatever the
        // file's spelling.
        QCOMPARE(Settings::value("OUTRA/HOME_UF"), QStringLiteral("XX"));
    }

    // The secrets file follows the same rule: a password holding ";" or "," is whole.
    void secretReadWhole()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("secrets.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // There is no section line here, and the keys are still found by their plain names. A "#"
        // starts a comment only at the beginning of a line, not at the beginning of a value.
        f.write("SMTP_PASSWORD=abc;def, ghi\nQACAD_PASSWORD=#x;y\n");
        f.close();
        // Without this the file could keep read rights for group or others, and secret() would
        // refuse it before reading a value.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        Settings::setValues({{QStringLiteral("SECRETS_FILE"), p}}, QStringLiteral("x.ini"));
        QCOMPARE(Settings::secret(rh::chave::SMTP_PASSWORD), QStringLiteral("abc;def, ghi"));
        QCOMPARE(Settings::secret(rh::chave::QACAD_PASSWORD), QStringLiteral("#x;y"));
    }

    void malformedLineRefused()
    {
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("rh.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second line has no "=". The whole load fails, although the line before it is valid.
        f.write("DB_HOST=db.example\nthis line has no key\n");
        f.close();
        QVERIFY_THROWS_EXCEPTION(rh::SettingsError, Settings::load(p));
    }

    void missingFileNamesTheFile()
    {
        try {
            Settings::load(QStringLiteral("/nonexistent/rh.ini"));
            QFAIL("no error");
        } catch (const rh::SettingsError &e) {
            QVERIFY(e.message().contains(QStringLiteral("/nonexistent/rh.ini")));
        }
    }

    void secretsFileRefusedUnlessOwnerOnly_data()
    {
        // The modes are octal Unix permissions. The accepted ones give nothing to group or others;
        // in 0640 the 4 in the middle lets the group read, and in 0604 the last one lets everybody
        // else.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0400") << 0400 << true;
        QTest::newRow("0640") << 0640 << false;
        QTest::newRow("0604") << 0604 << false;
        QTest::newRow("0666") << 0666 << false;
    }
    void secretsFileRefusedUnlessOwnerOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("permission bits; Windows reads the file's access list (TstAcessoWin)");
#endif
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("secrets.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SMTP_PASSWORD=s3cret\n");
        f.close();
        QFile::Permissions perms;
        // Qt's permission flags have other values than the octal bits, so each bit is translated
        // by itself. For example, 0640 sets ReadOwner, WriteOwner and ReadGroup.
        if (mode & 0400) perms |= QFile::ReadOwner;
        if (mode & 0200) perms |= QFile::WriteOwner;
        if (mode & 0040) perms |= QFile::ReadGroup;
        if (mode & 0004) perms |= QFile::ReadOther;
        if (mode & 0002) perms |= QFile::WriteOther;
        if (mode & 0020) perms |= QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(p, perms));
        Settings::setValues({{QStringLiteral("SECRETS_FILE"), p}}, QStringLiteral("x.ini"));
        try {
            const QString v = Settings::secret(rh::chave::SMTP_PASSWORD);
            // Reaching this line means that secret() returned a value, which is right only in the
            // accepted rows. The refused rows must arrive in the catch below instead.
            QVERIFY(accepted);
            QCOMPARE(v, QStringLiteral("s3cret"));
        } catch (const rh::SettingsError &e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            // The user needs the path to correct the file's permissions, but the message must not
            // reveal what the file holds.
            QVERIFY(e.message().contains(p));
            QVERIFY(!e.message().contains(QStringLiteral("s3cret")));
        }
    }
};
RH_TEST(TstSettings)
#include "tst_settings.moc"
