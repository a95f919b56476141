// Windows only: the secrets file's owner-only check reads the file's access list, and the
// workstation name comes from the registry.
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <sddl.h>

namespace {

// Reads the SID of the account running the process from its access token and returns it as text,
// in the form "S-1-5-...". A failure at any step gives an empty string, so callers must check for
// that before putting the result into an SDDL text.
QString sidDoUsuario()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // TOKEN_USER holds a pointer to a SID that is stored in this same buffer, so the buffer must
    // stay alive until the conversion to text. A SID takes at most 68 bytes, so 512 leaves ample
    // room.
    char buf[512];
    DWORD n = sizeof buf;
    QString out;
    if (GetTokenInformation(token, TokenUser, buf, n, &n)) {
        wchar_t *s = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buf)->User.Sid, &s)) {
            out = QString::fromWCharArray(s);
            LocalFree(s);
        }
    }
    CloseHandle(token);
    return out;
}

// Replaces the file's access list (inherited entries dropped) by the SDDL text's.
bool aplicaAcl(const QString &path, const QString &sddl)
{
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The cast works because QString keeps zero-terminated UTF-16, the same form as wchar_t on
    // Windows. The descriptor returned is allocated by the system and has to go back through
    // LocalFree.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<LPCWSTR>(sddl.utf16()), SDDL_REVISION_1,
                                                              &sd, nullptr))
        return false;
    const std::wstring w = path.toStdWString();
    // Only the access list is written; the owner stays as it was. The "P" in "D:P" marks the list
    // as protected, which keeps the folder's entries from being inherited.
    const bool ok = SetFileSecurityW(w.c_str(), DACL_SECURITY_INFORMATION, sd);
    LocalFree(sd);
    return ok;
}

// The file's access list as SDDL text, read back from the system.
QString aclLida(const QString &path)
{
    const std::wstring w = path.toStdWString();
    DWORD n = 0;
    // Called with no buffer, this is expected to fail; its use is to store the needed size in n.
    // If n is still 0, nothing could be read and the result is an empty string.
    GetFileSecurityW(w.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &n);
    if (n == 0)
        return {};
    QByteArray buf(int(n), Qt::Uninitialized);
    if (!GetFileSecurityW(w.c_str(), DACL_SECURITY_INFORMATION, buf.data(), n, &n))
        return {};
    wchar_t *s = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(buf.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &s, nullptr))
        return {};
    const QString out = QString::fromWCharArray(s);
    LocalFree(s);
    return out;
}

} // namespace

