#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kavrin::benchsupport {

// The real program writes its settings, desktop shortcut and sockets: a benchmark that starts it
// points them all at a private folder, never at the user's own. Call before QCoreApplication.
void usePrivateEnvironment(QTemporaryDir& environment);

// A catalogue installed as a user's would be: the program packed with the full demo catalogue
// and installed into a folder, with language and market in the settings, so that a start opens
// the search screen. Its first start (which unpacks the tables) is still to come.
class InstalledCatalogue {
public:
    InstalledCatalogue();
    QString folder() const { return m_folder; }
    QString program() const;
    QString archive() const { return m_archive; }
    QString tables() const { return m_tables; }
    QString workPath(const QString& name) const { return m_work.filePath(name); }

private:
    QTemporaryDir m_work;
    QString m_tables;
    QString m_archive;
    QString m_folder;
};

InstalledCatalogue& installedCatalogue();

} // namespace kavrin::benchsupport
