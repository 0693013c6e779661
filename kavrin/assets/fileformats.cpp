/*
 * Checks the structure of Windows icon files and uncompressed Flash movies without decoding their
 * pictures, and builds icon files from images. Both parsers walk the bytes from front to back,
 * test that a field lies inside the data before reading it, and stop at the first mismatch with a
 * reason and no partial result. The little-endian helpers serve both parsers, while the bit reader
 * serves only the movie's frame rectangle, the one part not laid out in whole bytes. The writer
 * emits the bitmap layout that the icon parser checks.
 */
#include "fileformats.h"

#include <QtEndian>

namespace kavrin::assets {

namespace {

// T is named by the caller because std::nullopt alone does not tell which optional is meant. A
// null error pointer only drops the message.
template <typename T> std::optional<T> failWith(QString* error, const QString& message) {
    if (error)
        *error = message;
    return std::nullopt;
}

// Neither this nor u32 checks bounds, so the caller must have compared the offset with the data
// size first.
quint16 u16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Reads bit fields most significant bit first, as SWF stores them.
class BitReader {
public:
    // Keeps a reference to the data, which must outlive the reader.
    BitReader(const QByteArray& data, qsizetype byteOffset) : m_data(data), m_bit(byteOffset * 8) {}

    // On running out of data the value is left untouched, though the bits read so far stay
    // consumed. Zero bits succeed and give 0.
    bool readUnsigned(int bits, quint32* value) {
        quint32 result = 0;
        for (int i = 0; i < bits; ++i) {
            const qsizetype byte = m_bit / 8;
            if (byte >= m_data.size())
                return false;
            const int bit = (static_cast<unsigned char>(m_data.at(byte)) >> (7 - m_bit % 8)) & 1;
            result = (result << 1) | static_cast<quint32>(bit);
            ++m_bit;
        }
        *value = result;
        return true;
    }

    // Sign-extends a two's complement field: 5 bits 11110 read as 30, the top bit is set, and
    // filling the upper bits gives -2. The test for fewer than 32 bits keeps the shift defined.
    bool readSigned(int bits, qint32* value) {
        quint32 raw = 0;
        if (!readUnsigned(bits, &raw))
            return false;
        if (bits > 0 && bits < 32 && (raw & (1u << (bits - 1))))
            raw |= ~((1u << bits) - 1);
        *value = static_cast<qint32>(raw);
        return true;
    }

