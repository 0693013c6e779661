/*
 * Normalises folder texts and compares them. Windows folders are compared by their normalised text
 * alone, while Posix folders are looked up in the file system, so there the answer depends on what
 * exists on disk.
 */
#include "installfolder.h"

#include <QDir>
#include <QFileInfo>

namespace kavrin::installfolder {

namespace {

bool isSeparator(QChar c, PathStyle style) {
    return c == QLatin1Char('/') || (style == PathStyle::Windows && c == QLatin1Char('\\'));
}

} // namespace

PathStyle nativeStyle() {
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

QString folderValue(const QString& folder, PathStyle style) {
    QString value = folder;
    // Strips every trailing separator, so a Posix "/" shrinks to nothing and gets its one
    // separator back below; an empty folder ends as "/" too.
    while (!value.isEmpty() && isSeparator(value.back(), style))
        value.chop(1);
    if (style == PathStyle::Windows) {
        value.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return value + QLatin1Char('\\');
    }
    return value + QLatin1Char('/');
}

bool sameFolder(const QString& first, const QString& second, PathStyle style) {
    if (first.isEmpty() || second.isEmpty())
        return false;
    if (style == PathStyle::Windows)
        return folderValue(first, style).compare(folderValue(second, style), Qt::CaseInsensitive) == 0;
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    const QString secondPath = QFileInfo(second).canonicalFilePath();
    // A missing folder has an empty canonical path; without this check two missing folders would
    // count as the same.
    return !firstPath.isEmpty() && firstPath == secondPath;
}

QString defaultFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\kavrin");
#else
    return QDir::homePath() + QStringLiteral("/kavrin");
#endif
}

} // namespace kavrin::installfolder
