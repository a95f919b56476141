// Per-user settings, the configuration window and the notification-area menu.
#include "cenario.h"
#include "mensagensroteiro.h"

#include "launcher/aplicacao.h"
#include "launcher/configuracao.h"
#include "launcher/frmconfiguracao.h"
#include "launcher/frmprincipal.h"
#include "launcher/janelas.h"
#include "support/testdb.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// Opens the settings store straight through QSettings, without ConfigLauncher, so a test can plant
// what the launcher will read or check what it wrote. The organisation is "Kelvo" and nome is the
// application name, such as "modlauncher". The store comes back in a unique_ptr because a
// QSettings cannot be copied; destroying it writes any pending change.
std::unique_ptr<QSettings> lojaDoUsuario(const QString &nome)
{
    auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kelvo"), nome);
    // With fallbacks on, a key missing from the application's own settings would also be searched
    // in the organisation-wide and system-wide ones, and a check that a value is absent could see
    // a value from there.
    s->setFallbacksEnabled(false);
    return s;
}

} // namespace

// Qt Test runs each private slot as one test; a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. Tests that touch files or settings build a
// Cenario of their own, so no stored value passes from one to the next.
class TstConfiguracao : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix how the key is derived: the last part of the path, less a final .exe in either
    // case, goes between fixed text. "C:/RH/RHPESSOAL.EXE" gives RHPESSOAL with its capitals kept.
    void chaveVemDoNomeDoLauncher_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("chave");
        QTest::newRow("windows") << QStringLiteral("C:/Programas/RH/modlauncher.exe")
                                 << QStringLiteral("Software\\Kelvo\\modlauncher\\1.0.0.0\\Config");
        QTest::newRow("maiúsculas") << QStringLiteral("C:/RH/RHPESSOAL.EXE")
                                    << QStringLiteral("Software\\Kelvo\\RHPESSOAL\\1.0.0.0\\Config");
        QTest::newRow("sem .exe") << QStringLiteral("/opt/rh/modlauncher")
                                  << QStringLiteral("Software\\Kelvo\\modlauncher\\1.0.0.0\\Config");
        // Only .exe is cut off. Cutting at the last dot would turn "rh.launcher" into "rh" and
        // fail this row.
        QTest::newRow("ponto no nome") << QStringLiteral("/opt/rh/rh.launcher")
                                       << QStringLiteral("Software\\Kelvo\\rh.launcher\\1.0.0.0\\Config");
    }
    void chaveVemDoNomeDoLauncher()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, chave);
        // Nothing is created at these paths, so the key must follow from the text of the path
        // alone.
        QCOMPARE(modl::ConfigLauncher(launcher).chave(), chave);
    }

    void valoresAusentesLeemVazios()
    {
        Cenario c;
        // Nothing has been stored at this point: a missing path has to read as an empty string,
        // and a missing confirmation as false.
        const modl::ConfigLauncher config(c.launcher());
        QCOMPARE(config.novo(), QString());
        QCOMPARE(config.atual(), QString());
        QCOMPARE(config.confirmacao(), false);
    }

    void gravaNaChaveDoUsuarioDesteLauncher()
    {
        Cenario c;
        // Written through ConfigLauncher but read back through a separate QSettings, so the test
        // fixes the names and layout of the stored keys and not just a round trip.
        QVERIFY(modl::ConfigLauncher(c.launcher()).gravar(QStringLiteral("/r/novo.mdl.exe"), QStringLiteral("/l/atual.mdl.exe")));
        const auto loja = lojaDoUsuario(QStringLiteral("modlauncher"));
        QSettings &s = *loja;
        QCOMPARE(s.value(QStringLiteral("1.0.0.0/Config/New")).toString(), QStringLiteral("/r/novo.mdl.exe"));
        QCOMPARE(s.value(QStringLiteral("1.0.0.0/Config/Old")).toString(), QStringLiteral("/l/atual.mdl.exe"));
        // A missing value also converts to false, so the comparison on the next line proves that
        // false was stored only together with this check.
        QVERIFY(s.contains(QStringLiteral("1.0.0.0/Config/Confirm")));
        QCOMPARE(s.value(QStringLiteral("1.0.0.0/Config/Confirm")).toBool(), false);
        // A launcher with another name has its own key.
        QCOMPARE(modl::ConfigLauncher(c.caminho(QStringLiteral("launcher/outro.exe"))).novo(), QString());
        // Stored in the temporary per-user folder, never the real one.
        QVERIFY(s.fileName().startsWith(c.caminho(QStringLiteral("config"))));
    }

    // Whole seconds are taken as given, with or without spaces around the equals sign. A zero, a
    // fraction or a number that is too large falls back to 60 instead of being rounded or clamped.
    void prazoDaInstalacao_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("segundos");
        QTest::newRow("padrão: 60 s") << QByteArray() << 60;
        QTest::newRow("curto") << QByteArray("MODULE_TIMEOUT_SECONDS=1\n") << 1;
        QTest::newRow("longo") << QByteArray("MODULE_TIMEOUT_SECONDS = 600\n") << 600;
        QTest::newRow("zero usa o padrão") << QByteArray("MODULE_TIMEOUT_SECONDS=0\n") << 60;
        QTest::newRow("fração usa o padrão") << QByteArray("MODULE_TIMEOUT_SECONDS=1.5\n") << 60;
        // A day has 86400 seconds, so this is one second too many; the result is the default, not
        // the one-day limit.
        QTest::newRow("mais de um dia usa o padrão") << QByteArray("MODULE_TIMEOUT_SECONDS=86401\n") << 60;
    }
    void prazoDaInstalacao()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, segundos);
        Cenario c;
        // An empty row leaves the installation file out altogether, which is a different case from
        // a file with no content.
        if (!ini.isEmpty())
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")), ini));
        // The table counts seconds and the setting is compared in milliseconds: 600 becomes 600000
        // ms.
        QCOMPARE(modl::lerInstalacao(c.launcher()).prazoSemProgresso, std::chrono::milliseconds(segundos * 1000));
    }

    // A relative path is resolved against the launcher's own folder, not the current directory:
    // "chaves/inst.pub" becomes launcher/chaves/inst.pub. A missing or empty value gives
    // modulos.pub beside the launcher.
    void chavePublicaDaInstalacao_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no installation file
        QTest::addColumn<QString>("esperado"); // relative to the temporary folder, or absolute
        QTest::newRow("padrão ao lado do launcher") << QByteArray() << QStringLiteral("launcher/modulos.pub");
        QTest::newRow("ini sem a chave") << QByteArray("[General]\nOUTRA=1\n") << QStringLiteral("launcher/modulos.pub");
        QTest::newRow("caminho relativo") << QByteArray("MODULE_PUBLIC_KEY=chaves/inst.pub\n")
                                          << QStringLiteral("launcher/chaves/inst.pub");
        QTest::newRow("caminho absoluto") << QByteArray("MODULE_PUBLIC_KEY=/etc/rh/modulos.pub\n")
                                          << QStringLiteral("/etc/rh/modulos.pub");
        // Taken literally: a comma is part of the path, never a list separator.
        QTest::newRow("vírgula no caminho") << QByteArray("MODULE_PUBLIC_KEY=/etc/rh/chaves, 2024/modulos.pub\n")
                                            << QStringLiteral("/etc/rh/chaves, 2024/modulos.pub");
        // The quotes are removed, while the space and the comma between them stay in the path.
        QTest::newRow("entre aspas") << QByteArray("MODULE_PUBLIC_KEY=\"/etc/rh/a b,c.pub\"\n")
                                     << QStringLiteral("/etc/rh/a b,c.pub");
        QTest::newRow("acentos") << QByteArray("MODULE_PUBLIC_KEY=/etc/rh/instalação/módulos.pub\n")
                                 << QStringLiteral("/etc/rh/instalação/módulos.pub");
        // The three mark bytes come right before the key name. If they were kept as part of that
        // name, the key would not be found and the result would be the default path. In the
        // literal, \xBF ends at the M only because M is not a hexadecimal digit.
        QTest::newRow("com marca de ordem de bytes") << QByteArray("\xEF\xBB\xBFMODULE_PUBLIC_KEY=/etc/rh/m.pub\n")
                                                     << QStringLiteral("/etc/rh/m.pub");
        // The carriage return belongs to the line ending; left in the value, it would make a path
        // ending in "m.pub\r".
        QTest::newRow("fim de linha CRLF") << QByteArray("MODULE_PUBLIC_KEY=/etc/rh/m.pub\r\n")
                                           << QStringLiteral("/etc/rh/m.pub");
        QTest::newRow("seção [General]") << QByteArray("; instalação\n[General]\nMODULE_PUBLIC_KEY=chaves/inst.pub\n")
                                         << QStringLiteral("launcher/chaves/inst.pub");
        // The key counts at the top of the file or under [General]; under another section name it
        // is as good as missing.
        QTest::newRow("em outra seção não vale") << QByteArray("[Outra]\nMODULE_PUBLIC_KEY=/x.pub\n")
                                                 << QStringLiteral("launcher/modulos.pub");
        QTest::newRow("vazio usa o padrão") << QByteArray("MODULE_PUBLIC_KEY=\n") << QStringLiteral("launcher/modulos.pub");
    }
    void chavePublicaDaInstalacao()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, esperado);
        Cenario c;
        if (!ini.isEmpty())
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")), ini));
        // A per-user value of the same name is never consulted.
        lojaDoUsuario(QStringLiteral("modlauncher"))->setValue(QStringLiteral("MODULE_PUBLIC_KEY"), QStringLiteral("/tmp/x.pub"));
        // The temporary QSettings above is destroyed at the end of its statement, which writes its
        // value out, so the per-user value is already in place when the path is looked up here.
        const QString r = modl::caminhoChavePublica(c.launcher());
        // Expected values that start with a slash are compared as they stand. The others get the
        // scenario's temporary folder in front, since that is known only at run time.
        QCOMPARE(r, esperado.startsWith(QLatin1Char('/')) ? esperado : c.caminho(esperado));
    }

    void tamanhoMaximoDaInstalacao_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no installation file
        QTest::addColumn<qint64>("esperado");
        // The first factor is made 64 bits wide before multiplying: the product, 2147483648, is
        // one more than a 32-bit int can hold.
        const qint64 padrao = qint64(2) * 1024 * 1024 * 1024;
        QTest::newRow("padrão: 2 GiB") << QByteArray() << padrao;
        QTest::newRow("menor") << QByteArray("MODULE_MAX_BYTES=1000\n") << qint64(1000);
        // 4294967296 is 2 to the 32nd power. Cut to 32 bits it would be 0 and fall back to the
        // default, so this row shows that the full width is kept.
        QTest::newRow("maior") << QByteArray("MODULE_MAX_BYTES = 4294967296\n") << qint64(4294967296);
        QTest::newRow("zero usa o padrão") << QByteArray("MODULE_MAX_BYTES=0\n") << padrao;
        // The whole value has to be a number: "1G" is read neither as 1 nor as a gibibyte.
        QTest::newRow("com unidade usa o padrão") << QByteArray("MODULE_MAX_BYTES=1G\n") << padrao;
        QTest::newRow("negativo usa o padrão") << QByteArray("MODULE_MAX_BYTES=-5\n") << padrao;
        // QSettings takes an unquoted comma as a list separator; such a value must give the
        // default, not its first number.
        QTest::newRow("lista usa o padrão") << QByteArray("MODULE_MAX_BYTES=1,5\n") << padrao;
    }
    void tamanhoMaximoDaInstalacao()
    {
        QFETCH(QByteArray, ini);
        QFETCH(qint64, esperado);
        Cenario c;
        if (!ini.isEmpty())
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")), ini));
        QCOMPARE(modl::lerInstalacao(c.launcher()).tamanhoMaximoModulo, esperado);
    }

    // An installation file that is a named pipe is not waited on.
    void iniQueNaoEhArquivoComumEhIgnorado()
    {
        Cenario c;
        const QByteArray ini = QFile::encodeName(c.caminho(QStringLiteral("launcher/modlauncher.ini")));
#ifdef Q_OS_UNIX
        // Opening a pipe for reading waits until someone opens the other end for writing, and
        // nobody does here. Code that simply opened the file would hang in the call below.
        QCOMPARE(::mkfifo(ini.constData(), 0644), 0);
#else
        QSKIP("named pipes in a folder are a Unix file type");
#endif
        const modl::Instalacao i = modl::lerInstalacao(c.launcher());
        // The result has to be the same as with no installation file: the default key path and the
        // default size limit.
        QCOMPARE(i.chavePublica, c.chavePublica());
        QCOMPARE(i.tamanhoMaximoModulo, modl::tamanhoMaximoModuloPadrao);
    }

    // The per-user record of the last release installed: present for this
    // module, absent, or unusable (never read as "nothing recorded").
    void registroDaRelease_data()
    {
        QTest::addColumn<QString>("modulo");  // value of Instalado/Modulo; "-" leaves it out
        QTest::addColumn<QString>("release"); // value of Instalado/Release; "-" leaves it out
        // The state travels as an int, a type test columns accept without any registration; the
        // comparison below casts to match.
        QTest::addColumn<int>("estado");      // ConfigLauncher::RegistroRelease::Estado
        QTest::addColumn<qulonglong>("valor");
        using E = modl::ConfigLauncher::RegistroRelease::Estado;
        // The same name is passed to registroRelease() in the test below. If the two differed, the
        // valid rows would turn into records of another module.
        const QString m = QStringLiteral("sistema.mdl.exe");
        // A dash marks a value that is not written, which leaves the empty string free as a value
        // of its own: "vazia" stores an empty release, "sem a release" stores none.
        const QString nada = QStringLiteral("-");
        // Only when both values are missing does the record count as absent; with just one of them
        // it is invalid, as two rows further down show.
        QTest::newRow("nada registrado") << nada << nada << int(E::Ausente) << 0ull;
        QTest::newRow("release deste módulo") << m << QStringLiteral("5") << int(E::Valido) << 5ull;
        // This is 2 to the 64th power minus 2. The next number up, the largest that 64 unsigned
        // bits can hold, is refused in the next row because adding one to it would wrap to 0.
        QTest::newRow("maior número aceito") << m << QStringLiteral("18446744073709551614") << int(E::Valido)
                                             << 18446744073709551614ull;
        QTest::newRow("a que não teria sucessora") << m << QStringLiteral("18446744073709551615") << int(E::Invalido)
                                                   << 0ull;
        // Twenty nines are more than 64 bits can hold, so the conversion must report failure and
        // not return a wrapped number.
        QTest::newRow("estouro") << m << QStringLiteral("99999999999999999999") << int(E::Invalido) << 0ull;
        QTest::newRow("letras") << m << QStringLiteral("abc") << int(E::Invalido) << 0ull;
        QTest::newRow("negativa") << m << QStringLiteral("-1") << int(E::Invalido) << 0ull;
        QTest::newRow("zero") << m << QStringLiteral("0") << int(E::Invalido) << 0ull;
        QTest::newRow("vazia") << m << QString() << int(E::Invalido) << 0ull;
        QTest::newRow("sem a release") << m << nada << int(E::Invalido) << 0ull;
        QTest::newRow("sem o módulo") << nada << QStringLiteral("5") << int(E::Invalido) << 0ull;
        // The number itself is good, but a release recorded for one module says nothing about
        // another, so the record is unusable for this one.
        QTest::newRow("de outro módulo") << QStringLiteral("outro.mdl.exe") << QStringLiteral("5") << int(E::Invalido)
                                         << 0ull;
    }
    void registroDaRelease()
    {
        QFETCH(QString, modulo);
        QFETCH(QString, release);
        QFETCH(int, estado);
        QFETCH(qulonglong, valor);
        Cenario c;
        {
            // This QSettings lives in a block of its own: leaving the block destroys it and so
            // writes the values out before ConfigLauncher reads them.
            const auto loja = lojaDoUsuario(QStringLiteral("modlauncher"));
            if (modulo != QLatin1String("-"))
                loja->setValue(QStringLiteral("1.0.0.0/Instalado/Modulo"), modulo);
            if (release != QLatin1String("-"))
                loja->setValue(QStringLiteral("1.0.0.0/Instalado/Release"), release);
        }
        const auto r = modl::ConfigLauncher(c.launcher()).registroRelease(QStringLiteral("sistema.mdl.exe"));
        QCOMPARE(int(r.estado), estado);
        // Only a valid record carries a number; in the absent and invalid rows the release must be
        // 0.
        QCOMPARE(r.release, quint64(valor));
        // A reason is given exactly when the record is invalid. An absent record is a normal state
        // and has none.
        QCOMPARE(r.motivo.isEmpty(), estado != int(modl::ConfigLauncher::RegistroRelease::Estado::Invalido));
    }

    void registroGravadoAoLadoDosCaminhos()
    {
        Cenario c;
        const modl::ConfigLauncher config(c.launcher());
        QVERIFY(config.gravarReleaseInstalada(QStringLiteral("sistema.mdl.exe"), 7));
        QCOMPARE(config.registroRelease(QStringLiteral("sistema.mdl.exe")).release, quint64(7));
        const auto loja = lojaDoUsuario(QStringLiteral("modlauncher"));
        // The number is stored as text under Instalado, next to the Config group that holds the
        // paths.
        QCOMPARE(loja->value(QStringLiteral("1.0.0.0/Instalado/Release")).toString(), QStringLiteral("7"));
        // From here on key names are relative to this group, which is why the full name is read
        // before it. An empty list of keys shows that recording a release creates no path values.
        loja->beginGroup(QStringLiteral("1.0.0.0/Config"));
        QCOMPARE(loja->childKeys(), QStringList());
    }

    // A settings file that is a named pipe (or any non-regular file) is never
    // opened: everything reads as empty, nothing is written, nothing waits.
    void lojaQueNaoEhArquivoComumNaoEspera_data()
    {
        QTest::addColumn<QString>("arquivo"); // relative to the settings folder
        QTest::newRow("do launcher") << QStringLiteral("Kelvo/modlauncher.conf");
        // QSettings may also look in the organisation's own file for values the application's file
        // lacks, so a pipe there could block just like one in the launcher's file.
        QTest::newRow("da organização") << QStringLiteral("Kelvo.conf");
    }
    void lojaQueNaoEhArquivoComumNaoEspera()
    {
        QFETCH(QString, arquivo);
        Cenario c;
        // Creating a pipe does not create its parent folders. The first row needs this folder; for
        // the second it does no harm.
        QVERIFY(QDir(c.caminho(QStringLiteral("config"))).mkpath(QStringLiteral("Kelvo")));
        const QString caminho = c.caminho(QStringLiteral("config/") + arquivo);
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(caminho).constData(), 0644), 0);
#else
        QSKIP("named pipes in a folder are a Unix file type (the Windows settings are in the registry)");
