/*
 * Turns a display list into the bytes of a saved report and back. The bytes hold a header, page
 * size and title, the tables of fonts, pictures and texts, then the pages, whose items point into
 * those tables by index, and a CRC-32 at the end. No field is named in the bytes, so writeQrp and
 * readQrp must go through the same fields in the same order. Reader throws Failure on bad input,
 * and readQrp turns that into an error text; saveQrpFile and loadQrpFile add the file handling.
 */
#include "qrpformat.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace kavrin::reports {

namespace {

// Kind, font, colour, four floats and the reference: 27 bytes, as writeQrp lays out an item. It
// must change with those fields, since readQrp checks item counts against it.
constexpr quint32 kItemSize = 1 + 2 + 4 + 4 * 4 + 4;
// Far beyond any page, small enough that no sum of them overflows.
constexpr float kMaxCoordinate = 1e6f;
// A page side of about 1.3 m: room for any paper size, while an element as large as its page
// stays within what a page may cost to draw.
constexpr float kMaxPageSide = 5000.0f;

class Writer {
public:
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void u16(quint16 v) {
        for (int i = 0; i < 2; ++i)
            u8(quint8(v >> (8 * i)));
    }
    void u32(quint32 v) {
        // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01. Reader puts the bytes together the same way.
        for (int i = 0; i < 4; ++i)
            u8(quint8(v >> (8 * i)));
    }
    void f32(float v) {
        quint32 bits;
        // Copies the bit pattern; a cast would convert the value, and reading it through a pointer
        // of another type is undefined.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void bytes(const QByteArray& b) {
        // The length goes first, so the content may hold any byte, zero included, and an empty
        // text still takes 4 bytes.
        u32(quint32(b.size()));
        m_bytes.append(b);
    }
    void text(const QString& t) { bytes(t.toUtf8()); }
    void raw(const char* data, int size) { m_bytes.append(data, size); }
    QByteArray& result() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Thrown by Reader and caught in readQrp, so the many reads there need no test of their own.
struct Failure {
    QString reason;
};

// Walks over bytes it does not own, which must outlive it. Each read calls need before it moves
// the position, so the position stays within the view.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    void need(qsizetype size, const char* what) const {
        // A length of 2 GB or more turns negative where qsizetype has 32 bits, hence the first
        // test.
        if (size < 0 || size > remaining())
            throw Failure{QStringLiteral("the file ends inside %1").arg(QLatin1String(what))};
    }
    quint8 u8(const char* what) {
        need(1, what);
        return quint8(m_bytes[m_pos++]);
    }
    quint16 u16(const char* what) {
        need(2, what);
        quint16 v = 0;
        for (int i = 0; i < 2; ++i)
            v |= quint16(quint8(m_bytes[m_pos++])) << (8 * i);
        return v;
    }
    quint32 u32(const char* what) {
        need(4, what);
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(m_bytes[m_pos++])) << (8 * i);
        return v;
    }
    float f32(const char* what) {
        const quint32 bits = u32(what);
        float v;
        std::memcpy(&v, &bits, 4);
        // A NaN has to be stopped here, because it makes every later comparison false and would
        // pass tests such as width <= 0.
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
            throw Failure{QStringLiteral("%1 is not a valid number").arg(QLatin1String(what))};
        return v;
    }
    QByteArray bytes(const char* what) {
        const quint32 size = u32(what);
        need(qsizetype(size), what);
        // Makes a copy of its own, so the finished list does not depend on the input bytes.
        QByteArray b(m_bytes.data() + m_pos, qsizetype(size));
        m_pos += qsizetype(size);
        return b;
    }
    QString text(const char* what) {
        const QByteArray b = bytes(what);
        QString t = QString::fromUtf8(b);
        // Decoding replaces invalid bytes by a substitute character, so encoding the text again
        // gives other bytes than those read.
        if (t.toUtf8() != b)
            throw Failure{QStringLiteral("%1 is not valid UTF-8").arg(QLatin1String(what))};
        return t;
    }
    // A count of records of at least minSize bytes each, checked against what is left.
    quint32 count(quint32 minSize, const char* what) {
        const quint32 n = u32(what);
        // Keeps a damaged count from asking for a huge table before any record is read: 1000 items
        // need 27000 bytes to be left. The product is formed in 64 bits, where two 32-bit values
        // cannot overflow.
        if (quint64(n) * minSize > quint64(remaining()))
            throw Failure{
                QStringLiteral("the count of %1 (%2) does not fit the file").arg(QLatin1String(what)).arg(n)};
        return n;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

quint32 crc(const char* data, qsizetype size) {
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data), size_t(size)));
}

} // namespace

