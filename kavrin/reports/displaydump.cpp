/*
 * Turns a prepared report into text so that two layouts can be compared line by line.
 * dumpDisplayList walks the pages in order and the items of a page in their stored order, which is
 * also the order of painting; the helpers fix the spelling of numbers, colours and fonts, so equal
 * lists give equal text.
 */
#include "displaydump.h"

namespace kavrin::reports {

namespace {

// Two fixed decimals: 12.5 gives "12.50". A tiny negative such as -0.001 rounds to "-0.00", which
// would differ from "0.00" in a comparison, so the sign is dropped.
QString number(double value) {
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QString geometry(const DisplayItem& item) {
    return number(item.x) + QLatin1Char(' ') + number(item.y) + QLatin1Char(' ') + number(item.width) +
           QLatin1Char(' ') + number(item.height);
}

// The mask drops the alpha byte and the zero padding keeps six digits: 0xFF00000A becomes #00000a.
QString colour(QRgb rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString fontText(const FontSpec& font) {
    QString text = font.family + QLatin1Char(' ') + QString::number(font.pointSize);
    if (font.bold)
        text += QLatin1String(" bold");
    if (font.italic)
        text += QLatin1String(" italic");
    return text;
}

} // namespace

QString dumpDisplayList(const DisplayList& list) {
    QString out;
    out += QStringLiteral("title \"%1\"\n").arg(list.title);
    out += QStringLiteral("pages %1\n").arg(list.pageCount());
    for (int p = 0; p < list.pageCount(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const DisplayItem& item : list.page(p).items) {
            switch (item.kind) {
            case ItemKind::Text:
                out += QLatin1String("text ") + geometry(item) + QLatin1Char(' ') +
                       fontText(list.fonts()[item.font]) + QLatin1Char(' ') + colour(item.color) +
                       QLatin1String(" \"") + list.text(item) + QLatin1String("\"\n");
                break;
            case ItemKind::Picture:
                out += QLatin1String("picture ") + geometry(item) + QLatin1Char(' ') +
                       list.pictures()[item.ref].name + QLatin1Char('\n');
                break;
            case ItemKind::Rect:
                out += QLatin1String("rect ") + geometry(item) + QLatin1Char(' ') + colour(item.color) +
                       QLatin1Char('\n');
                break;
            }
        }
    }
    return out;
}

} // namespace kavrin::reports
