// The launcher as users start it: the program's main() (in a stand-in build
// whose message boxes write to a file) run as its own process against a
// shared folder holding good, old, foreign, tampered and hostile files. Each
// case says whether the module was installed, which module was started, and
// what the user was told.
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include "cenario.h"
#include "compartilhamentofuse.h"

#include "launcher/assinatura.h"
#include "launcher/configuracao.h"
#include "launcher/frmcopia.h"
#include "launcher/inicio.h"
#include "support/testdb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <memory>

#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Modification times are offsets from this fixed instant, so which copy counts as newer does not
// depend on the clock or on how fast a test runs. The current module gets exactly this time and
// published ones a later one. The FUSE cases spell the same scale out: 1'700'003'600 there is this
// base plus 3600 s.
const std::chrono::nanoseconds base = std::chrono::seconds(1'700'000'000);

// One record of the log the launcher writes, from three tab-separated fields. How titulo and texto
// are read depends on tipo: "janela" has the window's class name in texto, "aviso" the title and
// the message, "idioma" the locale and a translated button text.
struct Registro
{
    QString tipo;
    QString titulo;
    QString texto;
};

// Undoes the escaping of a single field. It has to run after the log was split into lines and
// fields, because the decoded text may itself hold tabs and line breaks that would otherwise be
// taken as separators.
QString desescapar(const QString &t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is. The same test
        // keeps the ++i below inside the string.
        if (t.at(i) != QLatin1Char('\\') || i + 1 == t.size()) {
            r += t.at(i);
            continue;
        }
        // Moving past the escaped character here stops it from opening another escape: two
        // backslashes followed by t give one backslash and a t, not a tab. A character with no
        // special meaning after a backslash stands for itself.
        const QChar c = t.at(++i);
        r += c == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
            : c == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
            : c == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                                    : c;
    }
    return r;
}

// An installation with the stand-in launcher in the launcher's folder.
class Instalacao : public Cenario
{
public:
    // The two paths are copied into members because some cases point them elsewhere (accents,
    // commas, the FUSE mount). A constructor cannot report a test failure, so the result of the
    // copy is kept in okLauncher for the test to check before it starts anything.
    Instalacao()
        : novoAqui(novo())
        , atualAqui(atual())
    {
        const QString destino = launcher();
        // QFile::copy() does not overwrite, so a launcher already at the destination also counts
        // as a failure. The permissions are set explicitly because the copy has to be executable.
        okLauncher = QFile::copy(QStringLiteral(MODLAUNCHER_ROTEIRO_PATH), destino)
            && QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString registro() const { return caminho(QStringLiteral("mensagens.txt")); }

    // Starts the launcher (`programa`, by default the one in the launcher's
    // folder) with `argumentos` and extra environment.
    bool iniciar(const QStringList &argumentos, const QHash<QString, QString> &ambiente = {},
                 const QString &programa = {})
    {
        // A scenario may start the launcher more than once, for example to install release 5 and
        // then to try another one. Removing the log first makes the records counted afterwards
        // belong to this start alone.
        QFile::remove(registro());
        // Replacing the pointer destroys the previous QProcess, and its destructor kills a process
        // that is still running. An earlier launcher should therefore have been ended through
        // terminar() first. The same destructor cleans up when a failed check leaves a test early.
        processo = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the launcher create its windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Keeps the launcher's per-user settings inside the scenario's folder. The test process
        // reads and writes the same settings through ConfigLauncher and QSettings, so both sides
        // must agree on this folder or releaseRegistrada() would look in another store.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), caminho(QStringLiteral("config")));
        env.insert(QStringLiteral("MODL_TESTE_REGISTRO"), registro());
        // Added last so that a case can replace the values set above, as the second user's cases
        // do with XDG_CONFIG_HOME.
        for (auto it = ambiente.cbegin(); it != ambiente.cend(); ++it)
            env.insert(it.key(), it.value());
        processo->setProcessEnvironment(env);
        processo->setProgram(programa.isEmpty() ? launcher() : programa);
        processo->setArguments(argumentos);
        // The launcher's output goes straight to the test's own, so Qt warnings show up in the
        // test log and no pipe has to be drained.
        processo->setProcessChannelMode(QProcess::ForwardedChannels);
        processo->start();
        // True means only that the process began. A test that has to act while the launcher is
        // still running stops here; the others go on through rodar().
        return processo->waitForStarted(30000);
    }

    // Waits for the started launcher to end; false when it did not.
    bool terminar(int ms = 60000)
    {
        // waitForFinished() also returns false for a process that is no longer running. Without
        // the state test, a launcher whose end was noticed while qWaitFor() was processing events
        // would be reported as stuck.
        QProcess &p = *processo;
        // Already seen ending while the test waited for something else.
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(ms)) {
            // The wait after the kill collects the process but is bounded, since one blocked
            // inside a file system call may not die at once.
            p.kill();
            p.waitForFinished(10000);
            return false;
        }
        // exitCode() means nothing after a crash, so a crash becomes -1 and fails the comparison
        // with 0 that the tests make.
        codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        registros.clear();
        const QString texto = QString::fromUtf8(ler(registro()));
        // Line breaks inside a message are escaped in the log, so a message of several lines is
        // still one record here. The empty piece after the final line break is dropped.
        for (const QString &linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList campos = linha.split(QLatin1Char('\t'));
            // value() gives an empty string for a field that is not there, so a short record
            // yields empty members instead of an index out of range.
            registros.append({desescapar(campos.value(0)), desescapar(campos.value(1)), desescapar(campos.value(2))});
        }
        return true;
    }

    // Runs the launcher to its end; returns whether it ended by itself.
    bool rodar(const QStringList &argumentos, const QHash<QString, QString> &ambiente = {},
               const QString &programa = {})
    {
        // A launcher that could not be started gives false as well, and terminar() is then not
        // called.
        return iniciar(argumentos, ambiente, programa) && terminar();
    }

    // Reads the per-user record, not the signature file. Zero covers a record that is absent,
    // malformed or for another module, and the tests publish from release 1 up, so it cannot be
    // mistaken for a real one. A case that renames the module must pass the new name.
    quint64 releaseRegistrada(const QString &nome = QStringLiteral("sistema.mdl.exe")) const
    {
        const auto r = modl::ConfigLauncher(launcher()).registroRelease(nome);
        return r.estado == modl::ConfigLauncher::RegistroRelease::Estado::Valido ? r.release : 0;
    }
    // Release of the signature kept beside the current module; 0: none.
    quint64 releaseAoLado() const
    {
        // Accepts only the installed form of the signature. The form copied in by hand by an
        // administrator gives 0 here even when it is genuine; Cenario::releaseDaAssinatura() is
        // used where either form will do. The difference tells whether the launcher itself did the
        // installing.
        const auto r = modl::lerArquivoAssinatura(modl::caminhoAssinatura(atualAqui), modl::FormaAssinatura::Instalada);
        return r.ok ? r.assinatura.release : 0;
    }

