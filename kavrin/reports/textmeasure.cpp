/*
 * Measures and wraps text on a 96-dpi image so that layout does not depend on the output device.
 * Each distinct font spec gets a Face with its QFont, metrics and a cache of widths; callers
 * address it by the index from faceIndex, which wrap and the other measuring methods share.
 */
#include "textmeasure.h"

#include "kavrin/assets/assets.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace kavrin::reports {

QFont deviceFont(const FontSpec& spec, double deviceDpi) {
    QFont font(spec.family);
    // At 96 dpi the size is unchanged. For 1200 dpi, 10 points become 0.8, and the painter's scale
    // of 12.5 brings them back to 10.
    font.setPointSizeF(spec.pointSize * 96.0 / deviceDpi);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

void ensureReportFonts() {
    static bool done = false;
    if (done)
        return;
    done = true;
    assets::initialize();
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Trebuchet MS", "Arial"}) {
        const QString name = QLatin1String(family);
        // A family the system has, or one that already has a substitute, is left alone.
        if (!families.contains(name, Qt::CaseInsensitive) && QFont::substitutes(name).isEmpty())
            QFont::insertSubstitution(name, QStringLiteral("Open Sans"));
    }
}

struct TextMeasure::Face {
    FontSpec spec;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    QHash<QString, double> widths;
};

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_ARGB32_Premultiplied) {
    // 96 dots per inch.
    m_device.setDotsPerMeterX(3780);
    // 96 / 0.0254 is about 3779.5, hence 3780 dots per metre.
    m_device.setDotsPerMeterY(3780);
}

TextMeasure::~TextMeasure() = default;

// Faces are only ever appended, so an index stays valid for the life of the object.
int TextMeasure::faceIndex(const FontSpec& font) {
    for (std::size_t i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i]->spec == font)
            return int(i);
    }
    auto f = std::make_unique<Face>();
    f->spec = font;
    f->font = deviceFont(font, 96);
    f->metrics = std::make_unique<QFontMetricsF>(f->font, &m_device);
    m_faces.push_back(std::move(f));
    return int(m_faces.size()) - 1;
}

double TextMeasure::width(int face, const QString& text) {
    Face& f = *m_faces[std::size_t(face)];
    const auto found = f.widths.constFind(text);
    if (found != f.widths.constEnd())
        return found.value();
    const double w = f.metrics->horizontalAdvance(text);
    // The cap bounds the memory of a face; further texts are measured anew on each call.
    if (f.widths.size() < 200000)
        f.widths.insert(text, w);
    return w;
}

double TextMeasure::lineHeight(int face) {
    return m_faces[std::size_t(face)]->metrics->height();
}

double TextMeasure::ascent(int face) {
    return m_faces[std::size_t(face)]->metrics->ascent();
}

QStringList TextMeasure::wrap(int font, const QString& text, double maxWidth) {
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString paragraph : paragraphs) {
        paragraph.remove(QLatin1Char('\r'));
        if (width(font, paragraph) <= maxWidth) {
            lines << paragraph;
            continue;
        }
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (const QString& word : words) {
            // With 10 pixels per character and a width of 50, "abcdefg hi" gives "abcde" and "fg
            // hi": the rest of a broken word goes on with the next word.
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (width(font, candidate) <= maxWidth) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // A word wider than the line is broken between characters.
            while (line.size() > 1 && width(font, line) > maxWidth) {
                // Starting at one character makes the loop end even when a single character is too
                // wide.
                qsizetype fit = 1;
                while (fit < line.size() && width(font, line.left(fit + 1)) <= maxWidth)
                    ++fit;
                lines << line.left(fit);
                line = line.mid(fit);
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace kavrin::reports
