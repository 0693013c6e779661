#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// Small file helpers the tests share.
namespace kavrin::testsupport {

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Writes the bytes (file created or overwritten); a failure is recorded as a test failure.
// Returns the path, so a fixture can write and name a file in one go.
inline QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    QTest::qVerify(written, "writeFile", qPrintable(path), __FILE__, __LINE__);
    return path;
}

// An embedded data section as it stands in a program file.
inline QByteArray section(const QByteArray& name, const QByteArray& data) {
    return "SO!#" + name + '\xB6' + data + "EO!#" + name;
}

} // namespace kavrin::testsupport