QByteArray writeQrp(const DisplayList& list) {
    Writer w;
    w.raw(kQrpMagic, 4);
    w.u16(kQrpVersion);
    w.u16(0);
    w.f32(float(list.pageSize.width()));
    w.f32(float(list.pageSize.height()));
    w.text(list.title);
    w.u32(quint32(list.fonts().size()));
    for (const FontSpec& font : list.fonts()) {
        w.text(font.family);
        w.f32(float(font.pointSize));
        // Bit 0 is bold and bit 1 italic, so a font with both gives 3.
        w.u8(quint8((font.bold ? 1 : 0) | (font.italic ? 2 : 0)));
    }
    w.u32(quint32(list.pictures().size()));
    for (const PictureData& picture : list.pictures()) {
        w.text(picture.name);
        w.u8(quint8(picture.format));
        w.bytes(picture.bytes);
    }
    w.u32(quint32(list.strings().size()));
    for (const QString& text : list.strings())
        w.text(text);
    w.u32(quint32(list.pageCount()));
    for (const DisplayPage& page : list.pages()) {
        w.u32(quint32(page.items.size()));
        for (const DisplayItem& item : page.items) {
            w.u8(quint8(item.kind));
            w.u16(item.font);
            w.u32(item.color);
            w.f32(item.x);
            w.f32(item.y);
            w.f32(item.width);
            w.f32(item.height);
            w.u32(item.ref);
        }
    }
    QByteArray& bytes = w.result();
    // Taken over everything written so far and only then appended, so the sum does not cover
    // itself; readQrp leaves out the last 4 bytes to match.
    const quint32 sum = crc(bytes.constData(), bytes.size());
    w.u32(sum);
    return bytes;
}

