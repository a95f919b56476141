// Signatures, the release tool and the installation of a verified module.
#include "cenario.h"

#include "launcher/assinatura.h"
#include "launcher/atualizacao.h"
#include "launcher/copiamodulo.h"
#include "launcher/frmcopia.h"
#include "launcher/substituicao.h"
#include "support/testdb.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <utility>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Lists the names of the files directly in a folder, so tests can show that no temporary or
// waiting file is left behind. Hidden files are included, and the list is sorted because
// QDirIterator promises no order.
QStringList arquivosDaPasta(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        r << QFileInfo(it.next()).fileName();
    r.sort();
    return r;
}

// Runs the release tool as a process of its own and returns its exit code. A start that fails, a
// crash or a run longer than 60 seconds gives -1, apart from the 0, 1 and 2 the tests expect.
int modsign(const QStringList &argumentos, QString *saida = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(MODSIGN_PATH), argumentos);
    if (!p.waitForFinished(60000))
        return -1;
    // Standard output and standard error are joined, so checks on a message need not know which
    // stream carried it. The text is decoded with the local encoding, which matters for accented
    // words.
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

using namespace std::chrono_literals;

// Runs the dialog's own event loop, so the copy window is tested with its real timers and not with
// a scripted answer.
struct MensagensDeVerdade
{
    static int exec(QDialog &d) { return d.exec(); }
};

// A job whose module is swapped or changed once the first block was copied.
class TrocaNaLeitura : public modl::ControleTarefa
{
public:
    // Called at the first progress report and then cleared. Left empty, the class behaves like its
    // base.
    std::function<void()> trocar;
    void avancou(qint64 bytes) override
    {
        // The member is emptied before the function runs, so later blocks cannot run it again, and
        // a test can tell from the empty member that the change did happen.
        if (trocar)
            std::exchange(trocar, nullptr)();
        // The base still counts the bytes, so progress stays right; the change to the file comes
        // first.
        ControleTarefa::avancou(bytes);
    }
};

// Files that refuse to be replaced while a test holds them, as Windows refuses
// to replace a running program.
QStringList &arquivosEmUso()
{
    // The hook is a plain function pointer and cannot carry data of its own, so the list it
    // consults is shared by the whole program.
    static QStringList lista;
    return lista;
}
bool emUsoNoTeste(const QString &destino)
{
    // Paths are compared as text, so a test has to name a file just as the installing code will
    // spell it.
    return arquivosEmUso().contains(destino);
}
// Holds files as in use for as long as the object lives. The destructor takes the hook away even
// when a failed check returns early from the test, so later tests are not affected. List and hook
// are shared, so only one such object should exist at a time.
class EmUso
{
public:
    explicit EmUso(const QStringList &arquivos)
    {
        arquivosEmUso() = arquivos;
        modl::definirTesteEmUso(&emUsoNoTeste);
    }
    ~EmUso()
    {
        modl::definirTesteEmUso(nullptr);
        arquivosEmUso().clear();
    }
    // The hook stays installed but finds an empty list, so from now on it reports no file as in
    // use.
    void liberar() { arquivosEmUso().clear(); }
    // A copy would remove the shared hook and list when destroyed, while the first object still
    // relied on them.
    EmUso(const EmUso &) = delete;
    EmUso &operator=(const EmUso &) = delete;
};

// One start's update job, run to its end on this thread.
modl::Desfecho rodarAtualizacao(const modl::PedidoAtualizacao &p)
{
    modl::ControleTarefa controle;
    modl::executarAtualizacao(p, controle);
    const auto d = controle.desfecho();
    // A job that ends without an outcome is turned into a failure with a text of its own, so the
    // caller's comparison fails readably instead of reading an empty result.
    return d ? *d : modl::Desfecho{modl::Desfecho::Tipo::Falhou, QStringLiteral("sem desfecho"), {}, 0};
}

} // namespace

