#pragma once

#include <QListWidget>

namespace kavrin {

// A folder list in the manner of a classic directory list box: the volume root, each folder on
// the way down to the open folder, then the open folder's subfolders, indented by depth. A
// double click (or Enter) opens a folder; the selected line is the chosen folder.
class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // Opens the folder and selects it.
    void setDirectory(const QString& folder);
    const QString& directory() const { return m_directory; }
    // The folder of the selected line (the open folder when nothing is selected).
    QString selectedFolder() const;

    static constexpr int kPathRole = Qt::UserRole;

private:
    void addLine(const QString& path, const QString& text, int depth);

    QString m_directory;
};

} // namespace kavrin
