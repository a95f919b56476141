#include "launcher/substituicao.h"

#include <QDir>

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFile>
#endif

namespace modl {

namespace {
std::atomic<TesteEmUso> testeEmUso{nullptr};
}

void definirTesteEmUso(TesteEmUso teste)
{
    testeEmUso.store(teste);
}

Substituicao substituirArquivo(const QString &origem, const QString &destino)
{
    Substituicao r;
    if (const TesteEmUso teste = testeEmUso.load(); teste && teste(destino)) {
        r.estado = Substituicao::Estado::EmUso;
        r.erro = QStringLiteral("o arquivo está em uso (%1)").arg(QDir::toNativeSeparators(destino));
        return r;
    }
#ifdef Q_OS_WIN
    const std::wstring de = QDir::toNativeSeparators(origem).toStdWString();
    const std::wstring para = QDir::toNativeSeparators(destino).toStdWString();
    if (MoveFileExW(de.c_str(), para.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        r.estado = Substituicao::Estado::Feita;
        return r;
    }
    const DWORD codigo = GetLastError();
    // A running program (its image is mapped) or a file another process holds
    // open without sharing deletion: refused until it is closed.
    const bool emUso = codigo == ERROR_ACCESS_DENIED || codigo == ERROR_SHARING_VIOLATION
        || codigo == ERROR_LOCK_VIOLATION || codigo == ERROR_USER_MAPPED_FILE;
    r.estado = emUso ? Substituicao::Estado::EmUso : Substituicao::Estado::Falhou;
    wchar_t *texto = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, codigo, 0, reinterpret_cast<wchar_t *>(&texto), 0, nullptr);
    r.erro = texto ? QString::fromWCharArray(texto).trimmed() : QStringLiteral("erro %1").arg(codigo);
    if (texto)
        LocalFree(texto);
    if (emUso)
        r.erro = QStringLiteral("o arquivo está em uso (%1): %2").arg(QDir::toNativeSeparators(destino), r.erro);
#else
    if (std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0) {
        r.estado = Substituicao::Estado::Feita;
        return r;
    }
    r.erro = QString::fromLocal8Bit(std::strerror(errno));
#endif
    return r;
}

} // namespace modl