// Most tests here publish a module at c.novo(), install it over c.atual(), and then check three
// things: the installed bytes, the release in the record beside them, and the exact list of files
// in the local folder.
class TstCopia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chaveSecretaSoDoDonoENaoSobrescreve()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        // On Unix, Qt may report the current user's rights as well as the owner's, so those bits
        // are masked out. What remains must be exactly the owner's read and write, with nothing
        // for group or others.
        QCOMPARE(QFileInfo(c.chaveSecreta()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray secreta = Cenario::ler(c.chaveSecreta());
        const QByteArray publica = Cenario::ler(c.chavePublica());
        // Each call meets just one existing file: first the secret key, then the public one.
        // Either is enough to refuse the pair, and a refusal is a non-empty text.
        QVERIFY(!modl::gerarChaves(c.chaveSecreta(), c.caminho(QStringLiteral("chaves/nova.pub"))).isEmpty());
        QVERIFY(!modl::gerarChaves(c.caminho(QStringLiteral("chaves/nova.key")), c.chavePublica()).isEmpty());
        QCOMPARE(Cenario::ler(c.chaveSecreta()), secreta);
        QCOMPARE(Cenario::ler(c.chavePublica()), publica);
        // The second call could have created the secret key before it met the existing public one;
        // no such half of a pair may stay behind.
        QVERIFY(!QFileInfo::exists(c.caminho(QStringLiteral("chaves/nova.key"))));
    }

    void verificacaoDevolveOsBytesAssinados()
    {
        Cenario c;
        const QByteArray conteudo = Cenario::conteudoModulo("v1");
        QVERIFY(Cenario::escrever(c.novo(), conteudo));
        // Signing comes after writing, since the signature covers the content. An empty return
        // value means success.
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 3).isEmpty());
        const modl::Verificacao v = modl::verificarModulo(c.novo(), c.chavePublica());
        QVERIFY2(v.ok, qPrintable(v.motivo));
        QCOMPARE(v.modulo, QStringLiteral("sistema.mdl.exe"));
        QCOMPARE(v.release, quint64(3));
        QCOMPARE(v.tamanho, qint64(conteudo.size()));
        // The checked file is handed over still open.
        QVERIFY(v.arquivo && v.arquivo->seek(0));
        QCOMPARE(v.arquivo->readAll(), conteudo);
        // One changed byte anywhere fails.
        QByteArray alterado = conteudo;
        // Flipping the lowest bit of the middle byte keeps the length the same, so only a check of
        // the content can notice it. The signature file is left as it was.
        alterado[alterado.size() / 2] = char(alterado[alterado.size() / 2] ^ 1);
        QVERIFY(Cenario::escrever(c.novo(), alterado));
        const modl::Verificacao w = modl::verificarModulo(c.novo(), c.chavePublica());
        QVERIFY(!w.ok);
        // A failed check hands over no open file, so a caller has nothing to install from.
        QVERIFY(!w.arquivo);
    }

    void ferramentaDeAssinaturaPontaAPonta()
    {
        Cenario c;
        const QString sk = c.caminho(QStringLiteral("chaves/inst.key"));
        const QString pk = c.caminho(QStringLiteral("chaves/inst.pub"));
        QString saida;
        // The same command is run twice: the first creates the pair, the second must exit with 1
        // and name the secret key that is already there.
        QCOMPARE(modsign({QStringLiteral("keygen"), sk, pk}, &saida), 0);
        QCOMPARE(modsign({QStringLiteral("keygen"), sk, pk}, &saida), 1); // never overwrites a key
        QVERIFY(saida.contains(sk));
        QVERIFY(Cenario::escrever(c.novo(), Cenario::conteudoModulo("release")));
        QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo(), QStringLiteral("42")}), 0);
        QVERIFY(QFileInfo::exists(c.novo() + QStringLiteral(".sig")));
        QCOMPARE(modsign({QStringLiteral("verify"), pk, c.novo()}, &saida), 0);
        QVERIFY2(saida.contains(QStringLiteral("módulo: sistema.mdl.exe\n")), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("release: 42\n")), qPrintable(saida));
        QVERIFY(modl::verificarModulo(c.novo(), pk).ok);
        // The signature file says what it is for, in plain text.
        const QByteArray sig = Cenario::ler(c.novo() + QStringLiteral(".sig"));
        // The order of the three fields is part of the file format, so this compares the beginning
        // of the file and not just its content.
        QVERIFY2(sig.startsWith("module=sistema.mdl.exe\nrelease=42\nsignature="), sig.constData());
        // The launcher's own key did not sign it.
        QCOMPARE(modsign({QStringLiteral("verify"), c.chavePublica(), c.novo()}, &saida), 1);
        QVERIFY(saida.contains(QStringLiteral("não confere")));
        // Exit code 2 means the command line itself is incomplete; 1 means a complete command was
        // refused.
        QCOMPARE(modsign({QStringLiteral("sign"), sk}), 2);
        QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo()}), 2); // the release is required
        // Each value is a complete argument that is no valid release, so the tool exits with 1 and
        // not 2. The empty string still counts as an argument, "7a" must not be read as 7, and the
        // last value overflows 64 bits.
        for (const char *invalida : {"0", "-1", "7a", "1.5", "", "99999999999999999999999"}) {
            QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo(), QString::fromLatin1(invalida)}, &saida), 1);
            QVERIFY2(saida.contains(QStringLiteral("release inválida")), qPrintable(saida));
        }
        QVERIFY(modl::verificarModulo(c.novo(), pk).release == 42); // a refused signing leaves the last one
    }

    void instalacaoTrocaOArquivoInteiro()
    {
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        const QByteArray novo = Cenario::conteudoModulo("novo") + QByteArray(200000, 'n');
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        // Group may read and others may not. The checks at the end rely on this: the new file
        // becomes executable for the group but not for others.
        QVERIFY(QFile::setPermissions(c.atual(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                      | QFile::WriteUser | QFile::ReadGroup));
        // A program still running from the old file keeps reading the old bytes:
        // the new file replaces it by rename, never by rewriting it in place.
        QFile aberto(c.atual());
        QVERIFY(aberto.open(QIODevice::ReadOnly));
        // The odd 123 milliseconds make sure the file time is carried over in full and not cut to
        // whole seconds.
        const QDateTime tempo = QDateTime::fromMSecsSinceEpoch(1'650'000'000'123);
        // The module comes from memory, with the content and time given here. The approval expects
        // exactly these bytes and supplies the text that must end up in the record.
        const modl::ResultadoCopia r = modl::instalarModulo(Cenario::moduloDeBytes(c.novo(), novo, tempo), c.atual(),
                                                            Cenario::aprovarSe(novo, "registro\n"));
#ifdef Q_OS_WIN
        // Windows refuses to replace a file that is open (a running program
        // is): the copy waits until it is closed.
        QVERIFY2(r.pendente, qPrintable(r.erro));
        QCOMPARE(aberto.readAll(), antigo);
        QCOMPARE(Cenario::ler(c.atual()), antigo);
        aberto.close();
        // With the file closed, this finishes the waiting replacement, so the checks after the
        // #endif hold on both platforms.
        const modl::ResultadoTroca t = modl::concluirTroca(c.atual());
        QCOMPARE(int(t.estado), int(modl::ResultadoTroca::Estado::Trocado));
        QVERIFY2(t.erro.isEmpty(), qPrintable(t.erro));
#else
        QVERIFY2(r.instalado, qPrintable(r.erro));
        QVERIFY(r.erro.isEmpty());
        // The handle opened before the installation still refers to the old file, although its
        // name now leads to the new one.
        QCOMPARE(aberto.readAll(), antigo);
#endif
        QCOMPARE(Cenario::ler(c.atual()), novo);
        QCOMPARE(QFileInfo(c.atual()).lastModified(), tempo);
        const auto p = QFileInfo(c.atual()).permissions();
        QVERIFY(p & QFile::ExeOwner);
        QVERIFY(p & QFile::ExeGroup);
        QVERIFY(!(p & QFile::ExeOther)); // not readable by others before, not runnable by them now
        QCOMPARE(Cenario::ler(modl::caminhoAssinatura(c.atual())), QByteArray("registro\n"));
        // Only the module and its record remain: no temporary file and no waiting copy.
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                 (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.sig")}));
    }

    // The copy digests what it writes and asks for approval of exactly those
    // bytes: refused, nothing is installed, neither the module nor its record.
    void bytesNaoAprovadosNaoInstalam()
    {
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        QVERIFY(Cenario::escrever(modl::caminhoAssinatura(c.atual()), "anterior\n"));
        const QByteArray lido = QByteArray(3 * 1024 * 1024, 'v');
        QByteArray outro = lido;
        // The two contents differ in one byte past the second MiB, so a digest of only the
        // beginning would wrongly match.
        outro[2 * 1024 * 1024 + 5] = 'x';
        // The copy reads lido while the approval expects outro, so the refusal can come only from
        // comparing what was really copied.
        const modl::ResultadoCopia r = modl::instalarModulo(Cenario::moduloDeBytes(c.novo(), lido, QDateTime()),
                                                            c.atual(), Cenario::aprovarSe(outro, "novo\n"));
        QVERIFY(!r.instalado);
        // A refusal is marked apart from a copy that failed, and carries the approval's own
        // reason.
        QVERIFY(r.recusado);
        QCOMPARE(r.erro, QStringLiteral("outros bytes"));
        QCOMPARE(Cenario::ler(c.atual()), antigo);
        QCOMPARE(Cenario::ler(modl::caminhoAssinatura(c.atual())), QByteArray("anterior\n"));
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                 (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.sig")}));
    }

    // The module is read once: a file renamed over it while it is copied is
    // not what gets installed (the open file is); one changed in place is
    // refused, whether rewritten, grown or shrunk.
    void moduloTrocadoDuranteALeitura_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("instala");
        QTest::addColumn<QString>("motivo");
        const QString mudou = QStringLiteral("o arquivo de atualização mudou durante a atualização");
        // The job keeps the first file open, so the rename changes only what the name leads to.
        // The signed bytes are still the ones read, and they get installed.
        QTest::newRow("outro arquivo renomeado sobre ele") << QStringLiteral("renomear") << true << QString();
        // Here the size gives nothing away; the change has to be noticed by other means, with the
        // same reason as in the two rows after it.
        QTest::newRow("reescrito no lugar, mesmo tamanho") << QStringLiteral("reescrever") << false << mudou;
        QTest::newRow("cresceu") << QStringLiteral("crescer") << false << mudou;
        QTest::newRow("encolheu") << QStringLiteral("encolher") << false << mudou;
    }
    void moduloTrocadoDuranteALeitura()
    {
        QFETCH(QString, modo);
        QFETCH(bool, instala);
        QFETCH(QString, motivo);
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(c.instalarAMao(c.atual(), antigo, 1));
        // The installed module is dated in the past, so the one written next is the newer of the
        // two.
        Cenario::tocar(c.atual(), std::chrono::seconds(1'700'000'000));
        const QByteArray assinado = Cenario::conteudoModulo("assinado") + QByteArray(3 * 1024 * 1024, 'a');
        QVERIFY(Cenario::escrever(c.novo(), assinado));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 2).isEmpty());
        QByteArray intruso = assinado;
        // Both words have eight letters, so the substitute has the same size as the signed module
        // and differs only in content.
        intruso.replace("assinado", "intrusos");
        const QString substituto = c.caminho(QStringLiteral("compartilhado/intruso"));
        QVERIFY(Cenario::escrever(substituto, intruso));

        TrocaNaLeitura controle;
        // Runs inside executarAtualizacao() below, while the locals it refers to still exist. A
        // failed check in here leaves only this function, but the test is still marked as failed.
        controle.trocar = [&] {
            if (modo == QLatin1String("renomear")) {
                // std::rename replaces an existing file on Unix in one step, whereas QFile::rename
                // refuses when the target exists.
                QVERIFY(std::rename(QFile::encodeName(substituto).constData(), QFile::encodeName(c.novo()).constData())
                        == 0);
                return;
            }
            QFile f(c.novo());
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (modo == QLatin1String("reescrever")) {
                // Ten bytes are written starting ten before the end, so the file keeps its size.
                QVERIFY(f.seek(assinado.size() - 10));
                QCOMPARE(f.write("0123456789"), qint64(10));
            } else if (modo == QLatin1String("crescer")) {
                QVERIFY(f.seek(assinado.size()));
                QCOMPARE(f.write("mais"), qint64(4));
            } else {
                QVERIFY(f.resize(assinado.size() - 1));
            }
        };
        modl::PedidoAtualizacao p;
        p.novo = c.novo();
        p.atual = c.atual();
        p.chavePublica = c.chavePublica();
        p.tamanhoMaximo = modl::tamanhoMaximoModuloPadrao;
        modl::executarAtualizacao(p, controle);
        const auto d = controle.desfecho();
        QVERIFY(d);
        QVERIFY(!controle.trocar); // the swap did happen, during the copy
        // A changed file counts as refused, not as failed; the renamed one installs normally.
        QCOMPARE(d->tipo, instala ? modl::Desfecho::Tipo::Instalado : modl::Desfecho::Tipo::Recusado);
        QCOMPARE(d->motivo, motivo);
        QCOMPARE(Cenario::ler(c.atual()), instala ? assinado : antigo);
        // The record must go with the module: release 2 beside the new bytes, or still 1 beside
        // the old ones.
        QCOMPARE(Cenario::releaseDaAssinatura(c.atual()), quint64(instala ? 2 : 1));
    }

    // The current module in use (running, as Windows sees it): the verified
    // copy waits beside it with its record and the current module stays as it
    // was; while it is in use, later starts copy nothing again, even with the
    // shared folder out of reach; the first start that finds it free puts the
    // module and then its record in place.
    void moduloEmUsoEsperaAProximaPartida()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        using namespace std::chrono_literals;
        const auto base = std::chrono::nanoseconds(1'700'000'000s);
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(c.instalarAMao(c.atual(), antigo, 1));
        Cenario::tocar(c.atual(), base);
        const QByteArray novo = Cenario::conteudoModulo("novo") + QByteArray(300000, 'n');
        // Used twice: for the first copy, and again after the loop has removed the shared module.
        // Content, release and file time are the same both times.
        const auto publicar = [&] {
            QVERIFY(Cenario::escrever(c.novo(), novo));
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 2).isEmpty());
            Cenario::tocar(c.novo(), base + 3600s);
        };
        publicar();
        modl::PedidoAtualizacao p;
        p.novo = c.novo();
        p.atual = c.atual();
        p.chavePublica = c.chavePublica();
        p.tamanhoMaximo = modl::tamanhoMaximoModuloPadrao;
        const QString pendente = modl::caminhoPendente(c.atual());

        // Only the current module is held; the waiting files beside it can still be written.
        EmUso emUso({c.atual()});
        // The first pass copies the module and then removes it from the shared folder. The second
        // finds nothing there, yet must report the same state with the same four files. Its own
        // removal fails, which the last check of the loop allows for.
        for (int partida = 0; partida < 2; ++partida) {
            const modl::Desfecho d = rodarAtualizacao(p);
            QCOMPARE(d.tipo, modl::Desfecho::Tipo::Pendente);
            QCOMPARE(Cenario::ler(c.atual()), antigo);
            QCOMPARE(Cenario::releaseDaAssinatura(c.atual()), quint64(1));
            QCOMPARE(Cenario::ler(pendente), novo);
            QCOMPARE(Cenario::releaseDaAssinatura(pendente), quint64(2));
            QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                     (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.pendente"),
                                  QStringLiteral("sistema.mdl.exe.pendente.sig"),
                                  QStringLiteral("sistema.mdl.exe.sig")}));
            // The next start finds the shared folder out of reach.
            QVERIFY(QFile::remove(c.novo()) || partida > 0);
        }