    // Rounds up to the next whole byte, since the fields after a bit-packed record start on a byte
    // boundary. Bit 129 gives byte 17, while bit 128 stays at 16.
    qsizetype alignedByte() const { return (m_bit + 7) / 8; }

private:
    const QByteArray& m_data;
    qsizetype m_bit;
};

} // namespace

std::optional<QList<IcoImage>> parseIco(const QByteArray& data, QString* error) {
    using Result = QList<IcoImage>;
    if (data.size() < 6)
        return failWith<Result>(error, QStringLiteral("icon file shorter than its 6-byte header"));
    if (u16(data, 0) != 0 || u16(data, 2) != 1)
        return failWith<Result>(error, QStringLiteral("not an icon file (reserved word or type is wrong)"));
    const int count = u16(data, 4);
    if (count == 0)
        return failWith<Result>(error, QStringLiteral("icon file holds no image"));
    // Once this holds, the loop can read each 16-byte directory entry without further checks.
    if (data.size() < 6 + 16 * count)
        return failWith<Result>(error, QStringLiteral("icon directory runs past the end of the file"));
    Result images;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        IcoImage image;
        // A directory byte cannot hold 256, so the icon format stores it as 0.
        image.width = static_cast<unsigned char>(data.at(entry)) == 0
                          ? 256
                          : static_cast<unsigned char>(data.at(entry));
        image.height = static_cast<unsigned char>(data.at(entry + 1)) == 0
                           ? 256
                           : static_cast<unsigned char>(data.at(entry + 1));
        image.bitCount = u16(data, entry + 6);
        image.size = u32(data, entry + 8);
        image.offset = u32(data, entry + 12);
        const QString which = QStringLiteral("icon image %1: ").arg(i + 1);
        // Offset and size are 32-bit values held in 64 bits, so their sum cannot wrap round and
        // slip past the check. Data starting inside the header or directory is refused too.
        if (image.size <= 0 || image.offset < 6 + 16 * count || image.offset + image.size > data.size())
            return failWith<Result>(error, which + QStringLiteral("data lies outside the file"));
        const QByteArray head = data.mid(image.offset, 16);
        if (head.startsWith("\x89PNG\r\n\x1a\n")) {
            image.png = true;
            if (image.size < 24)
                return failWith<Result>(error, which + QStringLiteral("PNG data too short"));
            // A PNG has its width at byte 16 and its height at byte 20, after the 8-byte signature
            // and the length and type of its first chunk. Unlike the icon's own fields they are
            // big-endian.
            const QByteArray png = data.mid(image.offset, 24);
            const int width = static_cast<int>(qFromBigEndian<quint32>(png.constData() + 16));
            const int height = static_cast<int>(qFromBigEndian<quint32>(png.constData() + 20));
            if (width != image.width || height != image.height)
                return failWith<Result>(error, which + QStringLiteral("PNG size differs from the directory"));
        } else {
            if (image.size < 40 || u32(data, image.offset) != 40)
                return failWith<Result>(error, which + QStringLiteral("bitmap header missing"));
            const auto width = static_cast<qint32>(u32(data, image.offset + 4));
            const auto height = static_cast<qint32>(u32(data, image.offset + 8));
            const int bits = u16(data, image.offset + 14);
            // The bitmap's height counts the colour rows and the mask rows together, so a 32-pixel
            // image states 64.
            if (width != image.width || height != 2 * image.height)
                return failWith<Result>(error,
                                        which + QStringLiteral("bitmap size differs from the directory"));
            if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
                return failWith<Result>(error, which + QStringLiteral("unsupported bits per pixel"));
            // For a bitmap its own header overrides the depth in the directory; a PNG image keeps
            // the directory's value.
            image.bitCount = bits;
            // Rows are padded to 4 bytes. A 16 x 16 image at 4 bits has 8-byte colour rows, 4-byte
            // mask rows and a palette of 16 * 4 = 64 bytes, so it needs at least 40 + 64 + 12 * 16
            // = 296 bytes.
            const qint64 xorRow = ((static_cast<qint64>(width) * bits + 31) / 32) * 4;
            const qint64 andRow = ((static_cast<qint64>(width) + 31) / 32) * 4;
            const qint64 palette = bits <= 8 ? (qint64(1) << bits) * 4 : 0;
            if (40 + palette + (xorRow + andRow) * image.height > image.size)
                return failWith<Result>(error, which + QStringLiteral("bitmap data shorter than its size"));
        }
        images.append(image);
    }
    return images;
}

