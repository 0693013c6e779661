/*
 * Shows one folder with its ancestors above it and its subfolders below, rebuilding the whole list
 * each time a folder is opened. Each line carries its full path as item data, so navigation and
 * selection never depend on the indented text.
 */
#include "directorylistbox.h"

#include <QDir>
#include <QFileInfo>

namespace kavrin {

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The path is copied out of the item first, because setDirectory clears the list and deletes
    // that item.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(kPathRole).toString()); });
}

void DirectoryListBox::addLine(const QString& path, const QString& text, int depth) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + text, this);
    item->setData(kPathRole, path);
    item->setToolTip(QDir::toNativeSeparators(path));
}

void DirectoryListBox::setDirectory(const QString& folder) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_directory = path;
    clear();

    // The way down from the volume root, one line per folder.
    QStringList ancestors;
    // For /usr/share this collects "/", "/usr" and "/usr/share", at depths 0, 1 and 2. The walk
    // also stops when it cannot go up, and at least one entry is always there.
    for (QDir walk(path);;) {
        ancestors.prepend(walk.absolutePath());
        if (walk.isRoot() || !walk.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& ancestor : ancestors) {
        // A root has no file name, so its path serves as the text.
        const QString name =
            QDir(ancestor).isRoot() ? QDir::toNativeSeparators(ancestor) : QFileInfo(ancestor).fileName();
        addLine(ancestor, name, depth++);
    }
    // Taken before the subfolders are added, while the open folder is still the last line.
    QListWidgetItem* open = item(count() - 1);

    const QDir openFolder(path);
    const QStringList children =
        openFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children)
        addLine(openFolder.filePath(child), child, depth);

    setCurrentItem(open);
    scrollToItem(open);
}

QString DirectoryListBox::selectedFolder() const {
    const QListWidgetItem* selected = currentItem();
    return selected ? selected->data(kPathRole).toString() : m_directory;
}

} // namespace kavrin