#ifdef Q_OS_UNIX
        // The waiting copy is already executable before it takes the module's place.
        QVERIFY(QFileInfo(pendente).permissions() & QFile::ExeOwner);
#endif
        emUso.liberar();
        // Published again because the file time compared below is read from the shared module,
        // which the loop removed.
        publicar();
        const modl::Desfecho d = rodarAtualizacao(p);
        // This start has only to put the waiting files in place, but it reports a full
        // installation with module name and release.
        QCOMPARE(d.tipo, modl::Desfecho::Tipo::Instalado);
        QCOMPARE(d.motivo, QString());
        QCOMPARE(d.modulo, QStringLiteral("sistema.mdl.exe"));
        QCOMPARE(d.release, quint64(2));
        QCOMPARE(Cenario::ler(c.atual()), novo);
        QCOMPARE(Cenario::releaseDaAssinatura(c.atual()), quint64(2));
        QCOMPARE(QFileInfo(c.atual()).lastModified(), QFileInfo(c.novo()).lastModified());
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                 (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.sig")}));
        // Up to date from then on.
        QCOMPARE(rodarAtualizacao(p).tipo, modl::Desfecho::Tipo::Nada);
    }

    // The module put in place, its record refused (in use): the record beside
    // the module stays the older one, never naming a release above the
    // installed module; the next start that can puts the waiting record in place.
    void registroQueNaoTrocaTerminaNaProximaPartida()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        using namespace std::chrono_literals;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(c.instalarAMao(c.atual(), antigo, 1));
        Cenario::tocar(c.atual(), 1'700'000'000s);
        const QByteArray novo = Cenario::conteudoModulo("novo");
        QVERIFY(Cenario::escrever(c.novo(), novo));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 2).isEmpty());
        // One hour later than the installed module, so the update is due.
        Cenario::tocar(c.novo(), 1'700'003'600s);
        modl::PedidoAtualizacao p;
        p.novo = c.novo();
        p.atual = c.atual();
        p.chavePublica = c.chavePublica();
        p.tamanhoMaximo = modl::tamanhoMaximoModuloPadrao;

        {
            // This time the record is held and the module is free. The block ends before the
            // second start, which releases the record.
            EmUso emUso({modl::caminhoAssinatura(c.atual())});
            const modl::Desfecho d = rodarAtualizacao(p);
            QCOMPARE(d.tipo, modl::Desfecho::Tipo::Instalado);
            // The outcome is still an installation, since the module is in place; the reason tells
            // that its record is not.
            QVERIFY2(d.motivo.startsWith(QStringLiteral("o módulo foi instalado, mas a assinatura ao lado dele não pôde "
                                                        "ser gravada")),
                     qPrintable(d.motivo));
            QCOMPARE(Cenario::ler(c.atual()), novo);
            // For now the record says release 1 beside the bytes of release 2. It may lag behind
            // the module but must not run ahead of it.
            QCOMPARE(Cenario::releaseDaAssinatura(c.atual()), quint64(1));
            // Only the record is waiting: there is no sistema.mdl.exe.pendente, because the module
            // itself has already moved.
            QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                     (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.pendente.sig"),
                                  QStringLiteral("sistema.mdl.exe.sig")}));
        }
        // The module is already the new one; this start has only the record left to move, and
        // again reports release 2 as installed.
        const modl::Desfecho d = rodarAtualizacao(p);
        QCOMPARE(d.tipo, modl::Desfecho::Tipo::Instalado);
        QCOMPARE(d.release, quint64(2));
        QCOMPARE(Cenario::ler(c.atual()), novo);
        QCOMPARE(Cenario::releaseDaAssinatura(c.atual()), quint64(2));
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                 (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.sig")}));
    }

    // A copy left waiting by an earlier update gives way to a newer one: the
    // waiting module and record are both the newer release's.
    void copiaNovaSubstituiAQueEspera()
    {
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        EmUso emUso({c.atual()});
        const QString pendente = modl::caminhoPendente(c.atual());
        // The second pass starts with the v2 files still waiting and must replace both. A v3
        // module beside a v2 record would fail the checks.
        for (const QByteArray &versao : {QByteArray("v2"), QByteArray("v3")}) {
            const QByteArray novo = Cenario::conteudoModulo(versao);
            // Called directly with a ready approval, so signatures and the rest of the update job
            // play no part here.
            const modl::ResultadoCopia r = modl::instalarModulo(Cenario::moduloDeBytes(c.novo(), novo, QDateTime()),
                                                                c.atual(), Cenario::aprovarSe(novo, versao + "\n"));
            QVERIFY(r.pendente);
            QVERIFY(!r.instalado);
            QCOMPARE(Cenario::ler(pendente), novo);
            QCOMPARE(Cenario::ler(modl::caminhoAssinatura(pendente)), versao + "\n");
            QCOMPARE(Cenario::ler(c.atual()), antigo);
        }
        emUso.liberar();
        QCOMPARE(int(modl::concluirTroca(c.atual()).estado), int(modl::ResultadoTroca::Estado::Trocado));
        QCOMPARE(Cenario::ler(c.atual()), Cenario::conteudoModulo("v3"));
        QCOMPARE(Cenario::ler(modl::caminhoAssinatura(c.atual())), QByteArray("v3\n"));
        // A second call finds nothing waiting, so finishing a replacement twice does no harm.
        QCOMPARE(int(modl::concluirTroca(c.atual()).estado), int(modl::ResultadoTroca::Estado::Nada));
    }

