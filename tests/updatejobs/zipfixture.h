#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <zip.h>

// Small ZIP archives written for a test, hostile ones included.
namespace kavrin::testsupport {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool symlink = false;
};

inline QString writeZip(const QString& path, const QList<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const ZipEntry& entry : entries) {
        void* copy = std::malloc(std::size_t(entry.data.size()) + 1);
        std::memcpy(copy, entry.data.constData(), std::size_t(entry.data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(entry.data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    zip_close(archive);
    return path;
}

} // namespace kavrin::testsupport
