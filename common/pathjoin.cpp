/*
 * Joins as text only: "a/" and "b" give "a/b", as do "a" and "b".
 */
#include "pathjoin.h"

namespace kavrin {

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace kavrin