class TstAcessoWin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row is an access list in SDDL. "A" allows and "D" denies; FA is all file rights, FR is
    // read and GA is generic all. WD is everyone, BU the users group, AU authenticated users, SY
    // the system and BA the administrators.
    void secretsFileByAccessList_data()
    {
        QTest::addColumn<QString>("acl"); // %U: the user running the test
        QTest::addColumn<bool>("accepted");
        QTest::newRow("owner only") << QStringLiteral("D:P(A;;FA;;;%U)") << true;
        QTest::newRow("owner, system, administrators")
            << QStringLiteral("D:P(A;;FA;;;%U)(A;;FA;;;SY)(A;;FA;;;BA)") << true;
        QTest::newRow("everyone may only wait on it") << QStringLiteral("D:P(A;;FA;;;%U)(A;;0x100000;;;WD)") << true;
        QTest::newRow("everyone denied") << QStringLiteral("D:P(D;;FA;;;WD)(A;;FA;;;%U)") << true;
        QTest::newRow("everyone reads") << QStringLiteral("D:P(A;;FA;;;%U)(A;;FR;;;WD)") << false;
        QTest::newRow("users read") << QStringLiteral("D:P(A;;FA;;;%U)(A;;FR;;;BU)") << false;
        QTest::newRow("authenticated users read") << QStringLiteral("D:P(A;;FA;;;%U)(A;;FR;;;AU)") << false;
        QTest::newRow("users all rights") << QStringLiteral("D:P(A;;FA;;;%U)(A;;GA;;;BU)") << false;
        // A file with no access list at all grants everyone full access, so it has to be refused
        // just like an open one.
        QTest::newRow("no access list") << QStringLiteral("D:NO_ACCESS_CONTROL") << false;
    }
    void secretsFileByAccessList()
    {
        QFETCH(QString, acl);
        QFETCH(bool, accepted);
        const QString eu = sidDoUsuario();
        QVERIFY(!eu.isEmpty());
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("secrets.ini"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SMTP_PASSWORD=s3cret\n");
        f.close();
        const QString pedida = QString(acl).replace(QStringLiteral("%U"), eu);
        QVERIFY(aplicaAcl(p, pedida));
        // A file system that does not keep what was set (Wine on a folder without extended
        // attributes keeps only the owner's and everyone's rights) cannot show the check.
        const QString lida = aclLida(p);
        // Compares only the end of an entry, the account, because the system may spell the rights
        // differently when it reads the list back.
        for (const QString &conta : {QStringLiteral(";;;BU)"), QStringLiteral(";;;AU)")})
            if (pedida.contains(conta) && !lida.contains(conta))
                QSKIP(qPrintable(QStringLiteral("the system kept %1 of %2").arg(lida, pedida)));
        if (pedida.contains(QStringLiteral("NO_ACCESS_CONTROL")) && !lida.contains(QStringLiteral("NO_ACCESS_CONTROL")))
            QSKIP(qPrintable(QStringLiteral("the system kept %1 of %2").arg(lida, pedida)));
        rh::Settings::setValues({{QStringLiteral("SECRETS_FILE"), p}}, QStringLiteral("x.ini"));
        try {
            const QString v = rh::Settings::secret(rh::chave::SMTP_PASSWORD);
            QVERIFY(accepted);
            QCOMPARE(v, QStringLiteral("s3cret"));
        } catch (const rh::SettingsError &e) {
            QVERIFY2(!accepted, qPrintable(e.message()));
            QVERIFY(e.message().contains(p));
            // This text shows that the refusal came from the access check and not from some other
            // settings error, such as a missing file.
            QVERIFY(e.message().contains(QStringLiteral("somente o seu dono")));
            QVERIFY(!e.message().contains(QStringLiteral("s3cret")));
        }
        // Back to an ordinary list, so the folder can be removed.
        aplicaAcl(p, QStringLiteral("D:P(A;;FA;;;%1)").arg(eu));
    }

    void machineNameFromTheFirstRegistryValue()
    {
        const QString chave = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS MEDIA\\WMSDK\\General");
        QSettings reg(chave, QSettings::NativeFormat);
        // The value belongs to the real user's registry, so it is kept here and put back, or
        // removed if it was not there, before the checks at the end.
        const QVariant antes = reg.value(QStringLiteral("ComputerName"));
        reg.setValue(QStringLiteral("ComputerName"), QStringLiteral("ESTACAO-RH-07"));
        // Writes the change out to the registry, so that NomeMaquina() finds it when it looks the
        // value up by itself.
        reg.sync();
        const QString lido = rh::NomeMaquina();
        reg.setValue(QStringLiteral("ComputerName"), QString());
        reg.sync();
        // An empty first value falls through to the later ones, then to the computer name.
        const QString seguinte = rh::NomeMaquina();
        if (antes.isValid())
            reg.setValue(QStringLiteral("ComputerName"), antes);
        else
            reg.remove(QStringLiteral("ComputerName"));
        // The checks wait until the registry is restored, because a failing QCOMPARE or QVERIFY
        // returns from the method at once.
        QCOMPARE(lido, QStringLiteral("ESTACAO-RH-07"));
        QVERIFY(!seguinte.isEmpty());
        QVERIFY(seguinte != lido);
    }

    void settingsFileUnderAppData()
    {
        // Windows gives the path with backslashes. For example, C:\Users\x\AppData\Roaming becomes
        // C:/Users/x/AppData/Roaming, and the expected folder ends in Roaming/rhdesk.
        const QString appdata = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
        QVERIFY(!appdata.isEmpty());
        QCOMPARE(rh::pastaConfiguracaoUsuario(), appdata + QStringLiteral("/rhdesk"));
    }
};
RH_TEST(TstAcessoWin)
#include "tst_acesso_win.moc"
