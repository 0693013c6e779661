#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

namespace kavrin {

class ProcessStarter;
class QuitRequest;

// Named data sections appended behind the program's own executable image, and the relay that
// puts a rewritten program file in place.
//
// A section is "SO!#" + NAME + byte 0xB6, the raw data, then "EO!#" + NAME, with the name in
// upper case and nothing between sections. A search finds the first occurrence of each marker
// in the whole file, so the first section of a name wins.
class ExeMod {
public:
    // The rewrite copy's fixed name and the word that marks the relay's last run.
    static const QString kRewriteCopyName;
    static const QString kDeleteTempArgument;

    ExeMod(QString programFilePath, ProcessStarter& starter, QuitRequest& quit);

    // Reads the whole program file into the image (once; later calls keep the image).
    void LoadExeImage();
    // Puts the section's data into `data` and returns true; when the section is missing,
    // returns false and leaves `data` as the caller set it.
    bool ReadSection(const QString& name, QByteArray& data);
    // Writes the section's data to the file; nothing is written when it is missing or empty.
    void ExtractSection(const QString& name, const QString& fileName);
    // Appends a section; an empty name does nothing. AppendFileSection throws ExeModError when
    // the file cannot be read (the image then keeps what was appended before).
    void AppendTextSection(const QString& name, const QByteArray& text);
    void AppendFileSection(const QString& name, const QString& fileName);
    // Puts the finished file in place of the target (see AtomicWriteOptions::replace).
    using ReplaceFile = std::function<bool(const QString& staged, const QString& target)>;
    // Writes the image to a file beside `fileName` and renames it into place once complete, so
    // the file holds either what it held or the whole image; an empty image writes nothing.
    // Throws ExeModError when the write or the replacement fails.
    void SaveExeImage(const QString& fileName, const ReplaceFile& replace = {});
    // Writes the image to the rewrite copy in the program folder, starts it with the program
    // file's name as its argument and requests the quit. Does nothing when the image is empty.
    // Throws ExeModError when the copy cannot be written or started (the copy is then removed).
    void CommitExeImage();

    QByteArray& image() { return m_image; }
    const QString& programFilePath() const { return m_programFilePath; }
    QString programFolder() const;

    // The section's markers, as they stand in a file.
    static QByteArray startMarker(const QString& name);
    static QByteArray endMarker(const QString& name);
    // The data of the first section of that name in `image`; found=false when it is missing.
    static QByteArray findSection(const QByteArray& image, const QString& name, bool* found = nullptr);

private:
    void ensureImage();
    void enterProgramFolder() const;

    QString m_programFilePath;
    ProcessStarter& m_starter;
    QuitRequest& m_quit;
    QByteArray m_image;
    bool m_loaded = false;
};

class ExeModError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits the given time while window messages are handled.
void WaitMs(int milliseconds);

} // namespace kavrin
