#include "exemod.h"

#include "common/filewait.h"
#include "common/pathjoin.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/safefile.h"
#include "quitrequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavrin {

const QString ExeMod::kRewriteCopyName = QStringLiteral("temp0a0.exe");
const QString ExeMod::kDeleteTempArgument = QStringLiteral("deltemp");

namespace {

// Kept in lower case and upper-cased with the name when a marker is built, so that the complete
// marker of a section never stands in the program's own code or data.
constexpr char kStartPrefix[] = "so!#";
constexpr char kEndPrefix[] = "eo!#";
constexpr char kStartTerminator = '\xB6';

// Only the letters a to z change case, whatever the locale.
QByteArray asciiUpper(QByteArray bytes) {
    for (char& c : bytes) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return bytes;
}

// Written beside the file and renamed into place: a full disk or a kill never leaves a
// half-written file under the name.
void writeBytes(const QString& fileName, const QByteArray& bytes, const AtomicWriteOptions& options = {}) {
    if (bytes.isEmpty())
        return;
    const FileResult written = writeFileAtomically(fileName, bytes, options);
    if (!written.ok)
        throw ExeModError(written.error.toStdString());
}

} // namespace

ExeMod::ExeMod(QString programFilePath, ProcessStarter& starter, QuitRequest& quit)
    : m_programFilePath(std::move(programFilePath))
    , m_starter(starter)
    , m_quit(quit) {}

QString ExeMod::programFolder() const {
    return QFileInfo(m_programFilePath).absolutePath();
}

void ExeMod::enterProgramFolder() const {
    QDir::setCurrent(programFolder());
}

QByteArray ExeMod::startMarker(const QString& name) {
    return asciiUpper(QByteArray(kStartPrefix) + name.toLatin1()) + kStartTerminator;
}

QByteArray ExeMod::endMarker(const QString& name) {
    return asciiUpper(QByteArray(kEndPrefix) + name.toLatin1());
}

QByteArray ExeMod::findSection(const QByteArray& image, const QString& name, bool* found) {
    const QByteArray start = startMarker(name);
    const qsizetype startAt = image.indexOf(start);
    if (found)
        *found = startAt >= 0;
    if (startAt < 0)
        return {};
    const qsizetype dataAt = startAt + start.size();
    const qsizetype endAt = image.indexOf(endMarker(name));
    if (endAt < dataAt)
        return {};
    return image.mid(dataAt, endAt - dataAt);
}

void ExeMod::LoadExeImage() {
    if (m_loaded)
        return;
    QFile file(m_programFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw ExeModError(QStringLiteral("Cannot read the program file \"%1\": %2")
                              .arg(m_programFilePath, file.errorString())
                              .toStdString());
    m_image = file.readAll();
    m_loaded = true;
}

void ExeMod::ensureImage() {
    if (m_image.isEmpty())
        LoadExeImage();
}

bool ExeMod::ReadSection(const QString& name, QByteArray& data) {
    ensureImage();
    bool found = false;
    QByteArray section = findSection(m_image, name, &found);
    if (found)
        data = std::move(section);
    return found;
}

void ExeMod::ExtractSection(const QString& name, const QString& fileName) {
    QByteArray data;
    if (!ReadSection(name, data) || data.isEmpty())
        return;
    enterProgramFolder();
    writeBytes(fileName, data);
}

void ExeMod::AppendTextSection(const QString& name, const QByteArray& text) {
    if (name.isEmpty())
        return;
    ensureImage();
    m_image += startMarker(name) + text + endMarker(name);
}

void ExeMod::AppendFileSection(const QString& name, const QString& fileName) {
    if (name.isEmpty())
        return;
    ensureImage();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ExeModError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ExeModError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    m_image += startMarker(name) + data + endMarker(name);
}

void ExeMod::SaveExeImage(const QString& fileName, const ReplaceFile& replace) {
    ensureImage();
    enterProgramFolder();
    // A relay killed while it wrote left a staged image of the program's size behind.
    removeAbandonedStagedFiles(fileName);
    writeBytes(fileName, m_image, {.executable = true, .replace = replace});
}

void ExeMod::CommitExeImage() {
    if (m_image.isEmpty())
        return;
    SaveExeImage(kRewriteCopyName);
    const QString copy = joinPath(programFolder(), kRewriteCopyName);
    // The name goes as an argument of its own: a name with quotes or blanks stays one file.
    const QString ownName = QFileInfo(m_programFilePath).fileName();
    if (!m_starter.startProgram(copy, {ownName}, programFolder())) {
        platform::deleteFile(copy);
        throw ExeModError(QStringLiteral("Cannot start \"%1\"; the program file was not rewritten.")
                              .arg(QDir::toNativeSeparators(copy))
                              .toStdString());
    }
    m_quit.request();
}

void WaitMs(int milliseconds) {
    waitMs(milliseconds);
}

} // namespace kavrin
