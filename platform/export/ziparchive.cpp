/*
 * Stages changes to a zip file in memory and puts them on disk in one step. The constructor opens
 * the archive, add() and addFile() only register sources, and commit() makes libzip read those
 * sources and write the result. An object destroyed without a successful commit() discards what
 * was staged and leaves the file on disk as it was. Failures to open or write become ExportError,
 * while reading reports them as empty data.
 */
#include "platform/export/ziparchive.h"

#include "platform/export/exportwriter.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace rh::exporting {

ZipArchive::ZipArchive(const QString &path, Mode mode) : m_path(path)
{
    int err = 0;
    const QByteArray p = QFile::encodeName(path);
    // Create ignores what an existing file holds; Modify passes no flags, so the file must already
    // exist.
    m_zip = zip_open(p.constData(), mode == Mode::Create ? ZIP_CREATE | ZIP_TRUNCATE : 0, &err);
    if (!m_zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        throw ExportError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(QFileInfo(path).absoluteFilePath(), why));
    }
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

void ZipArchive::add(const QString &name, const QByteArray &data)
{
    // libzip reads the buffer at commit time: give it its own copy.
    void *copy = std::malloc(size_t(std::max<qsizetype>(1, data.size())));
    std::memcpy(copy, data.constData(), size_t(data.size()));
    // The final 1 hands the copy to libzip, which frees it together with the source.
    zip_source_t *src = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), 1);
    const QByteArray n = name.toUtf8();
    // A successful zip_file_add() takes over the source; after a failure it is still ours to free.
    if (!src || zip_file_add(m_zip, n.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QFileInfo(m_path).absoluteFilePath(), QString::fromUtf8(zip_strerror(m_zip))));
    }
}

void ZipArchive::addFile(const QString &name, const QString &localPath)
{
    const QByteArray lp = QFile::encodeName(localPath);
    // The local file is read at commit time, from offset 0 to its end, so it must stay in place
    // until then.
    zip_source_t *src = zip_source_file(m_zip, lp.constData(), 0, -1);
    const QByteArray n = name.toUtf8();
    if (!src || zip_file_add(m_zip, n.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QFileInfo(m_path).absoluteFilePath(), QString::fromUtf8(zip_strerror(m_zip))));
    }
}

QByteArray ZipArchive::read(const QString &name) const
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, n.constData(), 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(m_zip, n.constData(), 0);
    if (!f)
        return {};
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    if (got < 0)
        return {};
    out.resize(qsizetype(got));
    return out;
}

void ZipArchive::commit()
{
    if (zip_close(m_zip) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(m_zip));
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QFileInfo(m_path).absoluteFilePath(), why));
    }
    // A successful close has freed the handle, and the null keeps the destructor from discarding
    // it. After a failure it stays set and is discarded there.
    m_zip = nullptr;
}

QByteArray readZipEntry(const QString &zipPath, const QString &entry)
{
    try {
        // Nothing is committed, so opening in Modify mode leaves the file unchanged.
        ZipArchive z(zipPath, ZipArchive::Mode::Modify);
        return z.read(entry);
    } catch (const ExportError &) {
        return {};
    }
}

} // namespace rh::exporting