#ifdef Q_OS_LINUX
    void copiaInterrompidaPreservaOAtual()
    {
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        const QDateTime tempoAntigo = QFileInfo(c.atual()).lastModified();
        // The disk "fills up" in the middle of the copy.
        rlimit anterior{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &anterior), 0);
        // Writing past the limit sends this signal, which ends the process by default. Ignored, it
        // lets the write fail with an error the copy can handle.
        const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = anterior;
        // Only the soft limit is lowered, so the process may raise it again afterwards. The copy
        // of 1 MiB breaks off at 64 KiB, one sixteenth of the way.
        limite.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        const QByteArray novo(1024 * 1024, 'x');
        const modl::ResultadoCopia r = modl::instalarModulo(Cenario::moduloDeBytes(c.novo(), novo, QDateTime()),
                                                            c.atual(), Cenario::aprovarSe(novo, "registro\n"));
        // Limit and signal are restored before the first check: a failed check returns at once and
        // would leave the rest of the run unable to write larger files.
        setrlimit(RLIMIT_FSIZE, &anterior);
        std::signal(SIGXFSZ, sinalAnterior);
        QVERIFY(!r.instalado);
        QVERIFY(!r.erro.isEmpty());
        QCOMPARE(Cenario::ler(c.atual()), antigo);
        QCOMPARE(QFileInfo(c.atual()).lastModified(), tempoAntigo);
        // Neither a partial copy nor a record may stay behind.
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))), QStringList{QStringLiteral("sistema.mdl.exe")});
    }
