#pragma once

#include "displaylist.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

class QFontMetricsF;

// Text widths and line breaks in 96-dpi page pixels, the same on every device: fonts are used
// without hinting, so a run measured here takes the same room on a 1200-dpi PDF page. Needs a
// QGuiApplication.
namespace kavrin::reports {

// The QFont of a font spec for a device of that resolution, so that painted on a painter scaled
// from page pixels to the device it has its size in points on the 96-dpi page.
QFont deviceFont(const FontSpec& spec, double deviceDpi = 96);

// Families the reports name that the system may lack ("Trebuchet MS", "Arial") are drawn in the
// bundled open family, so that reports look and break lines alike everywhere.
void ensureReportFonts();

class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();

    double width(const FontSpec& font, const QString& text) { return width(faceIndex(font), text); }
    double lineHeight(const FontSpec& font) { return lineHeight(faceIndex(font)); }
    double ascent(const FontSpec& font) { return ascent(faceIndex(font)); }
    // The text broken into lines no wider than the width: at blanks where it can, inside a word
    // that alone is too wide; explicit line ends are kept.
    QStringList wrap(const FontSpec& font, const QString& text, double width) {
        return wrap(faceIndex(font), text, width);
    }

    // The same by the index of a font, for callers that measure much in few fonts.
    int faceIndex(const FontSpec& font);
    double width(int face, const QString& text);
    double lineHeight(int face);
    double ascent(int face);
    QStringList wrap(int face, const QString& text, double width);

private:
    struct Face;

    QImage m_device;
    std::vector<std::unique_ptr<Face>> m_faces;
};

} // namespace kavrin::reports
