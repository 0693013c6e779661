#pragma once

#include "displaylist.h"

#include <QString>

class QIODevice;

namespace kavrin::reports {

// Writes the pages as a PDF file: vector shapes and pictures, searchable text, the report's
// title as the document title; a picture shown on many pages (the column header's) is held once,
// as a 300-dpi image; A4 pages without margins (the list carries its own). Pages from
// firstPage to lastPage (1-based, inclusive; 0 for the last page). Returns an error text, or
// the empty text on success.
QString writePdf(const DisplayList& list, const QString& path, int firstPage = 1, int lastPage = 0);
QString writePdf(const DisplayList& list, QIODevice* device, int firstPage = 1, int lastPage = 0);

} // namespace kavrin::reports
