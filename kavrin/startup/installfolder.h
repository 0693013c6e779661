#pragma once

#include <QString>

// Folder texts of an installation: the value kept in the settings store and how two folders are
// told to be the same.
namespace kavrin::installfolder {

// Windows folders ("c:\kavrin\", case-blind) or Posix folders ("/home/ana/kavrin/", where two
// names differing in case are two folders).
enum class PathStyle { Windows, Posix };
PathStyle nativeStyle();

// The folder with exactly one trailing separator, whatever it ended with: "/" stays "/",
// "c:\" stays "c:\", "/opt/kavrin//" becomes "/opt/kavrin/". Windows folders get backslashes.
QString folderValue(const QString& folder, PathStyle style = nativeStyle());

// Whether two folders are the same folder: on Windows their values compared without regard to
// case; on Posix systems their canonical paths (links resolved), so that only an existing
// folder can equal another.
bool sameFolder(const QString& first, const QString& second, PathStyle style = nativeStyle());

// The folder the installation dialog proposes: "c:\kavrin" on Windows, "$HOME/kavrin" elsewhere.
QString defaultFolder();

} // namespace kavrin::installfolder