QByteArray writeIco(const QList<QImage>& images) {
    QByteArray directory;
    QByteArray bodies;
    // The bodies follow the whole directory, so its final size must be known before the first
    // offset is written: three images give 6 + 48 = 54.
    const qsizetype headerSize = 6 + 16 * images.size();
    auto put16 = [](QByteArray& out, quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        out.append(bytes, 2);
    };
    auto put32 = [](QByteArray& out, quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    for (const QImage& source : images) {
        // Gives straight rather than premultiplied alpha, in the QRgb layout that the scan line
        // casts below rely on.
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        // Larger images are cropped to their top left corner, not scaled.
        const int w = qMin(image.width(), 256);
        const int h = qMin(image.height(), 256);
        QByteArray body;
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
        put32(body, 40);
        put32(body, static_cast<quint32>(w));
        put32(body, static_cast<quint32>(2 * h));
        put16(body, 1);
        put16(body, 32);
        put32(body, 0); // BI_RGB
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        put32(body, 0);
        // Bitmap rows are stored bottom up, and the mask below has to follow the same order.
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb pixel = line[x];
                body.append(static_cast<char>(qBlue(pixel)));
                body.append(static_cast<char>(qGreen(pixel)));
                body.append(static_cast<char>(qRed(pixel)));
                body.append(static_cast<char>(qAlpha(pixel)));
            }
        }
        // The AND mask: set for fully transparent pixels, for systems that ignore the alpha channel.
        const int maskRow = ((w + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QByteArray row(maskRow, '\0');
            for (int x = 0; x < w; ++x) {
                if (qAlpha(line[x]) == 0)
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
            body.append(row);
        }
        // 256 wraps to the 0 that parseIco turns back into 256.
        directory.append(static_cast<char>(w == 256 ? 0 : w));
        directory.append(static_cast<char>(h == 256 ? 0 : h));
        directory.append('\0'); // no palette
        directory.append('\0');
        put16(directory, 1);  // planes
        put16(directory, 32); // bits per pixel
        put32(directory, static_cast<quint32>(body.size()));
        // Must be taken before this body is appended, as the bodies' length so far is where it
        // will start. With images of 16, 32 and 48 pixels the first body has 40 + 1024 + 64 = 1128
        // bytes, so the offsets begin 54, 1182.
        put32(directory, static_cast<quint32>(headerSize + bodies.size()));
        bodies.append(body);
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<quint16>(images.size()));
    return out + directory + bodies;
}

std::optional<SwfInfo> parseSwf(const QByteArray& data, QString* error) {
    if (data.size() < 8)
        return failWith<SwfInfo>(error, QStringLiteral("movie shorter than its 8-byte header"));
    if (data.startsWith("CWS") || data.startsWith("ZWS"))
        return failWith<SwfInfo>(error, QStringLiteral("compressed movie; only uncompressed (FWS) is read"));
    if (!data.startsWith("FWS"))
        return failWith<SwfInfo>(error, QStringLiteral("not a Flash movie (signature is not FWS)"));
    SwfInfo info;
    info.version = static_cast<unsigned char>(data.at(3));
    info.fileLength = u32(data, 4);
    if (info.fileLength != static_cast<quint32>(data.size()))
        return failWith<SwfInfo>(error, QStringLiteral("header length %1 differs from the file size %2")
                                            .arg(info.fileLength)
                                            .arg(data.size()));
    BitReader bits(data, 8);
    quint32 n = 0;
    qint32 xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // The first 5 bits give the width of the four fields that follow, at most 31 bits each. The
    // short-circuit order matters, as each read moves the position on.
    if (!bits.readUnsigned(5, &n) || !bits.readSigned(int(n), &xmin) || !bits.readSigned(int(n), &xmax) ||
        !bits.readSigned(int(n), &ymin) || !bits.readSigned(int(n), &ymax))
        return failWith<SwfInfo>(error, QStringLiteral("frame rectangle runs past the end of the file"));
    if (xmax <= xmin || ymax <= ymin)
        return failWith<SwfInfo>(error, QStringLiteral("empty frame rectangle"));
    // QRect's bottom right corner is inclusive, hence the -1: xmin 0 and xmax 12800 give a width
    // of 12800 twips, or 640 pixels.
    info.frame = QRect(QPoint(xmin, ymin), QPoint(xmax - 1, ymax - 1));
    qsizetype at = bits.alignedByte();
    if (at + 4 > data.size())
        return failWith<SwfInfo>(error, QStringLiteral("frame rate and count missing"));
    // The rate is 8.8 fixed point: 0x0C00 is 3072, giving 12 frames per second.
    info.frameRate = u16(data, at) / 256.0;
    info.frameCount = u16(data, at + 2);
    at += 4;
    int frames = 0;
    while (true) {
        if (at + 2 > data.size())
            return failWith<SwfInfo>(error, QStringLiteral("movie ends without an End tag"));
        const quint16 header = u16(data, at);
        at += 2;
        // The upper 10 bits are the tag code and the lower 6 the length. A length of 0x3f means
        // that the real one follows in 32 bits; 64-bit arithmetic keeps even the largest from
        // turning negative.
        const int code = header >> 6;
        qint64 length = header & 0x3f;
        if (length == 0x3f) {
            if (at + 4 > data.size())
                return failWith<SwfInfo>(error, QStringLiteral("long tag header cut off"));
            length = u32(data, at);
            at += 4;
        }
        if (at + length > data.size())
            return failWith<SwfInfo>(error, QStringLiteral("tag %1 runs past the end of the file").arg(code));
        info.tagCodes.append(code);
        at += length;
        // Code 1 is ShowFrame. Only top-level tags are counted, because the body of each tag is
        // skipped whole.
        if (code == 1)
            ++frames;
        // Tested after the code is recorded and the position moved on, so the End tag is in the
        // list and its body, if it has one, is passed over.
        if (code == 0)
            break;
    }
    if (at != data.size())
        return failWith<SwfInfo>(error, QStringLiteral("bytes after the End tag"));
    if (frames != info.frameCount)
        return failWith<SwfInfo>(
            error, QStringLiteral("%1 frames shown, header says %2").arg(frames).arg(info.frameCount));
    return info;
}

} // namespace kavrin::assets
