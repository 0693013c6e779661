#pragma once

#include "displaylist.h"

#include <QString>

class QIODevice;

namespace kavrin::reports {

class PageProgress;

// Writes the pages as a PDF file: vector shapes and pictures, searchable text, the report's
// title as the document title; a picture shown on many pages (the column header's) is held once,
// as a 300-dpi image; A4 pages without margins (the list carries its own). Pages from
// firstPage to lastPage (1-based, inclusive; 0 for the last page). Returns an error text, or
// the empty text on success.
//
// With a progress, steps once per page; a cancel stops after the page under way and gives an
// error text. The file is written beside its final name and renamed into place only when
// complete, so a cancel or a failure leaves no file, or an earlier file as it was.
QString writePdf(const DisplayList& list, const QString& path, int firstPage = 1, int lastPage = 0,
                 PageProgress* progress = nullptr);
QString writePdf(const DisplayList& list, QIODevice* device, int firstPage = 1, int lastPage = 0,
                 PageProgress* progress = nullptr);

} // namespace kavrin::reports