    QList<Registro> doTipo(const QString &tipo) const
    {
        // The log's order is kept, so first() on the result is the first message of that type.
        QList<Registro> r;
        for (const Registro &x : registros)
            if (x.tipo == tipo)
                r.append(x);
        return r;
    }

    // Puts a module in the shared folder, signed for `release`, with a time
    // `depois` after the current module's.
    bool publicar(const QByteArray &conteudo, quint64 release, std::chrono::nanoseconds depois)
    {
        // The module is written before it is signed because the signature covers its content.
        // assinarModulo() returns an error text, so an empty result is the success. Both files go
        // wherever novoAqui points at this moment.
        if (!escrever(novoAqui, conteudo) || !modl::assinarModulo(chaveSecreta(), novoAqui, release).isEmpty())
            return false;
        // Set after the writing, which would otherwise leave the present time on the file. A case
        // that alters or replaces the module after this call has to set the time again.
        tocar(novoAqui, base + depois);
        return true;
    }

    // Saves the paths as they are now. It must be called after the last change to novoAqui or
    // atualAqui, or the launcher would still be sent to the old ones.
    void configurarAqui() const { configurar(novoAqui, atualAqui); }

    QString novoAqui;
    QString atualAqui;
    bool okLauncher = false;
    // Stays at -1 until a launcher has ended normally.
    int codigo = -1;
    QList<Registro> registros;
    std::unique_ptr<QProcess> processo;
};

// What the started stand-in module recorded: its working folder, then its
// arguments; empty when it was not started.
QStringList registroDoModulo(const QString &modulo, bool esperar)
{
    // The module started writes this file beside itself, so its place also tells which copy ran. A
    // file left from an earlier start would pass for a new one: tests that start the launcher
    // again remove it first.
    const QString arquivo = modulo + QStringLiteral(".args");
    // The launcher may end before the module it started has written anything, so a caller that
    // expects a start waits up to 30 s. A caller that expects none looks once.
    if (esperar ? !QTest::qWaitFor([&] { return QFileInfo::exists(arquivo); }, 30000) : !QFileInfo::exists(arquivo))
        return {};
    // The text ends in a line break, which makes the last piece empty. A folder line and an
    // argument line split into three pieces, and dropping the last leaves the two that were
    // recorded.
    QStringList linhas = QString::fromLocal8Bit(Cenario::ler(arquivo)).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

bool fifo(const QString &caminho)
{
    // mkfifo() fails when the path exists, so the file published there has to go first.
    QFile::remove(caminho);
    // Opening a named pipe for reading normally waits until someone opens it for writing, and
    // nobody does here. A launcher that simply opened the path would hang, and rodar() would
    // report it after its 60 s limit.
    return ::mkfifo(QFile::encodeName(caminho).constData(), 0644) == 0;
}

} // namespace

