// Time from the launcher's start to the module's start when a 1.5 GiB signed
// module is installed (checked, copied and put in place), against a plain
// `cp` of the same file, paired run by run with farm-bench. Before each run
// the workstation's copy is put back to an old one, so every run installs.
//   bench_modlauncher [MiB]   (default 1536)
// Prints figures only; never passes or fails on time.
#include "launcher/assinatura.h"
#include "launcher/configuracao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

QTextStream saida(stdout);

bool falhar(const QString &m)
{
    saida << "bench_modlauncher: " << m << Qt::endl;
    return false;
}

// Any small program, padded to `mib`: trailing bytes do not change what it runs.
bool criarModulo(const QString &caminho, qint64 mib)
{
    QFile programa(QStringLiteral("/bin/true"));
    QFile f(caminho);
    if (!programa.open(QIODevice::ReadOnly) || !f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray inicio = programa.readAll();
    if (f.write(inicio) != inicio.size())
        return false;
    QByteArray bloco(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bloco.size(); ++i)
        bloco[i] = char((i * 131 + 7) & 0xff);
    for (qint64 i = 0; i < mib; ++i) {
        bloco[0] = char(i);
        if (f.write(bloco) != bloco.size())
            return false;
    }
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1536;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench-modlauncher-XXXXXX"));
    if (!dir.isValid())
        return falhar(QStringLiteral("pasta temporária")), 1;
    for (const char *p : {"launcher", "rede", "local", "config", "chaves"})
        QDir(dir.path()).mkpath(QString::fromLatin1(p));
    const QString launcher = dir.filePath(QStringLiteral("launcher/modlauncher"));
    const QString novo = dir.filePath(QStringLiteral("rede/rhdesk.mdl.exe"));
    const QString atual = dir.filePath(QStringLiteral("local/rhdesk.mdl.exe"));
    const QString antigo = dir.filePath(QStringLiteral("antigo.mdl.exe"));
    const QString copia = dir.filePath(QStringLiteral("local/copia-simples"));

    if (!QFile::copy(QStringLiteral(MODLAUNCHER_PATH), launcher)
        || !QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return falhar(QStringLiteral("cópia do launcher")), 1;
    QString erro = modl::gerarChaves(dir.filePath(QStringLiteral("chaves/release.key")),
                                     dir.filePath(QStringLiteral("launcher/modulos.pub")));
    if (!erro.isEmpty())
        return falhar(erro), 1;
    saida << "módulo de " << mib << " MiB em " << dir.path() << Qt::endl;
    if (!criarModulo(novo, mib) || !QFile::copy(QStringLiteral("/bin/true"), antigo))
        return falhar(QStringLiteral("criação do módulo")), 1;
    erro = modl::assinarModulo(dir.filePath(QStringLiteral("chaves/release.key")), novo, 2);
    if (!erro.isEmpty())
        return falhar(erro), 1;
    // The old copy is release 1, put in place with its published signature
    // (signed under the module's name, kept beside the old copy).
    if (!QFile::copy(antigo, atual))
        return falhar(QStringLiteral("cópia do módulo antigo")), 1;
    erro = modl::assinarModulo(dir.filePath(QStringLiteral("chaves/release.key")), atual, 1);
    if (!erro.isEmpty() || !QFile::rename(atual + QStringLiteral(".sig"), antigo + QStringLiteral(".sig")))
        return falhar(erro.isEmpty() ? QStringLiteral("assinatura do módulo antigo") : erro), 1;
    {
        QFile f(antigo);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::fromSecsSinceEpoch(1'600'000'000), QFileDevice::FileModificationTime);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    if (!modl::ConfigLauncher(launcher).gravar(novo, atual))
        return falhar(QStringLiteral("configuração")), 1;
    const QString conf = dir.filePath(QStringLiteral("config/Kelvo/modlauncher.conf"));
    const QString confInicial = dir.filePath(QStringLiteral("modlauncher.conf"));
    if (!QFile::copy(conf, confInicial))
        return falhar(QStringLiteral("cópia da configuração")), 1;

    // Every run starts from the old copy with its published signature beside
    // it, and without the user's record of the release installed.
    const QString volta = QStringLiteral("cp -p '%1' '%2' && cp '%1.sig' '%2.sig' && cp '%3' '%4'")
                              .arg(antigo, atual, confInicial, conf);
    const QString comLauncher = QStringLiteral("%1 && exec '%2'").arg(volta, launcher);
    const QString comCp = QStringLiteral("%1 && exec cp '%2' '%3'").arg(volta, novo, copia);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

    // One run first, to see that the launcher really installs the module.
    {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), comLauncher});
        p.waitForFinished(-1);
        const qint64 ms = t.elapsed();
        const auto aoLado = modl::lerArquivoAssinatura(atual + QStringLiteral(".sig"), modl::FormaAssinatura::Instalada);
        if (QFileInfo(atual).size() != QFileInfo(novo).size() || !aoLado.ok || aoLado.assinatura.release != 2)
            return falhar(QStringLiteral("o launcher não instalou o módulo")), 1;
        saida << "uma partida: " << ms << " ms até o módulo ser iniciado" << Qt::endl;
    }

    const QString farm = QStandardPaths::findExecutable(QStringLiteral("farm-bench"));
    if (farm.isEmpty()) {
        saida << "farm-bench não encontrado: só a partida acima" << Qt::endl;
        return 0;
    }
    saida << "A: o launcher até iniciar o módulo; B: cp do mesmo arquivo" << Qt::endl;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(farm, {QStringLiteral("-n"), QStringLiteral("5"), QStringLiteral("--timeout"), QStringLiteral("900"),
                   QStringLiteral("--vs"), QStringLiteral("sh -c \"%1\"").arg(comCp), QStringLiteral("--"),
                   QStringLiteral("sh"), QStringLiteral("-c"), comLauncher});
    p.waitForFinished(-1);
    return p.exitCode();
}