std::optional<DisplayList> readQrp(const QByteArray& bytes, QString* error) {
    const auto failed = [error](const QString& reason) -> std::optional<DisplayList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.size() < 4 || std::memcmp(bytes.constData(), kQrpMagic, 4) != 0)
        return failed(QStringLiteral("not a saved report (the file does not begin with KQRP)"));
    // The header of 8 bytes and the checksum of 4. This must stay ahead of the read of the
    // checksum, which lies outside the try block and would let a Failure escape.
    if (bytes.size() < 8 + 4)
        return failed(QStringLiteral("the file ends inside its header"));
    const qsizetype bodySize = bytes.size() - 4;
    Reader tail(QByteArrayView(bytes).sliced(bodySize));
    const quint32 stored = tail.u32("the checksum");
    try {
        Reader r(QByteArrayView(bytes).first(bodySize));
        r.need(4, "the header");
        (void)r.u32("the header");
        const quint16 version = r.u16("the version");
        // Judged before the checksum, so a file of another version is reported as such and not as
        // damaged.
        if (version != kQrpVersion)
            return failed(
                QStringLiteral("version %1 of the saved-report format is not supported (this program "
                               "reads version %2)")
                    .arg(version)
                    .arg(kQrpVersion));
        if (crc(bytes.constData(), bodySize) != stored)
            return failed(QStringLiteral("the file is damaged (its checksum does not match)"));
        (void)r.u16("the flags");
        DisplayList list;
        const float width = r.f32("the page width");
        const float height = r.f32("the page height");
        if (width <= 0 || height <= 0 || width > kMaxPageSide || height > kMaxPageSide)
            return failed(QStringLiteral("the page size is not valid"));
        list.pageSize = QSizeF(width, height);
        list.title = r.text("the title");

        // The smallest font takes 9 bytes: 4 for the length of an empty name, 4 for the size and 1
        // for the flags.
        std::vector<FontSpec> fonts(r.count(9, "fonts"));
        // An item holds its font index in 16 bits.
        if (fonts.size() > 0xFFFF)
            return failed(QStringLiteral("too many fonts"));
        for (FontSpec& font : fonts) {
            font.family = r.text("a font name");
            font.pointSize = r.f32("a font size");
            if (font.pointSize <= 0 || font.pointSize > 1000)
                return failed(QStringLiteral("a font size is not valid"));
            const quint8 flags = r.u8("a font");
            font.bold = flags & 1;
            font.italic = flags & 2;
        }
        // Also 9 at least: the name's length, the format byte and the length of the content.
        std::vector<PictureData> pictures(r.count(9, "pictures"));
        for (PictureData& picture : pictures) {
            picture.name = r.text("a picture name");
            const quint8 format = r.u8("a picture");
            // The byte is checked before the cast, so a format added to the enum must be let
            // through here as well.
            if (format != quint8(PictureFormat::Svg) && format != quint8(PictureFormat::Png))
                return failed(QStringLiteral("a picture has an unknown format (%1)").arg(format));
            picture.format = PictureFormat(format);
            picture.bytes = r.bytes("a picture");
        }
        std::vector<QString> strings(r.count(4, "texts"));
        for (QString& text : strings)
            text = r.text("a text");

        // An empty page still takes the 4 bytes of its item count.
        const quint32 pageCount = r.count(4, "pages");
        list.pages().resize(pageCount);
        for (quint32 p = 0; p < pageCount; ++p) {
            const quint32 itemCount = r.count(kItemSize, "page items");
            std::vector<DisplayItem>& items = list.pages()[p].items;
            items.resize(itemCount);
            for (DisplayItem& item : items) {
                const quint8 kind = r.u8("an item");
                // Tests a span, so this relies on Text being the lowest kind and Rect the highest.
                if (kind < quint8(ItemKind::Text) || kind > quint8(ItemKind::Rect))
                    return failed(
                        QStringLiteral("page %1 holds an item of unknown kind %2").arg(p + 1).arg(kind));
                item.kind = ItemKind(kind);
                item.font = r.u16("an item");
                item.color = r.u32("an item");
                item.x = r.f32("an item's position");
                item.y = r.f32("an item's position");
                item.width = r.f32("an item's size");
                item.height = r.f32("an item's size");
                item.ref = r.u32("an item");
                // No element is larger than the page it stands on.
                if (item.width < 0 || item.height < 0 || item.width > width || item.height > height)
                    return failed(QStringLiteral("page %1 holds an item larger than the page").arg(p + 1));
                // What ref points to depends on the kind: a text for Text, a picture for Picture.
                // For other kinds font and ref are taken over unchecked.
                const bool badText =
                    item.kind == ItemKind::Text && (item.font >= fonts.size() || item.ref >= strings.size());
                const bool badPicture = item.kind == ItemKind::Picture && item.ref >= pictures.size();
                if (badText || badPicture)
                    return failed(
                        QStringLiteral("page %1 refers to a text, font or picture the file does not hold")
                            .arg(p + 1));
            }
        }
        if (r.remaining() != 0)
            return failed(QStringLiteral("the file holds %1 bytes after its last page").arg(r.remaining()));
        // Comes last, because the checks on the items still need the sizes of the tables moved
        // away here.
        list.setTables(std::move(strings), std::move(fonts), std::move(pictures));
        return list;
    } catch (const Failure& failure) {
        return failed(failure.reason);
    }
}

QString saveQrpFile(const DisplayList& list, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    const QByteArray bytes = writeQrp(list);
    // A short write returns before the commit, and without a commit QSaveFile leaves an earlier
    // file at the path as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    return {};
}

std::optional<DisplayList> loadQrpFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read '%1': %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Collected separately, so that the path can be put in front of it and a caller may pass no
    // error pointer.
    QString reason;
    std::optional<DisplayList> list = readQrp(file.readAll(), &reason);
    if (!list && error)
        *error = QStringLiteral("'%1': %2").arg(path, reason);
    return list;
}

} // namespace kavrin::reports
