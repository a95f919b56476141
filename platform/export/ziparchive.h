#pragma once
// Thin wrapper over libzip for the OOXML writers (and for tests reading them).
#include <QByteArray>
#include <QString>

struct zip;

namespace rh::exporting {

class ZipArchive
{
public:
    enum class Mode { Create, Modify };
    // Throws ExportError naming the file when it cannot be opened.
    ZipArchive(const QString &path, Mode mode);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Adds or replaces an entry.
    void add(const QString &name, const QByteArray &data);
    void addFile(const QString &name, const QString &localPath);
    QByteArray read(const QString &name) const;
    // Writes the archive to disk; throws ExportError on failure.
    void commit();

private:
    QString m_path;
    zip *m_zip = nullptr;
};

// An entry of a zip file; empty when missing.
QByteArray readZipEntry(const QString &zipPath, const QString &entry);

} // namespace rh::exporting
