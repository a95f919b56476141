#pragma once
// A launcher installation in a temporary folder: the launcher's folder with the
// public key, a shared folder with the new module, a local folder with the
// current module, per-user settings, and the release key pair.
#include "launcher/assinatura.h"
#include "launcher/configuracao.h"
#include "launcher/copiamodulo.h"

#include <QBuffer>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>

class Cenario
{
public:
    Cenario()
    {
        for (const char *p : {"launcher", "compartilhado", "local", "config", "chaves"})
            QDir(dir.path()).mkpath(QString::fromLatin1(p));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, caminho(QStringLiteral("config")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, caminho(QStringLiteral("config")));
        erroChaves = modl::gerarChaves(chaveSecreta(), chavePublica());
        limparRegistro();
    }
    ~Cenario() { limparRegistro(); }
    Cenario(const Cenario &) = delete;
    Cenario &operator=(const Cenario &) = delete;

    // On Windows the user's values are in the registry, which no path redirects:
    // each scenario starts and ends with the launcher's key empty.
    static void limparRegistro()
    {
#ifdef Q_OS_WIN
        QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Kelvo\\modlauncher"), QSettings::NativeFormat).clear();
#endif
    }

    QString caminho(const QString &relativo) const { return dir.filePath(relativo); }
    QString launcher() const { return caminho(QStringLiteral("launcher/modlauncher.exe")); }
    QString chavePublica() const { return caminho(QStringLiteral("launcher/modulos.pub")); }
    QString chaveSecreta() const { return caminho(QStringLiteral("chaves/release.key")); }
    QString novo() const { return caminho(QStringLiteral("compartilhado/sistema.mdl.exe")); }
    QString atual() const { return caminho(QStringLiteral("local/sistema.mdl.exe")); }

    // A runnable module: the argv recorder followed by `marca` (trailing bytes
    // do not change what an executable does), with the given modification time.
    static QByteArray conteudoModulo(const QByteArray &marca)
    {
        QFile f(QStringLiteral(ARGV_REGISTRO_PATH));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll() + "\n--" + marca + "--\n";
    }
    static bool escrever(const QString &caminho, const QByteArray &conteudo)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size())
            return false;
        f.close();
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup
                                | QFile::ReadOther | QFile::ExeOther);
    }
    static QByteArray ler(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Sets a modification time with sub-millisecond precision.
    static void tocar(const QString &caminho, std::chrono::nanoseconds desdeEpoca)
    {
        using namespace std::chrono;
        const auto sys = system_clock::time_point(duration_cast<system_clock::duration>(desdeEpoca));
        std::filesystem::last_write_time(caminho.toStdString(), std::filesystem::file_time_type::clock::from_sys(sys));
    }

    // A module to copy, from bytes held in memory.
    static modl::FonteModulo moduloDeBytes(const QString &origem, const QByteArray &conteudo,
                                           const QDateTime &modificacao)
    {
        auto fonte = std::make_shared<QBuffer>();
        fonte->setData(conteudo);
        fonte->open(QIODevice::ReadOnly);
        return {origem, fonte, modificacao};
    }
    static QByteArray resumo(const QByteArray &conteudo)
    {
        modl::Resumo r;
        r.acrescentar(conteudo.constData(), conteudo.size());
        return r.final();
    }
    // Approves exactly `conteudo`, keeping `registro` beside the installed copy.
    static modl::Aprovar aprovarSe(const QByteArray &conteudo, const QByteArray &registro = {})
    {
        const QByteArray esperado = resumo(conteudo);
        const qint64 tamanho = conteudo.size();
        return [=](qint64 t, const QByteArray &r) -> modl::Aprovacao {
            if (t != tamanho || r != esperado)
                return {QStringLiteral("outros bytes"), {}};
            return {{}, registro};
        };
    }

    // A current module put in place by an administrator together with the
    // signature it was published with (`release`, for its own file name, the
    // name it has in the shared folder).
    bool instalarAMao(const QString &atual, const QByteArray &conteudo, quint64 release = 1) const
    {
        return escrever(atual, conteudo) && modl::assinarModulo(chaveSecreta(), atual, release).isEmpty();
    }
    // Release of the signature beside `modulo`, in either form; 0: none readable.
    static quint64 releaseDaAssinatura(const QString &modulo)
    {
        for (const auto forma : {modl::FormaAssinatura::Instalada, modl::FormaAssinatura::Publicada}) {
            const auto r = modl::lerArquivoAssinatura(modl::caminhoAssinatura(modulo), forma);
            if (r.ok)
                return r.assinatura.release;
        }
        return 0;
    }

    void configurar(const QString &novo, const QString &atual) const
    {
        modl::ConfigLauncher(launcher()).gravar(novo, atual);
    }

    QTemporaryDir dir;
    QString erroChaves;
};