#endif

    // The copy window follows the job: it closes by itself when the job ends,
    // when the job goes the time limit without progress, or on "Cancelar".
    void janelaDeCopiaAcompanhaATarefa_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("tarefa termina") << QStringLiteral("termina") << int(QDialog::Accepted) << QString();
        // The expected text is built for one second, the same limit the window is given below; the
        // two must be changed together.
        QTest::newRow("sem progresso") << QStringLiteral("parada") << int(QDialog::Rejected)
                                       << modl::TfrmCopia::textoTempoEsgotado(1s);
        QTest::newRow("cancelada") << QStringLiteral("cancelar") << int(QDialog::Rejected)
                                   << modl::TfrmCopia::textoCancelada();
    }
    void janelaDeCopiaAcompanhaATarefa()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(QString, motivo);
        auto controle = std::make_shared<modl::ControleTarefa>();
        // A quarter of the work is reported before the window exists, so it has to read the state
        // of the job and not just wait for new reports.
        controle->iniciarCopia(1000);
        controle->avancou(250);
        modl::TfrmCopia frm(controle, 1s);
        QCOMPARE(frm.windowTitle(), QStringLiteral("Copiando..."));
        // The window offers neither a close button nor a system menu, so a user leaves it through
        // "Cancelar".
        QVERIFY(!(frm.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(frm.windowFlags() & Qt::WindowSystemMenuHint));
        const auto *texto = frm.findChild<QLabel *>(QStringLiteral("lblAguarde"));
        QVERIFY(texto);
        QCOMPARE(texto->text(), QStringLiteral("Aguarde enquanto seu sistema é atualizado......."));
        QCOMPARE(frm.btnCancelar->text(), QStringLiteral("Cancelar"));

        // Fires inside the window's event loop after 300 ms, well before the one-second limit. In
        // the "parada" case it does nothing after the checks, so the limit runs out.
        QTimer::singleShot(300, &frm, [&] {
            // Shown, it says how far the copy got.
            QCOMPARE(frm.Animacao->maximum(), 1000);
            QCOMPARE(frm.Animacao->value(), 250);
            // Ending the job from here must close the window by itself, with Accepted and no
            // reason.
            if (caso == QLatin1String("termina"))
                controle->terminar({});
            else if (caso == QLatin1String("cancelar"))
                QTest::mouseClick(frm.btnCancelar, Qt::LeftButton);
        });
        QElapsedTimer t;
        t.start();
        QCOMPARE(MensagensDeVerdade::exec(frm), resultado);
        QCOMPARE(frm.motivo(), motivo);
        // The limit is 1000 ms; 900 leaves some room for inexact timers and still shows that the
        // window did not give up early.
        if (caso == QLatin1String("parada"))
            QVERIFY2(t.elapsed() >= 900, qPrintable(QString::number(t.elapsed())));
    }

    // The release tool refuses what could never be superseded or run.
    void ferramentaRecusaReleaseMaximaEModuloVazio()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QString saida;
        QVERIFY(Cenario::escrever(c.novo(), Cenario::conteudoModulo("release")));
        // 2 to the 64th power minus 1 is the largest 64-bit number, so no later release could be
        // above it. One less, tried below, is accepted.
        QCOMPARE(modsign({QStringLiteral("sign"), c.chaveSecreta(), c.novo(), QStringLiteral("18446744073709551615")},
                         &saida),
                 1);
        QVERIFY2(saida.contains(QStringLiteral("a maior possível")), qPrintable(saida));
        // The refusal must come before any signature file is written.
        QVERIFY(!QFileInfo::exists(modl::caminhoAssinatura(c.novo())));
        QCOMPARE(modsign({QStringLiteral("sign"), c.chaveSecreta(), c.novo(), QStringLiteral("18446744073709551614")}),
                 0);
        // The module is emptied while its signature from the step before stays in place.
        QVERIFY(Cenario::escrever(c.novo(), QByteArray()));
        // Release 7 is acceptable in itself, so the refusal can come only from the empty content.
        QCOMPARE(modsign({QStringLiteral("sign"), c.chaveSecreta(), c.novo(), QStringLiteral("7")}, &saida), 1);
        QVERIFY2(saida.contains(QStringLiteral("o módulo está vazio")), qPrintable(saida));
        // The signature of the earlier content is left as it was.
        QCOMPARE(modl::lerArquivoAssinatura(modl::caminhoAssinatura(c.novo())).assinatura.release,
                 quint64(18446744073709551614ull));
    }
};
RH_TEST(TstCopia)
#include "tst_copia.moc"
