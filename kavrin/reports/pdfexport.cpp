/*
 * Paints a range of a display list's pages into a PDF with Qt's PDF writer. The overload for a
 * path opens a save file, lets the overload for a device do the painting, and commits only when
 * that returns no error text.
 */
#include "pdfexport.h"

#include "displaypainter.h"
#include "pageprogress.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kavrin::reports {

namespace {
constexpr int kPdfResolution = 1200;
// The column header's pictures, shown on every page, are held once as images of this resolution.
constexpr double kRepeatedPictureDpi = 300;
} // namespace

QString writePdf(const DisplayList& list, QIODevice* device, int firstPage, int lastPage,
                 PageProgress* progress) {
    if (list.pageCount() == 0)
        return QStringLiteral("the report has no pages");
    // Only the last page is pulled back into the list: pages 7 to 9 of a list of 5 become 7 to 5,
    // which the test below refuses.
    if (lastPage <= 0 || lastPage > list.pageCount())
        lastPage = list.pageCount();
    firstPage = std::max(firstPage, 1);
    if (firstPage > lastPage)
        return QStringLiteral("no page in the range %1 to %2").arg(firstPage).arg(lastPage);
    QPdfWriter writer(device);
    writer.setResolution(kPdfResolution);
    writer.setTitle(list.title);
    writer.setCreator(QStringLiteral("Kavrin"));
    // The list measures in pixels and the page layout in millimetres. ExactMatch keeps this very
    // size instead of taking a standard paper size close to it.
    const QSizeF sizeMm(list.pageSize.width() / kPixelsPerMm, list.pageSize.height() / kPixelsPerMm);
    writer.setPageLayout(
        QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("cannot start the PDF file");
    PagePainter pages(list);
    pages.setRepeatedPicturesAsImages(kRepeatedPictureDpi);
    // One list pixel, a 96th of an inch, is 1200 / 96 = 12.5 dots of the writer. PaintPages takes
    // page numbers from 0.
    const bool complete =
        PaintPages(pages, painter, writer, kPdfResolution / 96.0, firstPage - 1, lastPage - 1, progress);
    // The painter is ended after a cancel too, and the cancel is reported ahead of a failed end.
    const bool ended = painter.end();
    if (!complete)
        return QStringLiteral("the PDF file was cancelled");
    if (!ended)
        return QStringLiteral("cannot finish the PDF file");
    return {};
}

QString writePdf(const DisplayList& list, const QString& path, int firstPage, int lastPage,
                 PageProgress* progress) {
    // Uncommitted, the temporary file beside the target goes away and the target stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    const QString error = writePdf(list, &file, firstPage, lastPage, progress);
    if (!error.isEmpty())
        return error;
    if (!file.commit())
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    return {};
}

} // namespace kavrin::reports