// Each row builds its own Instalacao with its own folder, keys and settings, so rows share no
// state and can be run one at a time. A function ending in _data fills the table for the test of
// the same name.
class TstEntrada : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each row, so a launcher that was not built is reported as such and
    // not as a string of failed copies.
    void init() { QVERIFY(QFileInfo::exists(QStringLiteral(MODLAUNCHER_ROTEIRO_PATH))); }

    void casosDoCompartilhado_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("instala");
        QTest::addColumn<bool>("inicia");     // the current module is started with //OJGDAP
        QTest::addColumn<QString>("janela");  // window shown, if any
        QTest::addColumn<QString>("aviso");   // "recusa", "falha" or "" (no message at all)
        QTest::addColumn<QString>("motivo");  // {sig}, {chave}, {tamanho} stand for this case's values
        // This is the user's record, so refusals of a first update expect 0 even though release 1
        // is in place: it was put there by hand and the launcher recorded nothing.
        QTest::addColumn<qulonglong>("releaseGravada"); // 0: none stored

        const QString copia = QStringLiteral("modl::TfrmCopia");
        const QString config = QStringLiteral("modl::TfrmConfiguracao");
        const QString recusa = QStringLiteral("recusa");
        // Releases need not follow one another: 3 goes in over 1, because the rule asks only for a
        // larger number.
        QTest::newRow("primeira atualização da cópia do administrador")
            << "primeira" << QStringList() << true << true << copia << QString() << QString() << 3ull;
        QTest::newRow("release maior") << "maior" << QStringList() << true << true << copia << QString() << QString()
                                       << 6ull;
        // Being newer by time is not enough. This release 5 is dated 7200 s after the base,
        // against 3600 s for the first one, and is still refused because 5 is not larger than 5.
        // No window is expected, so the refusal comes before copying starts.
        QTest::newRow("mesma release reassinada com data mais nova")
            << "mesma" << QStringList() << false << true << QString() << recusa
            << "a assinatura é da release 5, e a release 5 já foi instalada; só uma release maior atualiza o sistema"
            << 5ull;
        QTest::newRow("release menor com data mais nova")
            << "menor" << QStringList() << false << true << QString() << recusa
            << "a assinatura é da release 4, e a release 5 já foi instalada; só uma release maior atualiza o sistema"
            << 5ull;
        QTest::newRow("par assinado de outro módulo")
            << "outro" << QStringList() << false << true << QString() << recusa
            << "a assinatura é do módulo \"outro.mdl.exe\", não de \"sistema.mdl.exe\"" << 0ull;
        QTest::newRow("fifo como assinatura") << "fifo-sig" << QStringList() << false << true << QString() << recusa
                                              << "arquivo de assinatura recusado: não é um arquivo comum ({sig})"
                                              << 0ull;
        QTest::newRow("fifo como chave pública")
            << "fifo-chave" << QStringList() << false << true << QString() << recusa
            << "chave pública da instalação recusada: não é um arquivo comum ({chave})" << 0ull;
        QTest::newRow("fifo como módulo") << "fifo-modulo" << QStringList() << false << true << QString() << recusa
                                          << "arquivo de atualização recusado: não é um arquivo comum" << 0ull;
        // The size is 2 x 1024 x 1024 x 1024 + 1 = 2147483649, one byte over the limit named in
        // the message, so the row tests the exact edge.
        QTest::newRow("módulo esparso acima de 2 GiB")
            << "esparso" << QStringList() << false << true << QString() << recusa
            << "arquivo de atualização recusado: grande demais (2147483649 bytes; o limite é 2147483648 bytes)"
            << 0ull;
        QTest::newRow("módulo acima do limite da instalação")
            << "limite" << QStringList() << false << true << QString() << recusa
            << "arquivo de atualização recusado: grande demais ({tamanho} bytes; o limite é 1000 bytes)" << 0ull;
        QTest::newRow("assinatura acima de 4 KiB")
            << "sig-grande" << QStringList() << false << true << QString() << recusa
            << "arquivo de assinatura recusado: grande demais ({tamanho} bytes; o limite é 4096 bytes) ({sig})"
            << 0ull;
        // A link in the shared folder is followed, and what gets installed must be a regular file
        // with the target's content.
        QTest::newRow("link para módulo assinado") << "link-assinado" << QStringList() << true << true << copia
                                                   << QString() << QString() << 2ull;
        // Found only once read: the window was shown.
        QTest::newRow("link para módulo adulterado")
            << "link-adulterado" << QStringList() << false << true << copia << recusa
            << "a assinatura não confere com o arquivo nem com a chave pública da instalação" << 0ull;
        QTest::newRow("caminhos com espaços e acentos") << "acentos" << QStringList() << true << true << copia
                                                        << QString() << QString() << 7ull;
        QTest::newRow("chave pública num caminho com vírgula") << "virgula" << QStringList() << true << true << copia
                                                               << QString() << QString() << 2ull;
        // This row and the next expect the "could not update" text and not the refusal: nothing
        // was found wrong with the files, the work itself could not begin. The current module must
        // start all the same.
        QTest::newRow("sem memória para iniciar a atualização")
            << "excecao" << QStringList() << false << true << QString() << "falha"
            << "não foi possível iniciar a atualização (std::bad_alloc)" << 0ull;
        QTest::newRow("thread da atualização não inicia")
            << "thread" << QStringList() << false << true << QString() << "falha"
            << "não foi possível iniciar a atualização (Resource temporarily unavailable)" << 0ull;
        // Arguments open the settings window instead of updating, so neither an installation nor a
        // module start is expected, although a valid release 2 is waiting in the shared folder.
        QTest::newRow("/CONFIG") << "config" << QStringList{QStringLiteral("/CONFIG")} << false << false << config
                                 << QString() << QString() << 0ull;
        // QApplication takes this option out of the argument list it offers. Expecting the
        // settings window here means the launcher's choice cannot rest on the arguments left after
        // Qt has read them. The -style row checks the same for an option with a value.
        QTest::newRow("argumento que o Qt consome: -reverse")
            << "config" << QStringList{QStringLiteral("-reverse")} << false << false << config << QString()
            << QString() << 0ull;
        QTest::newRow("argumento que o Qt consome: -style fusion")
            << "config" << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << false << false
            << config << QString() << QString() << 0ull;
    }
    void casosDoCompartilhado()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, argumentos);
        QFETCH(bool, instala);
        QFETCH(bool, inicia);
        QFETCH(QString, janela);
        QFETCH(QString, aviso);
        QFETCH(QString, motivo);
        QFETCH(qulonglong, releaseGravada);

        Instalacao c;
        // Without a key pair nothing can be signed, so this is checked first and the text says
        // what went wrong.
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        // The paths change before the module is installed and the settings are saved, since both
        // use them. The file name changes too, which is why nomeModulo is read only after this
        // block.
        if (caso == QLatin1String("acentos")) {
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("pasta compartilhada/Módulos ação")));
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("área local")));
            c.novoAqui = c.caminho(QStringLiteral("pasta compartilhada/Módulos ação/sistema à prova.mdl.exe"));
            c.atualAqui = c.caminho(QStringLiteral("área local/sistema à prova.mdl.exe"));
        }
        const QString nomeModulo = QFileInfo(c.novoAqui).fileName();
        // Release 1, put in place by an administrator with its published signature.
        QVERIFY(c.instalarAMao(c.atualAqui, Cenario::conteudoModulo("versão antiga"), 1));
        Cenario::tocar(c.atualAqui, base);
        c.configurarAqui();

        // Cases about releases start from release 5 installed by this launcher.
        const bool anterior = caso == QLatin1String("maior") || caso == QLatin1String("mesma")
            || caso == QLatin1String("menor");
        // Release 5 is installed by a complete run of the launcher, not written by the test, so
        // that the record and the signature beside the module are those the launcher really
        // leaves.
        if (anterior) {
            const QByteArray v5 = Cenario::conteudoModulo("release 5");
            QVERIFY(c.publicar(v5, 5, 3600s));
            QVERIFY(c.rodar({}));
            QCOMPARE(Cenario::ler(c.atualAqui), v5);
            QCOMPARE(c.releaseRegistrada(nomeModulo), quint64(5));
            QCOMPARE(c.releaseAoLado(), quint64(5));
            // Waits for the module's file before removing it. Removed any earlier, it could be
            // written afterwards and pass for a start made by the second run.
            QVERIFY(!registroDoModulo(c.atualAqui, true).isEmpty());
            QVERIFY(QFile::remove(c.atualAqui + QStringLiteral(".args")));
        }

        QHash<QString, QString> ambiente;
        QString tamanho;
        // Taken after the accented paths were chosen, so it follows them.
        const QString sig = modl::caminhoAssinatura(c.novoAqui);
        const QByteArray publicado = Cenario::conteudoModulo("publicado: " + caso.toUtf8());
        if (caso == QLatin1String("primeira")) {
            QVERIFY(c.publicar(publicado, 3, 3600s));
        } else if (caso == QLatin1String("maior")) {
            QVERIFY(c.publicar(publicado, 6, 7200s));
        } else if (caso == QLatin1String("mesma")) {
            QVERIFY(c.publicar(publicado, 5, 7200s));
        } else if (caso == QLatin1String("menor")) {
            QVERIFY(c.publicar(publicado, 4, 7200s));
        } else if (caso == QLatin1String("outro")) {
            // Another module signed with the same key, copied over this one with its signature.
            const QString outro = c.caminho(QStringLiteral("compartilhado/outro.mdl.exe"));
            QVERIFY(Cenario::escrever(outro, publicado));
            // Release 99 is well above the installed one, so the release cannot be the ground for
            // refusing: what remains is the module name held in the signature.
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), outro, 99).isEmpty());
            QVERIFY(QFile::copy(outro, c.novoAqui));
            QVERIFY(QFile::copy(modl::caminhoAssinatura(outro), sig));
            // The copy has a time of its own; this one makes it count as an update.
            Cenario::tocar(c.novoAqui, base + 3600s);
        } else if (caso == QLatin1String("fifo-sig")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            QVERIFY(fifo(sig));
        } else if (caso == QLatin1String("fifo-chave")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            QVERIFY(fifo(c.chavePublica()));
        } else if (caso == QLatin1String("fifo-modulo")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            QVERIFY(fifo(c.novoAqui));
            // The pipe is a new file with its own time, so the published time has to be set again.
            // The sparse case does the same after its resize.
            Cenario::tocar(c.novoAqui, base + 3600s);
        } else if (caso == QLatin1String("esparso")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            QVERIFY(QFile::resize(c.novoAqui, qint64(2) * 1024 * 1024 * 1024 + 1)); // a hole: no disk used
            Cenario::tocar(c.novoAqui, base + 3600s);
        } else if (caso == QLatin1String("limite")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            // The limit is read from the file beside the launcher. The row depends on the
            // published module being larger than 1000 bytes.
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")),
                                      "MODULE_MAX_BYTES=1000\n"));
            tamanho = QString::number(publicado.size());
        } else if (caso == QLatin1String("sig-grande")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            // Still a valid signature when read; refused for its size alone.
            const QByteArray texto = Cenario::ler(sig) + QByteArray(5000, '\n');
            QVERIFY(Cenario::escrever(sig, texto));
            // The message must name the size of the padded file, so it is taken from the final
            // text.
            tamanho = QString::number(texto.size());
        } else if (caso == QLatin1String("link-assinado") || caso == QLatin1String("link-adulterado")) {
            // Module and signature are built in another folder and the shared folder gets only
            // links to them, as when a build is published by linking.
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("builds")));
            const QString alvo = c.caminho(QStringLiteral("builds/sistema.mdl.exe"));
            QVERIFY(Cenario::escrever(alvo, publicado));
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), alvo, 2).isEmpty());
            // Changing the target after signing leaves a genuine signature that no longer matches
            // the content. That shows only once the content is read, hence the copy window in this
            // row.
            if (caso == QLatin1String("link-adulterado"))
                QVERIFY(Cenario::escrever(alvo, Cenario::conteudoModulo("adulterado")));
            QVERIFY(QFile::link(alvo, c.novoAqui));
            QVERIFY(QFile::link(modl::caminhoAssinatura(alvo), sig));
            // The time is set on the target, because that is the time seen when the link is
            // followed.
            Cenario::tocar(alvo, base + 3600s);
        } else if (caso == QLatin1String("acentos")) {
            QVERIFY(c.publicar(publicado, 7, 3600s));
        } else if (caso == QLatin1String("virgula")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("launcher/chaves, 2024")));
            // The key is moved, not copied, so the launcher can find it only through the setting
            // below. If the unquoted value were cut at the comma, as QSettings does with lists, no
            // key would be found and the update would not go in.
            QVERIFY(QFile::rename(c.chavePublica(), c.caminho(QStringLiteral("launcher/chaves, 2024/modulos.pub"))));
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")),
                                      "MODULE_PUBLIC_KEY=chaves, 2024/modulos.pub\n"));
        } else if (caso == QLatin1String("excecao") || caso == QLatin1String("thread")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
            // Asks the launcher's test build to fail as the update begins, with one of two errors.
            ambiente.insert(QStringLiteral("MODL_TESTE_FALHA"),
                            caso == QLatin1String("excecao") ? QStringLiteral("bad_alloc") : QStringLiteral("thread"));
        } else if (caso == QLatin1String("config")) {
            QVERIFY(c.publicar(publicado, 2, 3600s));
        } else {
            // A row whose name has no branch above fails here instead of running with nothing
            // published.
            QFAIL("caso desconhecido");
        }
        // The table cannot hold these values, since the scenario's folder is created anew for each
        // row; the placeholders are filled in once the paths and sizes are final.
        motivo.replace(QLatin1String("{sig}"), sig)
            .replace(QLatin1String("{chave}"), c.chavePublica())
            .replace(QLatin1String("{tamanho}"), tamanho);

        // Read after the preparation, so for the three release cases this is release 5 and for the
        // others the old version.
        const QByteArray antes = Cenario::ler(c.atualAqui);
        QVERIFY2(c.rodar(argumentos, ambiente), "o launcher não terminou sozinho");
        // A refused update is not a failed start: the launcher warns, goes on with the current
        // module and still ends with 0.
        QCOMPARE(c.codigo, 0);
        QCOMPARE(c.doTipo(QStringLiteral("falha-do-roteiro")).size(), 0);

        // Installed or not.
        QCOMPARE(Cenario::ler(c.atualAqui), instala ? publicado : antes);
        // Had the link itself been copied, the installed module would go on depending on the
        // shared folder.
        QVERIFY(!QFileInfo(c.atualAqui).isSymLink());
        QCOMPARE(c.releaseRegistrada(nomeModulo), quint64(releaseGravada));
        // Takes either form of signature. For "menor" nothing is installed but release 5 was there
        // before, so 5 is expected; for "outro" neither holds, so it is the administrator's 1,
        // although the user's record is 0.
        QCOMPARE(Cenario::releaseDaAssinatura(c.atualAqui), quint64(instala || anterior ? releaseGravada : 1));

        // The window shown.
        const auto janelas = c.doTipo(QStringLiteral("janela"));
        QCOMPARE(janelas.size(), janela.isEmpty() ? 0 : 1);
        if (!janela.isEmpty())
            QCOMPARE(janelas.first().texto, janela);
        if (janela == QLatin1String("modl::TfrmConfiguracao")) {
            // Qt's own texts are Portuguese.
            const auto idioma = c.doTipo(QStringLiteral("idioma"));
            QCOMPARE(idioma.size(), 1);
            QCOMPARE(idioma.first().titulo, QStringLiteral("pt_BR"));
            QCOMPARE(idioma.first().texto, QStringLiteral("Cancelar"));
        }

        // The message.
        const auto avisos = c.doTipo(QStringLiteral("aviso"));
        QCOMPARE(c.doTipo(QStringLiteral("erro")).size(), 0);
        QCOMPARE(avisos.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty()) {
            QCOMPARE(avisos.first().titulo, QStringLiteral("Atenção"));
            // The expected text is built with the launcher's own functions. The row thus checks
            // which message was chosen, for which path and with which reason, and the sentence
            // around them can change without touching the table.
            const QString esperado = aviso == QLatin1String("recusa") ? modl::textoAssinaturaRecusada(c.novoAqui, motivo)
                                                                      : modl::textoAtualizacaoFalhou(c.novoAqui, motivo);
            QCOMPARE(avisos.first().texto, esperado);
        }

        // Which module started: the current one, from its own folder, or none.
        const QStringList modulo = registroDoModulo(c.atualAqui, inicia);
        if (inicia)
            QCOMPARE(modulo, (QStringList{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")}));
        else
            QCOMPARE(modulo, QStringList());
        // A module run from the shared folder would have left its file there.
        QVERIFY(!QFileInfo::exists(c.novoAqui + QStringLiteral(".args")));
    }

    // A module in use when the update arrives (Windows refuses to replace a
    // running program; here another process holds it locked): the user is told
    // nothing and the current module starts, at that start and at each one
    // while it stays in use; the first start that finds it free puts the new
    // module and its signature in place, records the release and starts it.
    void moduloEmUsoTrocaNaProximaPartida()
    {
        Instalacao c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        const QByteArray antigo = Cenario::conteudoModulo("release 1");
        QVERIFY(c.instalarAMao(c.atualAqui, antigo, 1));
        Cenario::tocar(c.atualAqui, base);
        c.configurarAqui();
        const QByteArray novo = Cenario::conteudoModulo("release 2");
        QVERIFY(c.publicar(novo, 2, 3600s));
        // Where the new module waits, with its own signature, until the current one can be
        // replaced.
        const QString pendente = modl::caminhoPendente(c.atualAqui);
        // Linux lets a file in use be replaced, so the launcher's test build is told through this
        // variable to respect the lock taken below. All three runs get it, so what changes between
        // them is the lock alone.
        const QHash<QString, QString> trava{{QStringLiteral("MODL_TESTE_TRAVA"), QStringLiteral("1")}};
        const QStringList iniciado{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")};

        QFile emExecucao(c.atualAqui);
        QVERIFY(emExecucao.open(QIODevice::ReadOnly));
        // A flock() lock lasts while the open file does, so it holds through both starts until
        // emExecucao is closed. LOCK_NB makes a lock that cannot be had fail at once instead of
        // blocking the test.
        QCOMPARE(::flock(emExecucao.handle(), LOCK_EX | LOCK_NB), 0);
        // The second pass finds the new module already waiting, and must neither install it, warn
        // the user nor lose it.
        for (int partida = 0; partida < 2; ++partida) {
            QVERIFY2(c.rodar({}, trava), "o launcher não terminou sozinho");
            QCOMPARE(c.codigo, 0);
            QCOMPARE(c.doTipo(QStringLiteral("aviso")).size(), 0);
            QCOMPARE(c.doTipo(QStringLiteral("erro")).size(), 0);
            QCOMPARE(registroDoModulo(c.atualAqui, true), iniciado);
            QVERIFY(QFile::remove(c.atualAqui + QStringLiteral(".args")));
            QCOMPARE(Cenario::ler(c.atualAqui), antigo);
            QCOMPARE(c.releaseAoLado(), quint64(0)); // still the published form of release 1
            QCOMPARE(Cenario::releaseDaAssinatura(c.atualAqui), quint64(1));
            // The new module waits complete with its signature while the record stays at 0.
            // Recording release 2 at this point would declare it installed while release 1 is
            // still the one that runs.
            QCOMPARE(Cenario::ler(pendente), novo);
            QCOMPARE(Cenario::releaseDaAssinatura(pendente), quint64(2));
            QCOMPARE(c.releaseRegistrada(), quint64(0));
        }
        // Closing the file drops the lock, which is the only change before the next start.
        emExecucao.close();

        QVERIFY2(c.rodar({}, trava), "o launcher não terminou sozinho");
        QCOMPARE(c.codigo, 0);
        QCOMPARE(c.doTipo(QStringLiteral("aviso")).size(), 0);
        QCOMPARE(registroDoModulo(c.atualAqui, true), iniciado);
        QVERIFY(QFile::remove(c.atualAqui + QStringLiteral(".args")));
        QCOMPARE(Cenario::ler(c.atualAqui), novo);
        QCOMPARE(c.releaseAoLado(), quint64(2));
        QCOMPARE(c.releaseRegistrada(), quint64(2));
        // The waiting pair must be gone after the swap, so that a later start does not find it
        // again.
        QVERIFY(!QFileInfo::exists(pendente));
        QVERIFY(!QFileInfo::exists(modl::caminhoAssinatura(pendente)));
    }

    // The release floor is the installed module's own signature, kept beside
    // it: whoever runs the launcher, under whatever name, with whatever
    // per-user record, an older release is not installed over a newer one.
    void pisoDaRelease_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<quint64>("publicada"); // the release published after release 5 was installed
        QTest::addColumn<bool>("instala");
        QTest::addColumn<QString>("motivo"); // part of the warning; empty: no warning
        // The same sentence is expected wherever the 5 was learned from: the signature beside the
        // module or, failing that, the user's record.
        const QString menor
            = QStringLiteral("a assinatura é da release 3, e a release 5 já foi instalada; só uma release maior atualiza o sistema");
        // When the installed release cannot be told, nothing goes in: the rows with this text that
        // publish release 6 are refused although 6 is above 5.
        const QString desconhecida = QStringLiteral("não foi possível saber qual release está instalada");
        QTest::newRow("segundo usuário da mesma cópia, release menor") << "usuario" << 3ull << false << menor;
        QTest::newRow("segundo usuário da mesma cópia, release maior") << "usuario" << 6ull << true << QString();
        QTest::newRow("launcher copiado com outro nome") << "nome" << 3ull << false << menor;
        // Values that are not a number, are negative, zero, too large for 64 bits or empty, and
        // last the largest 64-bit number. The message must still say release 5, so a signature
        // beside the module outweighs the record, whether the record is unusable or valid but far
        // higher.
        for (const char *r : {"abc", "-1", "0", "99999999999999999999", "", "18446744073709551615"})
            QTest::addRow("registro do usuário \"%s\"", r) << QStringLiteral("registro:") + QLatin1String(r) << 3ull
                                                          << false << menor;
        QTest::newRow("registro do usuário de outro módulo") << "outro-modulo" << 3ull << false << menor;
        QTest::newRow("registro corrompido, release maior") << "registro:abc" << 6ull << true << QString();
        QTest::newRow("registro apagado") << "sem-registro" << 3ull << false << menor;
        // With no signature beside the module the user's record takes its place, and its 5 still
        // holds release 3 back.
        QTest::newRow("sem assinatura ao lado, registro válido") << "so-registro" << 3ull << false << menor;
        QTest::newRow("sem assinatura ao lado, registro corrompido")
            << "so-registro-corrompido" << 6ull << false << desconhecida;
        // A signature that is present but does not check out is not treated like an absent one.
        // The user's record still says 5 here, yet release 6 is refused instead of falling back on
        // it.
        QTest::newRow("assinatura ao lado adulterada") << "adulterada" << 6ull << false << desconhecida;
        QTest::newRow("assinatura ao lado ilegível") << "ilegivel" << 6ull << false << desconhecida;
        QTest::newRow("cópia do administrador com a assinatura publicada") << "administrador" << 3ull << false << menor;
        QTest::newRow("cópia do administrador com a assinatura publicada, release maior")
            << "administrador" << 6ull << true << QString();
        // Without its signature and with nothing recorded its release is
        // unknown, and the file times alone would let release 3 in over 5.
        const QString semAssinatura
            = desconhecida
            + QStringLiteral(" (não há assinatura ao lado do módulo instalado nem release registrada para este usuário: "
                             "copie a assinatura publicada com a release instalada para {sig-atual})");
        QTest::newRow("cópia do administrador sem assinatura, nada registrado, release menor")
            << "administrador-sem-sig" << 3ull << false << semAssinatura;
        QTest::newRow("cópia do administrador sem assinatura, nada registrado, release maior")
            << "administrador-sem-sig" << 6ull << false << semAssinatura;
        QTest::newRow("cópia do administrador sem assinatura, registro válido, release menor")
            << "administrador-registro" << 3ull << false << menor;
        QTest::newRow("cópia do administrador sem assinatura, registro válido, release maior")
            << "administrador-registro" << 6ull << true << QString();
        // The second user has no record and the signature is gone, so neither source gives a
        // release, even though the first user's record exists.
        QTest::newRow("segundo usuário de uma cópia sem assinatura ao lado, release menor")
            << "usuario-sem-sig" << 3ull << false << semAssinatura;
        // The launcher could not record release 5 for the user, so the signature it left beside
        // the module has to be enough.
        QTest::newRow("registro do usuário impossível de gravar") << "pasta-cheia" << 3ull << false << menor;
        // Compared by release: a time in the future holds nothing back.
        QTest::newRow("release instalada com data em 2100") << "futuro" << 6ull << true << QString();
        QTest::newRow("release menor com data mais nova que 2100") << "futuro-menor" << 3ull << false << menor;
    }
    void pisoDaRelease()
    {
        QFETCH(QString, caso);
        QFETCH(quint64, publicada);
        QFETCH(bool, instala);
        QFETCH(QString, motivo);
        Instalacao c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        // Release 1, put in place by an administrator with its published signature.
        QVERIFY(c.instalarAMao(c.atualAqui, Cenario::conteudoModulo("versão antiga"), 1));
        Cenario::tocar(c.atualAqui, base);
        // The same folder that iniciar() gives the launcher as XDG_CONFIG_HOME.
        const QString pastaConfig = c.caminho(QStringLiteral("config"));
        if (caso == QLatin1String("pasta-cheia")) {
            // The user's settings folder on a file system that fills up.
            const QString kelvo = c.caminho(QStringLiteral("config/Kelvo"));
            QVERIFY(QDir().mkpath(kelvo));
            // Mounted before the paths are saved, so that they land in this small file system.
            // Mounting takes privileges an ordinary user lacks; without them the row is skipped,
            // not failed.
            if (::mount("tmpfs", QFile::encodeName(kelvo).constData(), "tmpfs", 0, "size=64k") != 0)
                QSKIP("sem permissão para montar um tmpfs");
        }
        c.configurarAqui();
        // Runs on every way out, failed checks included. Being declared after c it is destroyed
        // first, so the mount is gone before the scenario is. MNT_DETACH lets go of it even when
        // something still has a file open there.
        const auto desmontar = qScopeGuard([&] {
            if (caso == QLatin1String("pasta-cheia"))
                ::umount2(QFile::encodeName(c.caminho(QStringLiteral("config/Kelvo"))).constData(), MNT_DETACH);
        });
        if (caso == QLatin1String("pasta-cheia")) {
            // Filled only after the paths were saved: the launcher can read them but has no room
            // left to record a release.
            QFile enche(c.caminho(QStringLiteral("config/Kelvo/enche")));
            QVERIFY(enche.open(QIODevice::WriteOnly));
            while (enche.write(QByteArray(4096, 'x')) > 0) {
            }
        }

        const QByteArray v5 = Cenario::conteudoModulo("release 5");
        const bool futuro = caso.startsWith(QLatin1String("futuro"));
        if (caso.startsWith(QLatin1String("administrador"))) {
            // Put in place by hand, with the signature it was published with or without it.
            QVERIFY(c.publicar(v5, 5, 0s));
            QVERIFY(Cenario::escrever(c.atualAqui, v5));
            // Removes the signature of release 1. Left there it would describe another module, and
            // QFile::copy() would refuse to overwrite it.
            QVERIFY(QFile::remove(modl::caminhoAssinatura(c.atualAqui)));
            if (caso == QLatin1String("administrador"))
                QVERIFY(QFile::copy(modl::caminhoAssinatura(c.novoAqui), modl::caminhoAssinatura(c.atualAqui)));
            Cenario::tocar(c.atualAqui, base);
        } else {
            // publicar() adds its offset to the base, so the base is subtracted from the start of
            // 2100: 4'102'444'800 - 1'700'000'000 = 2'402'444'800 s.
            QVERIFY(c.publicar(v5, 5, futuro ? std::chrono::seconds(4'102'444'800 - 1'700'000'000) : 3600s));
            QVERIFY(c.rodar({}));
            QCOMPARE(Cenario::ler(c.atualAqui), v5);
            QCOMPARE(c.releaseAoLado(), quint64(5));
            // On the full file system the installation succeeds all the same and only the record
            // is absent.
            QCOMPARE(c.releaseRegistrada(), quint64(caso == QLatin1String("pasta-cheia") ? 0 : 5));
            QVERIFY(!registroDoModulo(c.atualAqui, true).isEmpty());
            QVERIFY(QFile::remove(c.atualAqui + QStringLiteral(".args")));
        }

        QString programa;
        QHash<QString, QString> ambiente;
        // Opens the user's settings for a change made by hand. Each use is a temporary that is
        // destroyed at the end of its statement, which writes the change to disk before the
        // launcher starts and reads it. With fallbacks off, lookups stay in this one file.
        const auto loja = [&] {
            auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kelvo"),
                                                 QStringLiteral("modlauncher"));
            s->setFallbacksEnabled(false);
            return s;
        };
        const QString sigAoLado = modl::caminhoAssinatura(c.atualAqui);
        motivo.replace(QLatin1String("{sig-atual}"), sigAoLado);
        if (caso == QLatin1String("usuario") || caso == QLatin1String("usuario-sem-sig")) {
            // Installed by the first user through an earlier launcher that kept nothing beside it.
            if (caso == QLatin1String("usuario-sem-sig"))
                QVERIFY(QFile::remove(sigAoLado));
            const QString outro = c.caminho(QStringLiteral("config-outro-usuario"));
            QVERIFY(QDir().mkpath(outro));
            // setPath() affects QSettings objects created from here on, so the call below writes
            // the paths into the second user's folder. It is set back right after, and the
            // launcher is sent there by its environment. This user ends up with the paths but no
            // recorded release.
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, outro);
            c.configurarAqui();
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pastaConfig);
            ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), outro);
        } else if (caso == QLatin1String("nome")) {
            programa = c.caminho(QStringLiteral("launcher/rh-sistema.exe"));
            QVERIFY(QFile::copy(c.launcher(), programa));
            QVERIFY(QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            // The settings are saved through a ConfigLauncher built from the copy's own path, so
            // that the renamed launcher finds the two modules.
            modl::ConfigLauncher(programa).gravar(c.novoAqui, c.atualAqui);
        } else if (caso.startsWith(QLatin1String("registro:"))) {
            // "registro:" has 9 characters, so "registro:abc" stores "abc" and "registro:" alone
            // stores an empty value.
            loja()->setValue(QStringLiteral("1.0.0.0/Instalado/Release"), caso.mid(9));
        } else if (caso == QLatin1String("outro-modulo")) {
            // The record keeps its release 5 but now names another module, so it says nothing
            // about this one.
            loja()->setValue(QStringLiteral("1.0.0.0/Instalado/Modulo"), QStringLiteral("outro.mdl.exe"));
        } else if (caso == QLatin1String("sem-registro")) {
            // Removes module and release together; the paths lie under another key and stay.
            loja()->remove(QStringLiteral("1.0.0.0/Instalado"));
        } else if (caso == QLatin1String("administrador-registro")) {
            loja()->setValue(QStringLiteral("1.0.0.0/Instalado/Modulo"), QStringLiteral("sistema.mdl.exe"));
            loja()->setValue(QStringLiteral("1.0.0.0/Instalado/Release"), QStringLiteral("5"));
        } else if (caso == QLatin1String("so-registro")) {
            QVERIFY(QFile::remove(sigAoLado));
        } else if (caso == QLatin1String("so-registro-corrompido")) {
            QVERIFY(QFile::remove(sigAoLado));
            loja()->setValue(QStringLiteral("1.0.0.0/Instalado/Release"), QStringLiteral("abc"));
        } else if (caso == QLatin1String("adulterada")) {
            QByteArray texto = Cenario::ler(sigAoLado);
            // The file still reads as a signature, but its text is no longer what was signed.
            // Believed as it stands, it would lower the floor from 5 to 1.
            texto.replace("release=5\n", "release=1\n");
            QVERIFY(Cenario::escrever(sigAoLado, texto));
        } else if (caso == QLatin1String("ilegivel")) {
            QVERIFY(Cenario::escrever(sigAoLado, "lixo\n"));
        }

        // The offset below comes to one minute past the start of 2100. In "futuro-menor" release 3
        // is thus 60 s newer than the installed 5 and still refused; in "futuro" release 6 is
        // dated 7200 s after the base, decades older than the installed copy, and still goes in.
        const QByteArray candidata = Cenario::conteudoModulo("release " + QByteArray::number(publicada));
        // Newer than the installed copy by its time, except after 2100.
        QVERIFY(c.publicar(candidata, publicada,
                           caso == QLatin1String("futuro") ? 7200s : std::chrono::seconds(4'102'444'800 - 1'700'000'000 + 60)));
        const QByteArray antes = Cenario::ler(c.atualAqui);
        QVERIFY2(c.rodar({}, ambiente, programa), "o launcher não terminou sozinho");
        QCOMPARE(c.codigo, 0);
        QCOMPARE(Cenario::ler(c.atualAqui), instala ? candidata : antes);
        // After an installation the signature must be the launcher's own form for the new release.
        // Where there was none and the update was refused, none may appear: the launcher must not
        // vouch for a release it does not know.
        if (instala)
            QCOMPARE(c.releaseAoLado(), publicada);
        else if (caso == QLatin1String("administrador-sem-sig") || caso == QLatin1String("usuario-sem-sig"))
            QVERIFY(!QFileInfo::exists(sigAoLado));
        const auto avisos = c.doTipo(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), motivo.isEmpty() ? 0 : 1);
        if (!motivo.isEmpty())
            QVERIFY2(avisos.first().texto.contains(motivo), qPrintable(avisos.first().texto));
        // Checked in every row: whatever was decided about the update, the user gets a module
        // running.
        QCOMPARE(registroDoModulo(c.atualAqui, true),
                 (QStringList{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")}));
    }

    // A shared folder that stops answering, while the update checks or while it
    // copies, or a user who cancels: the current module starts within the
    // installation's time limit, with one warning, and nothing is installed.
    void compartilhamentoQueParaDeResponder_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("prazo"); // seconds
        QTest::addColumn<bool>("instala");
        QTest::addColumn<QString>("motivo");
        // Built for 1 s, the limit the two rows that run out of time also give in prazo; the two
        // have to change together.
        const QString esgotado = modl::TfrmCopia::textoTempoEsgotado(1s);
        // The control row: with the same 1 s limit and a share that answers, the update goes in.
        QTest::newRow("responde") << "normal" << 1 << true << QString();
        QTest::newRow("para antes da verificação") << "tudo" << 1 << false << esgotado;
        QTest::newRow("para no meio da cópia") << "leitura" << 1 << false << esgotado;
        // The limit is 60 s so that it cannot be what ends the wait; the warning must give the
        // cancellation as the reason.
        QTest::newRow("usuário cancela") << "cancelar" << 60 << false << modl::TfrmCopia::textoCancelada();
    }
    void compartilhamentoQueParaDeResponder()
    {
        QFETCH(QString, caso);
        QFETCH(int, prazo);
        QFETCH(bool, instala);
        QFETCH(QString, motivo);
        Instalacao c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        const QByteArray antigo = Cenario::conteudoModulo("versão antiga");
        QVERIFY(c.instalarAMao(c.atualAqui, antigo, 1));
        Cenario::tocar(c.atualAqui, base);
        QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")),
                                  "MODULE_TIMEOUT_SECONDS=" + QByteArray::number(prazo) + "\n"));
        // Signed where it is built, served by the share.
        const QByteArray publicado = Cenario::conteudoModulo("publicado") + QByteArray(2 * 1024 * 1024, 'p');
        QVERIFY(c.publicar(publicado, 2, 3600s));
        QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("rede")));
        auto rede = std::make_unique<CompartilhamentoFuse>(c.caminho(QStringLiteral("rede")));
        if (!rede->ok())
            QSKIP(qPrintable(QStringLiteral("sem FUSE: ") + rede->erro));
        // 1'700'003'600 is the base plus 3600 s, the time publicar() gave the file on disk.
        rede->adicionar("sistema.mdl.exe", publicado, 1'700'003'600);
        rede->adicionar("sistema.mdl.exe.sig", Cenario::ler(modl::caminhoAssinatura(c.novoAqui)), 1'700'003'600);
        // The file name stays the same because the signature holds it; only the folder changes.
        // The settings are saved after this, so the launcher sees the mount and not the folder
        // where the module was signed.
        c.novoAqui = c.caminho(QStringLiteral("rede/sistema.mdl.exe"));
        c.configurarAqui();
        QHash<QString, QString> ambiente;
        if (caso == QLatin1String("tudo") || caso == QLatin1String("cancelar"))
            rede->travar(CompartilhamentoFuse::Trava::Tudo);
        else if (caso == QLatin1String("leitura"))
            rede->travar(CompartilhamentoFuse::Trava::Leitura, 256 * 1024);
        // Has the launcher's test build cancel the copy window by itself.
        if (caso == QLatin1String("cancelar"))
            ambiente.insert(QStringLiteral("MODL_TESTE_CANCELAR"), QStringLiteral("300"));

        // Started before the launcher, so it measures the whole wait the user would feel.
        // iniciar() is used instead of rodar() because the current module must be running while
        // the launcher may still be stuck on the share.
        QElapsedTimer relogio;
        relogio.start();
        QVERIFY(c.iniciar({}, ambiente));
        const QStringList modulo = registroDoModulo(c.atualAqui, true);
        const qint64 ms = relogio.elapsed();
        QCOMPARE(modulo, (QStringList{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")}));
        // Well within the guard of the scripted window (60 s) and of the time
        // limit of the "cancelar" case.
        QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
        // Shows that a request really was held up. Without this the row could pass for another
        // reason and prove nothing about a share that stops.
        if (caso != QLatin1String("normal"))
            QVERIFY(rede->travados() > 0);
        // A process blocked on the share ends once the share goes away.
        rede->desmontar();
        QVERIFY2(c.terminar(30000), "o launcher não terminou");
        QCOMPARE(c.codigo, 0);
        QCOMPARE(c.doTipo(QStringLiteral("falha-do-roteiro")).size(), 0);
        // Looked at after the launcher has ended, so a copy released by the unmounting that still
        // installed itself late would be caught here.
        QCOMPARE(Cenario::ler(c.atualAqui), instala ? publicado : antigo);
        QCOMPARE(Cenario::releaseDaAssinatura(c.atualAqui), quint64(instala ? 2 : 1));
        // A copy left behind leaves no temporary file.
        QStringList locais = QDir(c.caminho(QStringLiteral("local"))).entryList(QDir::Files | QDir::Hidden);
        // The module's own record is not a leftover of the copy. Hidden files are listed too,
        // since a temporary file may have a name starting with a dot.
        locais.removeAll(QStringLiteral("sistema.mdl.exe.args"));
        QCOMPARE(locais, (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.sig")}));
        const auto janelas = c.doTipo(QStringLiteral("janela"));
        QCOMPARE(janelas.size(), 1);
        QCOMPARE(janelas.first().texto, QStringLiteral("modl::TfrmCopia"));
        const auto avisos = c.doTipo(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), motivo.isEmpty() ? 0 : 1);
        // The text names the path on the mount, which is what novoAqui holds by now.
        if (!motivo.isEmpty())
            QCOMPARE(avisos.first().texto, modl::textoAtualizacaoFalhou(c.novoAqui, motivo));
    }

    // The user's settings: a named pipe there never blocks the launcher; paths
    // written by hand with an unquoted comma are read whole.
    void configuracaoDoUsuario_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("arquivo de configuração é um fifo") << "fifo";
        QTest::newRow("caminhos com vírgula sem aspas") << "virgula";
    }
    void configuracaoDoUsuario()
    {
        QFETCH(QString, caso);
        Instalacao c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        // Both rows use folders with a comma; only the way the settings are provided differs.
        QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("pasta, rede")));
        QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("local, 2")));
        c.novoAqui = c.caminho(QStringLiteral("pasta, rede/sistema.mdl.exe"));
        c.atualAqui = c.caminho(QStringLiteral("local, 2/sistema.mdl.exe"));
        const QByteArray antigo = Cenario::conteudoModulo("versão antiga");
        QVERIFY(c.instalarAMao(c.atualAqui, antigo, 1));
        Cenario::tocar(c.atualAqui, base);
        const QByteArray publicado = Cenario::conteudoModulo("publicado");
        QVERIFY(c.publicar(publicado, 2, 3600s));
        // Where QSettings keeps an application's native settings on Linux: a folder for the
        // organization, then a file for the application, under the user's configuration folder.
        const QString conf = c.caminho(QStringLiteral("config/Kelvo/modlauncher.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(conf).absolutePath()));
        // Written as text because QSettings would put quotes around values with commas, and the
        // row is about values without them. The backslash in Config\New is how this format writes
        // the key Config/New.
        if (caso == QLatin1String("fifo"))
            QVERIFY(fifo(conf));
        else
            QVERIFY(Cenario::escrever(conf, "[1.0.0.0]\nConfig\\New=" + c.novoAqui.toUtf8() + "\nConfig\\Old="
                                                + c.atualAqui.toUtf8() + "\n"));

        QVERIFY2(c.rodar({}), "o launcher não terminou sozinho");
        QCOMPARE(c.codigo, 0);
        const auto avisos = c.doTipo(QStringLiteral("aviso"));
        // With no path to be read, the warning is the one for a new module not found, with an
        // empty name.
        if (caso == QLatin1String("fifo")) {
            // Unreadable settings are empty ones.
            QCOMPARE(avisos.size(), 1);
            QCOMPARE(avisos.first().texto, modl::textoNovoNaoEncontrado(QString()));
            QCOMPARE(Cenario::ler(c.atualAqui), antigo);
        } else {
            QCOMPARE(avisos.size(), 0);
            QCOMPARE(Cenario::ler(c.atualAqui), publicado);
            QCOMPARE(registroDoModulo(c.atualAqui, true),
                     (QStringList{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")}));
        }
    }
};
#else
// The stand-in launcher is driven through Linux's own settings files, named
// pipes, mounts and FUSE: on other systems these cases are not run.
#include "support/testdb.h"

#include <QTest>

// Has the same name as the Linux class so that the registration and the moc include below serve
// both branches.
class TstEntrada : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reports the cases as skipped, with the reason, so that the absence of results is visible on
    // other systems.
    void soNoLinux() { QSKIP("the launcher's start cases need Linux (settings files, named pipes, FUSE)"); }
};
#endif
// Outside the condition, so each system registers the class its branch defined. The include after
// it brings in the code moc generates for a Q_OBJECT class declared in a .cpp file; without it the
// program would not link.
RH_TEST(TstEntrada)
#include "tst_entrada.moc"