#endif
        const modl::ConfigLauncher config(c.launcher());
        QCOMPARE(config.novo(), QString());
        QCOMPARE(config.atual(), QString());
        // The problem text must name the very file at fault; the same text is printed if the check
        // fails.
        QVERIFY2(config.problemaDaLoja().contains(caminho), qPrintable(config.problemaDaLoja()));
        // Paths simply read as empty, but the release record must report itself invalid, so a
        // blocked store cannot pass for a first installation.
        QCOMPARE(int(config.registroRelease(QStringLiteral("sistema.mdl.exe")).estado),
                 int(modl::ConfigLauncher::RegistroRelease::Estado::Invalido));
        // Both kinds of write have to return false, so the caller learns that nothing was saved.
        QVERIFY(!config.gravar(QStringLiteral("/r/a.mdl.exe"), QStringLiteral("/l/a.mdl.exe")));
        QVERIFY(!config.gravarReleaseInstalada(QStringLiteral("a.mdl.exe"), 2));
        // Had a write put an ordinary file in place of the pipe, isFile() would now be true.
        QVERIFY(QFileInfo(caminho).isFile() == false); // still the pipe
    }

    // Paths written by hand: an unquoted comma or semicolon is part of the path.
    void caminhosEscritosAMao_data()
    {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("esperado");
        // Read as a list, this line would split into "/rede/módulos" and "2024/sistema.mdl.exe",
        // and a list of two items converts to an empty string. The parts must come back as one
        // path, with the space after the comma intact.
        QTest::newRow("vírgula sem aspas") << QByteArray("Config\\New=/rede/módulos, 2024/sistema.mdl.exe")
                                           << QStringLiteral("/rede/módulos, 2024/sistema.mdl.exe");
        QTest::newRow("duas vírgulas") << QByteArray("Config\\New=/a,b,c/sistema.mdl.exe")
                                       << QStringLiteral("/a,b,c/sistema.mdl.exe");
        QTest::newRow("entre aspas") << QByteArray("Config\\New=\"/rede/a, b/sistema.mdl.exe\"")
                                     << QStringLiteral("/rede/a, b/sistema.mdl.exe");
        QTest::newRow("simples") << QByteArray("Config\\New=/rede/sistema.mdl.exe")
                                 << QStringLiteral("/rede/sistema.mdl.exe");
    }
    void caminhosEscritosAMao()
    {
        QFETCH(QByteArray, linha);
        QFETCH(QString, esperado);
        Cenario c;
        QVERIFY(QDir(c.caminho(QStringLiteral("config"))).mkpath(QStringLiteral("Kelvo")));
        QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("config/Kelvo/modlauncher.conf")),
                                  "[1.0.0.0]\n" + linha + "\nConfig\\Old=/local/x, y.mdl.exe\n"));
        const modl::ConfigLauncher config(c.launcher());
        QCOMPARE(config.novo(), esperado);
        QCOMPARE(config.atual(), QStringLiteral("/local/x, y.mdl.exe"));
        // A path with a comma is ordinary content and must not be reported as a problem with the
        // store.
        QCOMPARE(config.problemaDaLoja(), QString());
    }

    void janelaLeOsDoisCaminhos()
    {
        Cenario c;
        // Stored before the window is built, because the checks below expect both fields to be
        // filled as soon as it exists.
        c.configurar(QStringLiteral("/r/novo.mdl.exe"), QStringLiteral("/l/atual.mdl.exe"));
        MensagensRoteiro m;
        modl::TfrmConfiguracao frm(m, modl::ConfigLauncher(c.launcher()));
        QCOMPARE(frm.windowTitle(), QStringLiteral("Configuração"));
        QVERIFY(frm.windowFlags() & Qt::WindowCloseButtonHint);
        // The mask joins both flags, so the check fails if either button is present.
        QVERIFY(!(frm.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(frm.edtArquivoNovo->fileName(), QStringLiteral("/r/novo.mdl.exe"));
        QCOMPARE(frm.edtArquivoAtual->fileName(), QStringLiteral("/l/atual.mdl.exe"));
        // Both names came from the settings, so the window can be applied without browsing first.
        QVERIFY(frm.btnAplicar->isEnabled());
        // Names are chosen only through the browse dialog.
        for (auto *edt : frm.findChildren<QLineEdit *>())
            QVERIFY(edt->isReadOnly());
    }

    void aplicarSoComOsDoisNomes_data()
    {
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("atual");
        QTest::newRow("nenhum") << QString() << QString();
        QTest::newRow("só o novo") << QStringLiteral("/r/sistema.mdl.exe") << QString();
        QTest::newRow("só o atual") << QString() << QStringLiteral("/l/sistema.mdl.exe");
        QTest::newRow("os dois") << QStringLiteral("/r/sistema.mdl.exe") << QStringLiteral("/l/sistema.mdl.exe");
    }
    void aplicarSoComOsDoisNomes()
    {
        QFETCH(QString, novo);
        QFETCH(QString, atual);
        Cenario c;
        MensagensRoteiro m;
        modl::TfrmConfiguracao frm(m, modl::ConfigLauncher(c.launcher()));
        // Nothing is stored yet, so both fields start empty and the button starts disabled.
        QVERIFY(!frm.btnAplicar->isEnabled());

        // The scripted file dialog answers from the front of this queue, so the order must match
        // the two procurar() calls below. An empty string plays a cancelled dialog.
        m.arquivos << novo << atual;
        frm.edtArquivoNovo->procurar();
        frm.edtArquivoAtual->procurar();
        const auto dialogos = m.doTipo(QStringLiteral("arquivo"));
        QCOMPARE(dialogos.size(), 2);
        // For a file dialog the recorded text is its filter, and both fields must offer the same
        // one.
        for (const Registro &d : dialogos)
            QCOMPARE(d.texto, QStringLiteral("Arquivos Módulos (*.mdl) (*.mdl.exe)"));
        QCOMPARE(frm.edtArquivoNovo->fileName(), novo);
        QCOMPARE(frm.edtArquivoAtual->fileName(), atual);

        const bool ambos = !novo.isEmpty() && !atual.isEmpty();
        QCOMPARE(frm.btnAplicar->isEnabled(), ambos);
        // A disabled button ignores the click. In the three incomplete rows the checks below
        // therefore show that nothing was stored.
        QTest::mouseClick(frm.btnAplicar, Qt::LeftButton);
        const auto loja = lojaDoUsuario(QStringLiteral("modlauncher"));
        QSettings &s = *loja;
        QCOMPARE(s.value(QStringLiteral("1.0.0.0/Config/New")).toString(), ambos ? novo : QString());
        QCOMPARE(s.value(QStringLiteral("1.0.0.0/Config/Old")).toString(), ambos ? atual : QString());
        QCOMPARE(s.contains(QStringLiteral("1.0.0.0/Config/Confirm")), ambos);
        // The default of true tells a missing value from a stored false. With both names the
        // stored false equals !ambos; with a name missing the default true does.
        QCOMPARE(s.value(QStringLiteral("1.0.0.0/Config/Confirm"), true).toBool(), !ambos);
        QCOMPARE(m.doTipo(QStringLiteral("erro")).size(), 0);
    }

    void procuraCanceladaMantemONome()
    {
        Cenario c;
        c.configurar(QStringLiteral("/r/novo.mdl.exe"), QStringLiteral("/l/atual.mdl.exe"));
        MensagensRoteiro m;
        modl::TfrmConfiguracao frm(m, modl::ConfigLauncher(c.launcher()));
        // The dialog returns an empty string when cancelled. Here the field already holds a name,
        // and that must survive.
        m.arquivos << QString();
        frm.edtArquivoNovo->procurar();
        QCOMPARE(frm.edtArquivoNovo->fileName(), QStringLiteral("/r/novo.mdl.exe"));
        QVERIFY(frm.btnAplicar->isEnabled());
    }

    // A menu name is "pop", the registered window name and a final "1": popConfiguracao1 asks for
    // Configuracao. Names that lack a part, or differ in case, are refused.
    void regraDoMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("janela"); // class opened, empty when refused
        QTest::newRow("popConfiguracao1") << QStringLiteral("popConfiguracao1") << QStringLiteral("modl::TfrmConfiguracao");
        QTest::newRow("classe não registrada") << QStringLiteral("popInexistente1") << QString();
        QTest::newRow("sem o 1 final") << QStringLiteral("popConfiguracao") << QString();
        QTest::newRow("sem pop") << QStringLiteral("Configuracao1") << QString();
        // With prefix and suffix taken away nothing is left to look up, and that must end as a
        // refusal too.
        QTest::newRow("só prefixo e sufixo") << QStringLiteral("pop1") << QString();
        QTest::newRow("maiúsculas diferentes") << QStringLiteral("popconfiguracao1") << QString();
    }
    void regraDoMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QString, janela);
        Cenario c;
        MensagensRoteiro m;
        modl::RegistroJanelas janelas(m, c.launcher());
        // The registry has to be filled before a menu name is looked up; without this call even
        // the first row would be refused.
        modl::registrarJanelas(janelas, m, c.launcher());
        QCOMPARE(janelas.abrirPorMenu(menu), !janela.isEmpty());
        // One attempt leaves exactly one record, a window or an error. The scripted executar() has
        // no script queued here, so it returns Rejected at once instead of blocking.
        QCOMPARE(m.registros.size(), 1);
        const Registro &r = m.registros.first();
        if (janela.isEmpty()) {
            QCOMPARE(r.tipo, QStringLiteral("erro"));
            QCOMPARE(r.titulo, c.launcher());
            QCOMPARE(r.texto, QStringLiteral("Este menu não está acessível."));
        } else {
            QCOMPARE(r.tipo, QStringLiteral("janela"));
            QCOMPARE(r.texto, janela);
        }
    }

    void excecaoNaoAtravessaOSlot()
    {
        MensagensRoteiro m;
        bool depois = false;
        // An exception must not leave a Qt slot, so protegido() has to catch it and show its text
        // as an error message.
        modl::protegido(m, [] { throw std::runtime_error("falhou aqui"); });
        // The second call shows that a failure does not stop later work. It adds no message, so
        // the single record checked below is the first call's.
        modl::protegido(m, [&] { depois = true; });
        QVERIFY(depois);
        QCOMPARE(m.registros.size(), 1);
        QCOMPARE(m.registros.first().tipo, QStringLiteral("erro"));
        QCOMPARE(m.registros.first().texto, QStringLiteral("falhou aqui"));
    }

    void menuDaBandeja()
    {
        Cenario c;
        c.configurar(QStringLiteral("/r/novo.mdl.exe"), QStringLiteral("/l/atual.mdl.exe"));
        MensagensRoteiro m;
        modl::RegistroJanelas janelas(m, c.launcher());
        modl::registrarJanelas(janelas, m, c.launcher());
        modl::TfrmPrincipal principal(m, janelas);
        QVERIFY(!principal.isVisible());
        const auto itens = principal.popMenu->actions();
        // The separator counts as an action, hence three entries for two commands.
        QCOMPARE(itens.size(), 3);
        QCOMPARE(itens.at(0)->text(), QStringLiteral("Configuração"));
        QVERIFY(itens.at(1)->isSeparator());
        QCOMPARE(itens.at(2)->text(), QStringLiteral("Sai&r"));
        QCOMPARE(principal.TrayIcon->contextMenu(), principal.popMenu);

        // The opened window is the real one, filled from the settings.
        QString lido;
        // The scripted executar() runs this in place of the modal loop and hands it the real
        // window. The captured reference stays valid because trigger() below runs the whole chain
        // before it returns.
        m.roteiros.enqueue([&lido](QDialog &d) {
            if (auto *f = qobject_cast<modl::TfrmConfiguracao *>(&d))
                lido = f->edtArquivoNovo->fileName();
            return int(QDialog::Rejected);
        });
        principal.popConfiguracao1->trigger();
        QCOMPARE(m.doTipo(QStringLiteral("janela")).size(), 1);
        // The name stays empty if the window is of another class or was not filled, so this one
        // comparison covers both.
        QCOMPARE(lido, QStringLiteral("/r/novo.mdl.exe"));
        QCOMPARE(m.doTipo(QStringLiteral("erro")).size(), 0);
    }
};
RH_TEST(TstConfiguracao)
#include "tst_configuracao.moc"
