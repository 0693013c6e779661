// Table files: the packet round trip, the data tag, and files that are truncated, damaged, of
// another version or hostile, which must fail with a clear error and leave a loaded table alone.
#include "datafixtures.h"
#include "kavrin/data/error.h"
#include "kavrin/data/loadtable.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>
#include <zlib.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace kavrin::data;
using fixtures::q;

namespace {

// A data packet written byte by byte, as docs/table-format.md describes it.
class Packet {
public:
    // Keeps the low eight bits, so the wider writers can hand over a shifted value without masking
    // it. The reference it returns lets a packet be written as one chain, in the order of its
    // bytes.
    Packet& u8(unsigned v) {
        m_bytes.append(char(v & 0xFF));
        return *this;
    }
    // Low byte first, as in the wider integers built on it: 0x1234 becomes the bytes 34 12.
    Packet& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Packet& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Packet& u64(std::uint64_t v) { return u32(std::uint32_t(v)).u32(std::uint32_t(v >> 32)); }
    // Copies the bit pattern instead of converting the value, so NaN, the infinities and the sign
    // of -0.0 reach the packet unchanged.
    Packet& f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return u64(bits);
    }
    Packet& bytes(const QByteArray& b) {
        m_bytes.append(b);
        return *this;
    }
    // Sixteen bytes in all: four of magic, two each for version and flags, four each for the field
    // and row counts. The offsets quoted in the expected messages start from this size.
    Packet& header(std::uint32_t fields, std::uint32_t rows, unsigned version = 1, unsigned flags = 0) {
        return bytes("KVTB").u16(version).u16(flags).u32(fields).u32(rows);
    }
    // Six fixed bytes and then the name, whose length is taken from the name itself. A field "A"
    // therefore takes 7 bytes and ends at offset 23 when it is the first one. A packet with a
    // wrong name length has to be spelled out with u8 and u16.
    Packet& field(unsigned type, const QByteArray& name, unsigned width = 0, bool required = false) {
        return u8(type).u8(required ? 1 : 0).u16(width).u16(unsigned(name.size())).bytes(name);
    }
    // Integers as the writer stores them: width, base, then offsets of that width.
    Packet& ints(unsigned width, std::int64_t base, std::initializer_list<std::uint64_t> offsets = {}) {
        // A negative base goes out as its two's complement bit pattern. With width 0 there is
        // nothing after these nine bytes, and every row then has the base as its value.
        u8(width).u64(std::uint64_t(base));
        for (std::uint64_t o : offsets) {
            // Writes the low bytes of the offset, lowest first. An offset too large for the width
            // would lose its high bytes here without notice, so the caller has to choose a width
            // that fits.
            for (unsigned i = 0; i < width; ++i)
                u8(unsigned(o >> (8 * i)));
        }
        return *this;
    }
    // A column block: its length, then the content.
    Packet& column(const Packet& content) {
        // The length is the real size of the content. Tests that need a block with a false length
        // write that length by hand.
        return u32(std::uint32_t(content.m_bytes.size())).bytes(content.m_bytes);
    }
    // Appends the CRC-32 of all the bytes so far, low byte first. It works on a copy, so the
    // packet itself stays without a checksum and can still grow.
    QByteArray withChecksum() const {
        QByteArray out = m_bytes;
        const auto crc = std::uint32_t(
            crc32_z(0, reinterpret_cast<const Bytef*>(out.constData()), std::size_t(out.size())));
        for (int i = 0; i < 4; ++i)
            out.append(char((crc >> (8 * i)) & 0xFF));
        return out;
    }

private:
    QByteArray m_bytes;
};

// The numbers are the type codes that go into the packet, so they are fixed by the format. The
// enum is unscoped so that a code converts to the unsigned argument of field() without a cast.
enum Type : unsigned { Int16 = 1, Int32 = 2, Float = 3, Text = 4, Bool = 5, Date = 6, Memo = 7 };

// One int32 field "A" with one row holding 7.
Packet oneInt32() {
    // Width 0 with base 7 holds the value without any offset byte. The whole packet is 16 + 7 + 4
    // + 1 + 9 = 37 bytes before its checksum.
    return Packet().header(1, 1).field(Int32, "A").column(Packet().u8(0).ints(0, 7));
}

// Only a view: the array must live, unchanged, for as long as the span is in use. A temporary
// passed within a call lasts until that call has returned.
std::span<const std::byte> asBytes(const QByteArray& b) {
    return {reinterpret_cast<const std::byte*>(b.constData()), std::size_t(b.size())};
}

// Six rows with the extremes of the types, blanks, empty texts, quoting and multi-byte characters.
// A field with nothing in it is blank, while "" is an empty text, and the round trip must keep the
// two apart. I32 is marked required by its "!", so it has a value even in the row that is
// otherwise blank. The text is compared byte for byte with what the CSV writer gives, so any new
// row must already be in the writer's own form.
constexpr std::string_view kAllTypes =
    "I16:int16,I32:int32!,F:float,T:text(10),B:bool,D:datetime,M:memo\n"
    "-32768,-2147483648,0.1,abc,true,1970-01-01,\"line one\nline two, \"\"quoted\"\"\"\n"
    "32767,2147483647,-2.5,\"\",false,9999-12-31 23:59:59,\"\"\n"
    ",0,,,,,\n"
    "0,1,123456789.12345679,çãoÉ,true,0001-01-01,x\n"
    "1,2,5e-324,\"a,b\",false,1899-12-30 12:00:00,\"\"\n"
    "2,3,1e+300,日本語テキスト,,2009-02-28,\n";

// A file that cannot be opened gives an empty array, just like an empty file. A caller that
// indexes into the result relies on the file being there.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The Qt check macros return from this helper only. A failure is recorded against the running
// test, but the caller carries on after the call.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Goes through the rows the table holds, not through its view, so a sort order or filter has no
// part in the text.
std::string csvOfTable(Table& table) {
    return writeCsvTable(*table.data());
}

} // namespace

// One temporary folder serves all the tests and goes away with the object. The tests therefore use
// different file names, and a new test needs names of its own.
class TestTableFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Each CSV has to be in exactly the form the CSV writer produces, since roundTrip compares the
    // final text with this one.
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("every type, blanks, empty texts")
            << QByteArray(kAllTypes.data(), qsizetype(kAllTypes.size()));
        // With no rows the fields are all there is to keep: names, types and the width of the text
        // must survive on their own.
        QTest::newRow("no rows") << QByteArray(
            "CodConcorrente:int32,NomeConcorrente:text(50),DispVisExterna:bool\n");
        // 1e-09 needs nine decimals, and a decimal encoding with ten is refused further down, so
        // this column sits at the edge. The column G holds whole numbers in a float field, which
        // must come back without a decimal point.
        QTest::newRow("decimal floats, codes in floats") << QByteArray(
            "F:float,G:float,D:datetime\n22.35,2337,2009-01-01\n-0.5,12,\n,,\n1e-09,0,2009-01-01\n");
        QByteArray constant("A:int32\n");
        // A column of equal values can be stored without a byte per row, so the packet may be tiny
        // beside its 1.1 million rows. The reader's limit on memory for small packets must leave
        // room for this, while it refuses the 268 million rows of "rows for nothing".
        for (int i = 0; i < 1100000; ++i)
            constant += "5\n";
        QTest::newRow("a million equal values") << constant;
        // Two rows without a single value: the blank marks carry everything, for the number and
        // for the text.
        QTest::newRow("only blanks") << QByteArray("A:int32,B:text(5)\n,\n,\n");
        QByteArray twoByteIds("Code:text(8),N:int32\n");
        // The texts repeat after c299, which makes 300 different ones in 700 rows. That is more
        // than the 256 a one-byte index can tell apart.
        for (int i = 0; i < 700; ++i)
            twoByteIds += "c" + QByteArray::number(i % 300) + "," + QByteArray::number(i) + "\n";
        QTest::newRow("2-byte text indices") << twoByteIds;
        QByteArray fourByteIds("Code:text(8)\n");
        // 70000 different texts are more than the 65536 that a two-byte index reaches.
        for (int i = 0; i < 70000; ++i)
            fourByteIds += "k" + QByteArray::number(i) + "\n";
        QTest::newRow("4-byte text indices") << fourByteIds;
    }

    // CSV to table to packet to table to CSV gives the same text.
    void roundTrip() {
        QFETCH(QByteArray, csv);
        const TableData first = readCsvTable(csv.toStdString(), "source");
        const std::vector<std::byte> packet = writeTablePacket(first);
        const TableData second = readTablePacket(packet, "packet");
        // The text has now passed through both CSV steps and both packet steps, so a value lost in
        // any of the four shows up here.
        QCOMPARE(q(writeCsvTable(second)), QString::fromUtf8(csv));
        QCOMPARE(second.rowCount, first.rowCount);
        // The writer is deterministic.
        QVERIFY(writeTablePacket(second) == packet);
    }

    void dataTag() {
        // The qualified name is needed: inside this class a plain dataTag() would find the test
        // method and not the library function.
        const std::uint32_t tag = kavrin::data::dataTag();
        QCOMPARE(kavrin::data::dataTag(), tag);
        QVERIFY(tag != 0);
        // The constant is "KVTB" read as a little-endian number. If the tag were equal to it, the
        // first four bytes could not tell a tagged file from a bare packet.
        QVERIFY(tag !=
                ('K' | 'V' << 8 | 'T' << 16 | std::uint32_t('B') << 24)); // a bare packet never looks tagged
        const auto table = fixtures::tableFromCsv("A:int32\n1\n");
        const std::vector<std::byte> tagged = encodeTableFile(*table, true);
        const std::vector<std::byte> bare = encodeTableFile(*table, false);
        // The tag is a plain prefix of four bytes. The packet behind it is the same, so its
        // checksum does not cover the tag.
        QCOMPARE(tagged.size(), bare.size() + 4);
        QVERIFY(std::equal(bare.begin(), bare.end(), tagged.begin() + 4));
        // The first byte is the lowest of the tag and the fourth the highest, the byte order used
        // in the rest of the format.
        QCOMPARE(std::to_integer<unsigned>(tagged[0]), tag & 0xFF);
        QCOMPARE(std::to_integer<unsigned>(tagged[3]), tag >> 24);
    }

    // A file with the tag and a bare packet load alike; the file name is recorded.
    void loadTableWithAndWithoutTag() {
        const auto table = fixtures::tableFromCsv(kAllTypes);
        writeTableFile(path(QStringLiteral("tagged")).toStdString(), *table, true);
        writeTableFile(path(QStringLiteral("bare")).toStdString(), *table, false);
        for (const QString& name : {QStringLiteral("tagged"), QStringLiteral("bare")}) {
            Table loaded;
            LoadTable(loaded, path(name).toStdString());
            QVERIFY(loaded.isOpen());
            QCOMPARE(q(loaded.fileName()), path(name));
            // Six rows out of seven lines of data, because the quoted memo of the first row
            // contains a line break.
            QCOMPARE(loaded.count(), 6);
            QCOMPARE(q(csvOfTable(loaded)), q(std::string(kAllTypes)));
        }
    }

    void unreadableFiles_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("cannot open");
        // Three bytes, one fewer than a tag or a magic needs, so there is nothing to compare yet.
        QTest::newRow("shorter than the tag")
            << QByteArray("KVT") << QStringLiteral("not a table file (too short)");
        QTest::newRow("not a table") << QByteArray("PK\x03\x04 some zip file of old")
                                     << QStringLiteral("not a table file");
        // An array made from a C string stops before the zero byte, so the file has five bytes.
        // The magic is recognised, and the rest of the sixteen-byte header is not there.
        QTest::newRow("header cut") << QByteArray("KVTB\x01\x00")
                                    << QStringLiteral("truncated: the header is incomplete");
    }

    void unreadableFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString file = path(QStringLiteral("unreadable"));
        // A file left by an earlier row would spoil the "missing" case, so it goes first. Removing
        // a file that does not exist does no harm.
        QFile::remove(file);
        if (!content.isEmpty())
            writeBytes(file, content);
        Table table;
        try {
            LoadTable(table, file.toStdString());
            QFAIL("the file loaded");
        } catch (const TableFileError& e) {
            // what() is the source, a colon and the reason, while reason() leaves the source out.
            // For a load from disk the source is the path as it was passed.
            QVERIFY2(q(e.what()).startsWith(file + QStringLiteral(": ")), e.what());
            QVERIFY2(q(e.reason()).contains(reason), e.what());
        }
        // The table was closed before, and a failed load must not open it, not even with no rows.
        QVERIFY(!table.isOpen());
    }

    // Every prefix of a table file fails cleanly, whatever the cut.
    void truncatedFiles() {
        const auto table = fixtures::tableFromCsv(kAllTypes);
        const std::vector<std::byte> whole = encodeTableFile(*table, true);
        // The loop stops one short of the full length, since the complete file is no failure.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const auto prefix = std::span(whole).first(length);
            // Each cut is tried with the tag still in front and, from four bytes on, as the bare
            // packet behind the tag. The second form is what brings the cut into the header, the
            // fields, the columns and the checksum. At length 4 it is an empty packet.
            QVERIFY_THROWS_EXCEPTION(TableFileError, readTablePacket(prefix, "cut"));
            if (length >= 4)
                QVERIFY_THROWS_EXCEPTION(TableFileError, readTablePacket(prefix.subspan(4), "cut"));
        }
        // Through the loader, at the edges of the tag and the header.
        const QString file = path(QStringLiteral("truncated"));
        // Nothing, less than a tag, the tag alone, tag and magic, and 23 bytes, which is three
        // past the end of the header at 20. Then come half the file and a file that lacks the last
        // byte of its checksum.
        for (std::size_t length : {std::size_t(0), std::size_t(3), std::size_t(4), std::size_t(8),
                                   std::size_t(23), whole.size() / 2, whole.size() - 1}) {
            writeBytes(file, QByteArray(reinterpret_cast<const char*>(whole.data()), qsizetype(length)));
            Table loaded;
            QVERIFY_THROWS_EXCEPTION(TableFileError, LoadTable(loaded, file.toStdString()));
        }
    }

    // Any one damaged byte is found: in the tag the file is no longer tagged, elsewhere the
    // checksum no longer fits.
    void damagedFiles() {
        const auto table = fixtures::tableFromCsv(kAllTypes);
        const std::vector<std::byte> whole = encodeTableFile(*table, true);
        for (std::size_t at = 0; at < whole.size(); ++at) {
            std::vector<std::byte> damaged = whole;
            // An exclusive or with a nonzero mask changes the byte whatever it held, so no
            // position is tested with its original value. One flipped bit is a change that a
            // CRC-32 detects for certain.
            damaged[at] ^= std::byte(0x20);
            try {
                // The packet is read from behind the tag, so damage in the first four bytes is cut
                // off and the read succeeds. That is why an exception is demanded only from byte 4
                // on. The reason is not compared, as damage in the header can be reported before
                // the checksum is looked at.
                readTablePacket(std::span(damaged).subspan(4), "damaged");
                if (at >= 4)
                    QFAIL(qPrintable(QStringLiteral("damage at byte %1 went unnoticed").arg(at)));
            } catch (const TableFileError&) {
            }
        }
        std::vector<std::byte> packet = encodeTableFile(*table, false);
        // The middle of the packet lies past the header, so here the checksum is what fails and
        // the exact message can be compared.
        packet[packet.size() / 2] ^= std::byte(1);
        try {
            readTablePacket(packet, "damaged");
            QFAIL("the damaged packet loaded");
        } catch (const TableFileError& e) {
            QCOMPARE(q(e.reason()), QStringLiteral("checksum mismatch: the file is damaged or truncated"));
            // The name given to readTablePacket comes back as the source of the error, which is
            // how a caller learns which input failed.
            QCOMPARE(q(e.source()), QStringLiteral("damaged"));
        }
    }

    // All packets but the second carry a checksum that fits, so the reader gets past it and meets
    // the one thing that is wrong. Expected reasons are parts of the message. In those messages
    // fields and rows count from 1, and texts of a dictionary from 0.
    void hostilePackets_data() {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("reason");
        QTest::newRow("other version")
            << Packet().header(1, 0, 2).field(Int32, "A").column(Packet().u8(0)).withChecksum()
            << QStringLiteral("unsupported table format version 2 (this program reads version 1)");
        // The last byte of the checksum is replaced, and the content is no valid field either. The
        // message must still name the version: another version may be laid out differently, so the
        // version is judged before anything else can be.
        QTest::newRow("other version, damaged")
            << Packet().header(1, 0, 7).bytes("garbage").withChecksum().chopped(1) + "x"
            << QStringLiteral("unsupported table format version 7");
        QTest::newRow("unknown flags")
            << Packet().header(1, 0, 1, 4).field(Int32, "A").column(Packet().u8(0)).withChecksum()
            << QStringLiteral("unknown format flags 4");
        QTest::newRow("no fields") << Packet().header(0, 0).withChecksum()
                                   << QStringLiteral("bad field count 0");
        // A count of 0xFFFFFFFF fields has to be refused from the header alone, before it can be
        // used as a size.
        QTest::newRow("four billion fields")
            << Packet().header(0xFFFFFFFF, 0).withChecksum() << QStringLiteral("bad field count 4294967295");
        // The 45 bytes are 16 for the header, 7 for the field, 4 for the block length, 14 for the
        // content and 4 for the checksum.
        QTest::newRow("two billion rows")
            << Packet()
                   .header(1, 0x7FFFFFFF)
                   .field(Int32, "A")
                   .column(Packet().u8(0).ints(4, 0, {1}))
                   .withChecksum()
            << QStringLiteral("2147483647 rows of 1 fields are more than a packet of 45 bytes holds");
        // A hundred rows are few enough for the check of rows against packet size, so the failure
        // comes later, at the values: 100 rows of width 4 need 400 bytes and the block holds 4.
        QTest::newRow("rows beyond the values")
            << Packet().header(1, 100).field(Int32, "A").column(Packet().u8(0).ints(4, 0, {1})).withChecksum()
            << QStringLiteral("truncated: integer values needs 400 bytes");
        // Width 0 needs no bytes per row, so the values themselves are complete. The row count
        // alone would ask for far too much memory, and it must be refused on that ground.
        QTest::newRow("rows for nothing")
            << Packet()
                   .header(1, 0x10000000)
                   .field(Int32, "A")
                   .column(Packet().u8(0).ints(0, 7))
                   .withChecksum()
            << QStringLiteral("268435456 rows of 1 fields are more than a packet of");
        // The packet ends after the field. The bad type must be reported before the reader looks
        // for a column.
        QTest::newRow("unknown type") << Packet().header(1, 0).field(9, "A").withChecksum()
                                      << QStringLiteral("field 1 has unknown type code 9");
        QTest::newRow("empty field name") << Packet().header(1, 0).field(Int32, "").withChecksum()
                                          << QStringLiteral("field 1 has a name of bad length 0");
        // Written by hand because field() cannot write a wrong length: the name claims 1000 bytes
        // and has one.
        QTest::newRow("field name beyond the packet")
            << Packet().header(1, 0).u8(Int32).u8(0).u16(0).u16(1000).bytes("A").withChecksum()
            << QStringLiteral("truncated: field name needs 1000 bytes");
        // Names that differ in case alone count as the same. The message quotes the second
        // spelling.
        QTest::newRow("same name twice")
            << Packet().header(2, 0).field(Int32, "Cod").field(Int32, "COD").withChecksum()
            << QStringLiteral("field name 'COD' appears twice");
        // A text field needs a width, unlike a memo field, which is written with width 0 in the
        // rows below.
        QTest::newRow("text without width") << Packet().header(1, 0).field(Text, "T", 0).withChecksum()
                                            << QStringLiteral("text field 1 has width 0");
        // The block claims 1000 bytes while five follow before the checksum. column() would have
        // written the real length.
        QTest::newRow("column beyond the packet")
            << Packet().header(1, 1).field(Int32, "A").u32(1000).u8(0).u32(7).withChecksum()
            << QStringLiteral("truncated: column data needs 1000 bytes");
        // The extra byte lies inside the block and is part of its length, so it shows when the
        // values end before the block does. In the next row the extra byte is outside, behind a
        // block that is correct in itself.
        QTest::newRow("column with bytes to spare")
            << Packet().header(1, 1).field(Int32, "A").column(Packet().u8(0).ints(0, 7).u8(0)).withChecksum()
            << QStringLiteral("field 'A': column data has 1 bytes more than its values");
        QTest::newRow("bytes after the columns")
            << Packet().header(1, 1).field(Int32, "A").column(Packet().u8(0).ints(0, 7)).u8(0).withChecksum()
            << QStringLiteral("1 unexpected bytes after the last column");
        // The flag is 0 for a column without blanks and 1 when a bitmap follows. With any other
        // value the position of the data would be unknown.
        QTest::newRow("bad null flag")
            << Packet().header(1, 1).field(Int32, "A").column(Packet().u8(2).ints(0, 7)).withChecksum()
            << QStringLiteral("field 'A': bad null flag 2");
        // Null flag 1, then a bitmap of one byte in which the lowest bit stands for the first row.
        QTest::newRow("blank in a required field")
            << Packet()
                   .header(1, 1)
                   .field(Int32, "A", 0, true)
                   .column(Packet().u8(1).u8(1).ints(0, 0))
                   .withChecksum()
            << QStringLiteral("field 'A' is required but has blank rows");
        // A constant column has one value to check for all its rows. A bool may hold 0 or 1.
        QTest::newRow("bool of 2")
            << Packet().header(1, 1).field(Bool, "B").column(Packet().u8(0).ints(0, 2)).withChecksum()
            << QStringLiteral("field 'B': values outside the range of the field");
        // The second u8(0) selects the float encoding that stores each value as its eight bytes.
        // It is the encoding that can carry NaN and infinity at all.
        QTest::newRow("float not a number") << Packet()
                                                   .header(1, 1)
                                                   .field(Float, "F")
                                                   .column(Packet().u8(0).u8(0).f64(std::nan("")))
                                                   .withChecksum()
                                            << QStringLiteral("row 1 holds a float that is not finite");
        QTest::newRow("infinite float") << Packet()
                                               .header(1, 1)
                                               .field(Float, "F")
                                               .column(Packet().u8(0).u8(0).f64(HUGE_VAL))
                                               .withChecksum()
                                        << QStringLiteral("not finite");
        QTest::newRow("date out of range")
            << Packet()
                   .header(1, 1)
                   .field(Date, "D")
                   .column(Packet().u8(0).ints(0, 0x7FFFFFFFFFFFFFFFLL))
                   .withChecksum()
            << QStringLiteral("field 'D': values outside the range of the field");
        // The rows are 32767 + 0 and 32767 + 1. Base and offsets would each fit an int16, and only
        // the sum 32768 does not, so the check has to be made on the sum.
        QTest::newRow("beyond int16") << Packet()
                                             .header(1, 2)
                                             .field(Int16, "S")
                                             .column(Packet().u8(0).ints(2, 32767, {0, 1}))
                                             .withChecksum()
                                      << QStringLiteral("field 'S': values outside the range of the field");
        // In 64-bit arithmetic 0 plus the offset 2^64 - 1 comes to -1. The packet must be refused
        // and not be read as holding -1.
        QTest::newRow("offset wraps around") << Packet()
                                                    .header(1, 1)
                                                    .field(Date, "D")
                                                    .column(Packet().u8(0).ints(8, 0, {~0ULL}))
                                                    .withChecksum()
                                             << QStringLiteral("values outside the range of the field");
        // Widths used in valid columns here are 0, 1, 2, 4 and 8. A width of 3 is refused although
        // one row of it would fit into the block's arithmetic.
        QTest::newRow("bad integer width")
            << Packet().header(1, 1).field(Int32, "A").column(Packet().u8(0).ints(3, 0, {1})).withChecksum()
            << QStringLiteral("field 'A': bad integer width 3");
        QTest::newRow("unknown float encoding")
            << Packet().header(1, 1).field(Float, "F").column(Packet().u8(0).u8(5)).withChecksum()
            << QStringLiteral("field 'F': unknown float encoding 5");
        // Float encoding 1 stores a count of decimals and then integers. The integer is harmless
        // here, so it is the count of 10 that must be refused.
        QTest::newRow("too many decimals") << Packet()
                                                  .header(1, 1)
                                                  .field(Float, "F")
                                                  .column(Packet().u8(0).u8(1).u8(10).ints(0, 1))
                                                  .withChecksum()
                                           << QStringLiteral("bad count of decimals 10");
        // A double holds every integer exactly only up to 2^53. With an integer of 2^60 the stored
        // number and the float made from it could differ, so it counts as out of range.
        QTest::newRow("decimal beyond exact integers")
            << Packet()
                   .header(1, 1)
                   .field(Float, "F")
                   .column(Packet().u8(0).u8(1).u8(2).ints(8, 0, {1ULL << 60}))
                   .withChecksum()
            << QStringLiteral("values outside the range of the field");
        // After the null flag a text column has the count of texts, their total bytes, one offset
        // more than there are texts, the texts themselves and an index per row. The count must be
        // held against the size of the packet before the offsets are read.
        QTest::newRow("dictionary of four billion texts")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(0xFFFFFFF0).u32(0).u32(0))
                   .withChecksum()
            << QStringLiteral("dictionary of 4294967280 texts exceeds the packet");
        // The offsets are 0, 2, 1, 2. Text 1 would run from 2 back to 1 and have a negative
        // length.
        QTest::newRow("dictionary offsets out of order")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(3).u32(2).u32(0).u32(2).u32(1).u32(2).bytes("ab").u8(0))
                   .withChecksum()
            << QStringLiteral("dictionary offsets out of order at text 1");
        // The last offset must equal the total of the text bytes. Here it is 5 with a total of 2.
        QTest::newRow("dictionary offsets beyond the texts")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(1).u32(2).u32(0).u32(5).bytes("ab").u8(0))
                   .withChecksum()
            << QStringLiteral("dictionary offsets do not span the dictionary");
        // Total and last offset agree on 900, so the offsets are consistent with each other. Only
        // the comparison with the bytes that remain shows that the texts are missing.
        QTest::newRow("dictionary texts beyond the packet")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(1).u32(900).u32(0).u32(900).bytes("ab").u8(0))
                   .withChecksum()
            << QStringLiteral("truncated: dictionary texts needs 900 bytes");
        // A dictionary of one text knows index 0 alone, so index 1 is the first one beyond it.
        QTest::newRow("text index beyond the dictionary")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(1).u32(2).u32(0).u32(2).bytes("ab").u8(1))
                   .withChecksum()
            << QStringLiteral("row 1 refers to text 1 of a dictionary of 1");
        // With no texts there is still one offset, which is 0. Even index 0 then points at
        // nothing.
        QTest::newRow("text in an empty dictionary")
            << Packet()
                   .header(1, 1)
                   .field(Memo, "M")
                   .column(Packet().u8(0).u32(0).u32(0).u32(0).u8(0))
                   .withChecksum()
            << QStringLiteral("row 1 refers to text 0 of a dictionary of 0");
        // The bytes FF and FE do not occur anywhere in UTF-8.
        QTest::newRow("text not UTF-8")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(1).u32(2).u32(0).u32(2).bytes("\xff\xfe").u8(0))
                   .withChecksum()
            << QStringLiteral("text 0 is not valid UTF-8");
        // C3 opens a character of two bytes, and the name ends before the second.
        QTest::newRow("field name not UTF-8") << Packet().header(1, 0).field(Int32, "\xc3").withChecksum()
                                              << QStringLiteral("a name that is not a valid field name");
        QTest::newRow("field name with a semicolon")
            << Packet().header(1, 0).field(Int32, "A;B").withChecksum()
            << QStringLiteral("field 1 has a name that is not a valid field name");
        QTest::newRow("field name of a word of the filters")
            << Packet().header(1, 0).field(Int32, "null").withChecksum()
            << QStringLiteral("not a valid field name");
        // Sixteen rows need two bytes of bitmap. It starts at 28: header 16, field 7, block length
        // 4, null flag 1. The byte count is what the block still has, so the checksum behind it is
        // not taken for data.
        QTest::newRow("null bitmap beyond the column")
            << Packet().header(1, 16).field(Int32, "A").column(Packet().u8(1).u8(0)).withChecksum()
            << QStringLiteral("truncated: null bitmap needs 2 bytes at offset 28, 1 remain");
        // The width byte is at 28, so the base starts at 29. Four of its eight bytes are there.
        QTest::newRow("integer base beyond the column")
            << Packet().header(1, 1).field(Int32, "A").column(Packet().u8(0).u8(1).u32(0)).withChecksum()
            << QStringLiteral("truncated: integer base needs 8 bytes at offset 29, 4 remain");
        // Null flag and encoding take 27 and 28. Two rows need 16 bytes from 29 on and one double
        // is present.
        QTest::newRow("float values beyond the column")
            << Packet().header(1, 2).field(Float, "F").column(Packet().u8(0).u8(0).f64(1)).withChecksum()
            << QStringLiteral("truncated: float values needs 16 bytes at offset 29, 8 remain");
        // Negative zero in row 2 is finite and must pass. The message has to name row 3, so the
        // check may not stop at the first row or report the column as a whole.
        QTest::newRow("float not finite in a later row")
            << Packet()
                   .header(1, 3)
                   .field(Float, "F")
                   .column(Packet().u8(0).u8(0).f64(1).f64(-0.0).f64(-HUGE_VAL))
                   .withChecksum()
            << QStringLiteral("field 'F': row 3 holds a float that is not finite");
        // Blank rows hold placeholders, which are checked like any value, and before the blanks.
        QTest::newRow("blank over a bad value in a required field")
            << Packet()
                   .header(1, 2)
                   .field(Bool, "B", 0, true)
                   .column(Packet().u8(1).u8(1).ints(1, 0, {0, 2}))
                   .withChecksum()
            << QStringLiteral("field 'B': values outside the range of the field");
        // Two texts need three offsets, 12 bytes. They begin at 36, behind the null flag at 27 and
        // the two counts, and two of them are present.
        QTest::newRow("dictionary offsets beyond the column")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(2).u32(2).u32(0).u32(1))
                   .withChecksum()
            << QStringLiteral("truncated: dictionary offsets needs 12 bytes at offset 36, 8 remain");
        // The two offsets end at 44 and the one text byte at 45, where three indices of one byte
        // should follow.
        QTest::newRow("text indices beyond the column")
            << Packet()
                   .header(1, 3)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(1).u32(1).u32(0).u32(1).bytes("a").u8(0))
                   .withChecksum()
            << QStringLiteral("truncated: text indices needs 3 bytes at offset 45, 1 remain");
        // The dictionary has no texts but claims 0xFFFFFFFF bytes of them. The size has to be
        // refused as too much memory before the offsets are compared with it, or the message would
        // be a different one.
        QTest::newRow("text dictionary beyond the memory of the packet")
            << Packet()
                   .header(1, 1)
                   .field(Memo, "M")
                   .column(Packet().u8(0).u32(0).u32(0xFFFFFFFF).u32(0).u8(0))
                   .withChecksum()
            << QStringLiteral("field 'M': the values ask for more memory than a packet of 45 bytes may");
        // A bad index is found before a bad text.
        QTest::newRow("text index beyond a dictionary not UTF-8")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(1).u32(1).u32(0).u32(1).bytes("\xff").u8(1))
                   .withChecksum()
            << QStringLiteral("field 'T': row 1 refers to text 1 of a dictionary of 1");
        // Each text on its own: two halves of one character are two bad texts.
        QTest::newRow("character split between texts")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(2).u32(2).u32(0).u32(1).u32(2).bytes("\xc3\xa9").u8(0))
                   .withChecksum()
            << QStringLiteral("field 'T': text 0 is not valid UTF-8");
        // Text 0 is a plain "a" and passes, so the check has to go on to the lone C3 of text 1.
        QTest::newRow("second text not UTF-8")
            << Packet()
                   .header(1, 1)
                   .field(Text, "T", 50)
                   .column(Packet().u8(0).u32(2).u32(2).u32(0).u32(1).u32(2).bytes("a\xc3").u8(0))
                   .withChecksum()
            << QStringLiteral("field 'T': text 1 is not valid UTF-8");
        {
            // Wider indices: a dictionary of 257 texts takes 2 bytes per row, of 65537 texts 4.
            for (const std::uint32_t size : {257u, 65537u}) {
                // Builds a dictionary of one-letter texts that are all the same. That is allowed,
                // and it keeps the packet small and the offsets simple: text i starts at byte i.
                Packet text;
                // The total of the text bytes equals the count because each text has one byte. The
                // loop then adds the ends 1 to size after the first offset 0.
                text.u8(0).u32(size).u32(size).u32(0);
                for (std::uint32_t i = 1; i <= size; ++i)
                    text.u32(i);
                text.bytes(QByteArray(qsizetype(size), 'a'));
                // Chosen so that a cut index would look valid: 257 + 43 = 300 has the low byte 44,
                // and 65537 + 43 = 65580 has the low sixteen bits 44. A reader that takes too few
                // bytes would find text 44 and miss the error. Row 1 holds the valid index 5, so
                // row 2 must be the one reported.
                const std::uint32_t bad = size + 43;
                if (size == 257)
                    text.u16(5).u16(bad);
                else
                    text.u32(5).u32(bad);
                QTest::newRow(qPrintable(QStringLiteral("index beyond a dictionary of %1").arg(size)))
                    << Packet().header(1, 2).field(Memo, "M").column(text).withChecksum()
                    << QStringLiteral("field 'M': row 2 refers to text %1 of a dictionary of %2")
                           .arg(bad)
                           .arg(size);
            }
        }
        // Constant columns take no bytes per row; 4000 date columns of 400 rows would ask for
        // 12.8 MB out of a packet of 100 KB.
        Packet dates;
        // The size in the message adds up as 16 for the header, 4000 times 11 for the fields, 4000
        // times 14 for the columns and 4 for the checksum: 100020 bytes.
        dates.header(4000, 400);
        // Padding to four digits gives every name five bytes and keeps the sum simple. All fields
        // come before the first column block, hence the two loops.
        for (int i = 0; i < 4000; ++i)
            dates.field(Date, "D" + QByteArray::number(i).rightJustified(4, '0'));
        for (int i = 0; i < 4000; ++i)
            dates.column(Packet().u8(0).ints(0, 0));
        QTest::newRow("constant columns beyond the memory of the packet")
            << dates.withChecksum()
            << QStringLiteral("ask for more memory than a packet of 100020 bytes may");
    }

    // An exception of another type would leave the test as a failure, so each bad packet has to
    // end in a TableFileError that names its source.
    void hostilePackets() {
        QFETCH(QByteArray, packet);
        QFETCH(QString, reason);
        try {
            readTablePacket(asBytes(packet), "hostile");
            QFAIL("the packet loaded");
        } catch (const TableFileError& e) {
            QVERIFY2(q(e.reason()).contains(reason), e.what());
            QVERIFY(q(e.what()).startsWith(QStringLiteral("hostile: ")));
        }
    }

    // Files that are no regular files, or too large for a table, are refused before they are read:
    // a FIFO would block the load and an endless device would fill the memory.
    void specialFiles_data() {
        // The kind picks the branch in specialFiles that creates the entry and also becomes part
        // of its name. A kind that is not known there is treated as the large file.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
        QTest::newRow("link to an endless device")
            << QStringLiteral("zero") << QStringLiteral("not a regular file");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("not a regular file");
        QTest::newRow("larger than a table file may be")
            << QStringLiteral("large") << QStringLiteral("larger than the 256 MB a table file may have");
    }

    void specialFiles() {
#ifdef Q_OS_WIN
        QSKIP("FIFOs and device links are POSIX things");
#else
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const std::filesystem::path file = path(QStringLiteral("special-") + kind).toStdString();
        // mkfifo and create_symlink fail if the name is taken, so the leftovers of an earlier run
        // go first. For a link this removes the link and not what it points to.
        std::filesystem::remove_all(file);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // The check has to look at the target of the link. A link to an ordinary table file is
            // another matter than one to a device.
            std::filesystem::create_symlink("/dev/zero", file);
        } else if (kind == QLatin1String("folder")) {
            std::filesystem::create_directory(file);
        } else {
            // Sparse: no disk space is taken.
            const auto table = fixtures::tableFromCsv("A:int32\n1\n");
            // Starts as a table that loads, so that its first bytes give no reason to refuse it.
            // What remains is the size, one byte over the limit.
            writeTableFile(file, *table);
            std::filesystem::resize_file(file, kMaxTableFileSize + 1);
        }
        Table table;
        try {
            LoadTable(table, file);
            QFAIL("the file loaded");
        } catch (const TableFileError& e) {
            QVERIFY2(q(e.reason()).contains(reason), e.what());
        }
        // The refusal must leave the table as closed as it was.
        QVERIFY(!table.isOpen());
        std::filesystem::remove_all(file);
#endif
    }

    // Shows that the packets built here are what the reader expects. Without it, the refusals
    // above could come from a mistake in Packet and not from the fault each row means to test.
    void handWrittenPacketLoads() {
        const TableData data = readTablePacket(asBytes(oneInt32().withChecksum()), "hand");
        QCOMPARE(data.rowCount, 1u);
        // A constant column has no stored offset, so the 7 comes from the base and must still
        // appear as an ordinary row value.
        QCOMPARE(data.columns[0].ints[0], 7);
    }

    // Packets that look odd but hold nothing wrong.
    void oddPacketsLoad_data() {
        // The expected text shows a blank as nothing between the separators. In the first row
        // below, bit 0 of the bitmap marks row 1 as blank, so its index 200 is ignored, and row 2
        // takes text 0.
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("csv");
        // A blank row's index is a placeholder: it is not looked up.
        QTest::newRow("blank row with an index beyond the dictionary")
            << Packet()
                   .header(1, 2)
                   .field(Text, "T", 5)
                   .column(Packet().u8(1).u8(1).u32(1).u32(1).u32(0).u32(1).bytes("a").u8(200).u8(0))
                   .withChecksum()
            << QStringLiteral("T:text(5)\n\na\n");
        // 0xFE leaves bit 0 clear, so the only row has a value. The seven bits above it belong to
        // no row and must not count as blanks in a required field.
        QTest::newRow("blank marks past the last row of a required field")
            << Packet()
                   .header(1, 1)
                   .field(Int32, "A", 0, true)
                   .column(Packet().u8(1).u8(0xFE).ints(0, 7))
                   .withChecksum()
            << QStringLiteral("A:int32!\n7\n");
    }

    void oddPacketsLoad() {
        QFETCH(QByteArray, packet);
        QFETCH(QString, csv);
        const TableData data = readTablePacket(asBytes(packet), "odd");
        QCOMPARE(q(writeCsvTable(data)), csv);
    }

    // Loading checks every column but decodes none; each is decoded when first read, alone.
    void columnsDecodeOnFirstRead() {
        const auto table = fixtures::tableFromCsv(kAllTypes);
        // isDecoded only asks. Going through the index operator here would decode the column and
        // spoil what follows.
        for (std::size_t i = 0; i < table->columns.size(); ++i)
            QVERIFY(!table->columns.isDecoded(i));
        // The index operator is the first read of the column and triggers its decoding. The value
        // is the int32 of the second row.
        QCOMPARE(table->columns[1].ints[1], 2147483647);
        QVERIFY(table->columns.isDecoded(1));
        QVERIFY(!table->columns.isDecoded(0));
        QVERIFY(!table->columns.isDecoded(3));
        // Row index 4 is the fifth row, whose text has a comma inside its quotes.
        QCOMPARE(table->columns[3].text(4), std::string_view("a,b"));
        QVERIFY(table->columns.isDecoded(3));
        // Built in memory, every column is there at once.
        const TableData built = readCsvTable(kAllTypes, "built");
        for (std::size_t i = 0; i < built.columns.size(); ++i)
            QVERIFY(built.columns.isDecoded(i));
    }

    // A table takes its rows without decoding them, also with a sort order and a filter set:
    // only what the view needs is decoded when the view is first used.
    void tableDecodesWhatTheViewNeeds() {
        // The three fields have one role each: A is filtered, B is sorted and C is neither.
        const auto data = fixtures::tableFromCsv("A:int32,B:text(5),C:int32\n3,c,1\n1,a,2\n2,b,3\n");
        Table table;
        // Order and filter are set before the rows arrive, so loadFromData has every reason to
        // build the view at once. It must put that off.
        table.setSortFields("B");
        table.setFilter("A >= 2");
        table.setFiltered(true);
        table.loadFromData(data);
        for (std::size_t i = 0; i < 3; ++i)
            QVERIFY(!data->columns.isDecoded(i));
        // count() is the first question that needs the view. A >= 2 drops the row with 1, and two
        // rows stay.
        QCOMPARE(table.count(), 2);
        QVERIFY(data->columns.isDecoded(0));
        QVERIFY(data->columns.isDecoded(1));
        // C has no part in the view, so it must still be undecoded now. This has to be asked
        // before the next line reads C.
        QVERIFY(!data->columns.isDecoded(2));
        // In the order of B the rows are b and c, so C gives 3 and then 1.
        QCOMPARE(fixtures::column(table, "C"), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
    }

    // A filter that no row can pass, as the bounds of the values checked at load show (an equality
    // with a code below every code, as the empty search has), leaves the view empty without decoding
    // a column; every filter finds what it finds over the same rows built in memory.
    void filterThatNoRowCanPass_data() {
        // decodes says whether counting the view may touch a column. It is false when the bounds
        // kept from the load are enough to answer.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("equality below the values") << QStringLiteral("Code = -1") << false;
        QTest::newRow("equality above the values") << QStringLiteral("Code = 100") << false;
        // In a conjunction one impossible part is enough, although Market = 2 has rows.
        QTest::newRow("conjunction with such a part") << QStringLiteral("Market = 2 AND Code = -1") << false;
        // In a disjunction every part must be impossible: -5 lies below the values and 100 above
        // them.
        QTest::newRow("set outside the values") << QStringLiteral("Code = -5 OR Code = 100") << false;
        // Flag is true in each row, so its lowest and highest value are both 1 and a 0 is outside.
        QTest::newRow("column of one value") << QStringLiteral("Flag = 0") << false;
        QTest::newRow("date outside") << QStringLiteral("Day = '1990-01-01'") << false;
        QTest::newRow("equality within") << QStringLiteral("Code = 7") << true;
        // The bounds belong to the range. A comparison that is off by one would lose the row with
        // 5 here, or the one with 9 in the next case.
        QTest::newRow("equality with the lowest value") << QStringLiteral("Code = 5") << true;
        QTest::newRow("equality with the highest value") << QStringLiteral("Code = 9") << true;
        QTest::newRow("set with a member within") << QStringLiteral("Code = -5 OR Code = 9") << true;
        // Market = 7 cannot match, but Code = 9 can, so the view has to be worked out.
        QTest::newRow("disjunction with a possible part") << QStringLiteral("Market = 7 OR Code = 9") << true;
        QTest::newRow("inequality") << QStringLiteral("Code <> -1") << true;
        // No row passes this filter either. It still decodes, because the shortcut is for
        // equalities and leaves order comparisons to the ordinary way.
        QTest::newRow("order comparison") << QStringLiteral("Code < -1") << true;
        QTest::newRow("the one value") << QStringLiteral("Flag = 1") << true;
    }
    void filterThatNoRowCanPass() {
        QFETCH(QString, filter);
        QFETCH(bool, decodes);
        // The last row has a blank Code and a blank Day, so the bounds are tested on columns that
        // also hold blanks.
        constexpr std::string_view csv = "Code:int32,Market:int16,Flag:bool,Day:datetime,Name:text(5)\n"
                                         "5,0,true,2020-02-01,a\n"
                                         "7,2,true,2021-04-03,b\n"
                                         "9,2,true,2022-06-05,c\n"
                                         ",4,true,,d\n";
        const auto packed = fixtures::tableFromCsv(csv);
        // The same rows without a packet behind them. Their columns are there from the start, so
        // this table shows what the filter really finds.
        const auto built = std::make_shared<const TableData>(readCsvTable(csv, "built"));
        Table fromPacket;
        Table fromMemory;
        for (Table* table : {&fromPacket, &fromMemory}) {
            table->setFilter(filter.toStdString());
            table->setFiltered(true);
        }
        fromPacket.loadFromData(packed);
        fromMemory.loadFromData(built);
        // Builds the view, and with it whatever decoding the filter needs.
        const int count = fromPacket.count();
        QCOMPARE(count, fromMemory.count());
        bool decoded = false;
        // Covers the four columns that the filters name. Name is left out, and it is read only
        // after this loop, in the comparison of the rows.
        for (std::size_t i = 0; i < 4; ++i)
            decoded = decoded || packed->columns.isDecoded(i);
        QCOMPARE(decoded, decodes);
        QCOMPARE(fixtures::column(fromPacket, "Name"), fixtures::column(fromMemory, "Name"));
    }

    // The rows keep their own bytes: what the caller passed may go, and a table file may be
    // replaced by a rename or removed, while the rows still decode what was loaded.
    void rowsOutliveTheirBytes() {
        const QByteArray csvA("N:int32,T:text(9)\n1,old\n2,older\n");
        const QByteArray csvB("N:int32,T:text(9)\n7,new\n");
        std::vector<std::byte> packet = writeTablePacket(*fixtures::tableFromCsv(csvA.toStdString()));
        const TableData copied = readTablePacket(packet, "copied");
        // Overwrites the caller's bytes before any column has been decoded. Rows that still
        // pointed at them would now fail or give other values.
        std::fill(packet.begin(), packet.end(), std::byte(0xAA));
        QCOMPARE(q(writeCsvTable(copied)), QString::fromUtf8(csvA));

        const std::filesystem::path file = path(QStringLiteral("replaced")).toStdString();
        const std::filesystem::path next = path(QStringLiteral("replaced.new")).toStdString();
        writeTableFile(file, *fixtures::tableFromCsv(csvA.toStdString()));
        // Two separate loads, because a column that has been decoded needs its bytes no longer.
        // The first is decoded after the rename and the second after the removal, so each of them
        // is still untouched when its turn comes.
        const auto first = readTableFile(file);
        const auto second = readTableFile(file);
        writeTableFile(next, *fixtures::tableFromCsv(csvB.toStdString()));
        // The new file takes over the name while both loads still depend on the old content.
        // Writing into the old file in place would be a different case, which this test does not
        // cover.
        std::filesystem::rename(next, file);
        QCOMPARE(q(writeCsvTable(*first)), QString::fromUtf8(csvA));
        QCOMPARE(q(writeCsvTable(*readTableFile(file))), QString::fromUtf8(csvB));
        std::filesystem::remove(file);
        QCOMPARE(q(writeCsvTable(*second)), QString::fromUtf8(csvA));
    }

    // Threads that read a column for the first time at once share one decoding.
    void concurrentFirstReads() {
        QByteArray csv("N:int32,T:text(12)\n");
        // 20000 rows keep a decoding busy long enough for the threads to overlap. The text repeats
        // with 977 different values.
        for (int i = 0; i < 20000; ++i)
            csv += QByteArray::number(i * 7) + ",t" + QByteArray::number(i % 977) + "\n";
        // A column is decoded for the first time only once, so each round needs fresh data to give
        // the threads another chance to collide.
        for (int round = 0; round < 20; ++round) {
            const auto data = fixtures::tableFromCsv(csv.toStdString());
            constexpr int kThreads = 6;
            // Thread t writes to 2t and 2t + 1 here and to its own element of sums. No two threads
            // share an element, so no lock is needed.
            std::vector<const Column*> seen(kThreads * 2, nullptr);
            std::vector<std::int64_t> sums(kThreads, 0);
            std::atomic<int> ready{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back([&, t] {
                    ready.fetch_add(1);
                    // Holds each thread back until all six have arrived, so that their first reads
                    // fall together. Without the wait the first thread could be finished before
                    // the last one starts.
                    while (ready.load() < kThreads) {
                    }
                    const Column& n = data->columns[0];
                    const Column& text = data->columns[1];
                    // Keeps the address of the column, to show afterwards that all threads got the
                    // same object and not equal copies.
                    seen[std::size_t(t) * 2] = &n;
                    seen[std::size_t(t) * 2 + 1] = &text;
                    for (std::uint32_t r = 0; r < data->rowCount; ++r)
                        sums[std::size_t(t)] += n.ints[r] + std::int64_t(text.text(r).size());
                });
            }
            // The threads write into local variables of this round, so they must all have ended
            // before the results are read and the variables go away.
            for (std::thread& thread : threads)
                thread.join();
            std::int64_t expected = 0;
            // The same sum without the table: the number, the digits of i % 977 and one more for
            // the leading "t". For i = 980 that is 6860 + 1 + 1.
            for (int i = 0; i < 20000; ++i)
                expected += i * 7 + QByteArray::number(i % 977).size() + 1;
            for (int t = 0; t < kThreads; ++t) {
                QCOMPARE(seen[std::size_t(t) * 2], seen[0]);
                QCOMPARE(seen[std::size_t(t) * 2 + 1], seen[1]);
                QCOMPARE(sums[std::size_t(t)], expected);
            }
        }
    }

    // Should the kept bytes change after the load, decoding finds it and fails, every time it is
    // tried, instead of handing out what the bytes now say.
    void changedBytesFailWhenDecoded() {
        // Stands in for bytes that change under the table. packet() gives a view of the array and
        // not a copy, so a later write to bytes is seen by the rows.
        struct Changeable : PacketBytes {
            QByteArray bytes;
            std::span<const std::byte> packet() const override { return asBytes(bytes); }
        };
        // The test keeps its own pointer next to the one it gives to the reader, and through it
        // the bytes are changed later.
        auto changeable = std::make_shared<Changeable>();
        changeable->bytes = Packet()
                                .header(2, 2)
                                .field(Int32, "A")
                                .field(Bool, "B")
                                .column(Packet().u8(0).ints(1, 10, {0, 5}))
                                .column(Packet().u8(0).ints(1, 0, {0, 1}))
                                .withChecksum();
        const TableData data = readTablePacket(changeable, "changed");
        // Decodes column A while the bytes are still intact: 10 + 5 = 15. Column B stays
        // undecoded.
        QCOMPARE(data.columns[0].ints[1], 15);
        // The last offset of the bool column becomes 2.
        changeable->bytes[changeable->bytes.size() - 5] = 2;
        // The second attempt shows that the first one left nothing half done, neither a decoded
        // column nor a different error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                (void)data.columns[1];
                QFAIL("the changed column decoded");
            } catch (const TableFileError& e) {
                QCOMPARE(q(e.what()),
                         QStringLiteral("changed: field 'B': values outside the range of the field"));
            }
            // A decoding that failed must not count as done, or the next read would hand out a
            // column without valid values.
            QVERIFY(!data.columns.isDecoded(1));
        }
        // Column A was decoded before the change and keeps its values. A fault in one column does
        // not take the others with it.
        QCOMPARE(data.columns[0].ints[0], 10);
    }

    // A failed load leaves an open table with its rows, filter and order; a good one replaces them.
    void failedLoadKeepsTheTable() {
        const QString good = path(QStringLiteral("good"));
        const QString other = path(QStringLiteral("other"));
        const QString bad = path(QStringLiteral("bad"));
        writeTableFile(good.toStdString(), *fixtures::tableFromCsv("A:int32,B:text(5)\n3,c\n1,a\n2,b\n"));
        writeTableFile(other.toStdString(), *fixtures::tableFromCsv("A:int32,B:text(5)\n9,z\n"));
        QByteArray broken = fileBytes(good);
        // The last byte belongs to the checksum. Flipping bits there leaves the rows intact and
        // makes the load fail at the comparison.
        broken[broken.size() - 1] = char(broken[broken.size() - 1] ^ 0x55);
        writeBytes(bad, broken);

        Table table;
        table.setSortFields("B");
        table.setFilter("A >= 2");
        table.setFiltered(true);
        LoadTable(table, good.toStdString());
        // A >= 2 removes the row 1,a, and the order by B turns c, b into b, c. The view is built
        // here, before the failed load that must not disturb it.
        QCOMPARE(fixtures::column(table, "B"), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY_THROWS_EXCEPTION(TableFileError, LoadTable(table, bad.toStdString()));
        QVERIFY(table.isOpen());
        // The name must not change to that of the bad file, since the rows still come from the
        // good one.
        QCOMPARE(q(table.fileName()), good);
        QCOMPARE(fixtures::column(table, "B"), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
        // Filter and order belong to the table and outlast a change of rows: 9,z is shown because
        // it also passes A >= 2.
        LoadTable(table, other.toStdString());
        QCOMPARE(fixtures::column(table, "B"), QStringList({QStringLiteral("z")}));
        QCOMPARE(q(table.fileName()), other);
    }

    // Another writer's dictionary, neither ordered nor distinct: sorting and filters still hold.
    void unorderedDictionary() {
        // Row n has text n of the dictionary b, a, B, a. The texts are out of order and "a" has
        // two entries, so neither the order nor the equality of two indices says anything about
        // the texts.
        const QByteArray packet = Packet()
                                      .header(2, 4)
                                      .field(Int32, "Row")
                                      .field(Text, "T", 5)
                                      .column(Packet().u8(0).ints(1, 0, {0, 1, 2, 3}))
                                      .column(Packet()
                                                  .u8(0)
                                                  .u32(4)
                                                  .u32(4)
                                                  .u32(0)
                                                  .u32(1)
                                                  .u32(2)
                                                  .u32(3)
                                                  .u32(4)
                                                  .bytes("baBa")
                                                  .u8(0)
                                                  .u8(1)
                                                  .u8(2)
                                                  .u8(3))
                                      .withChecksum();
        Table table;
        table.loadFromBytes(asBytes(packet), "unordered");
        table.setSortFields("T");
        // Both rows with "a" come first, then b and B in the order of their rows. Sorting by
        // dictionary index would give 0, 1, 2, 3, and sorting by byte value would put "B" of row 2
        // in front.
        QCOMPARE(fixtures::column(table, "Row"), QStringList({QStringLiteral("1"), QStringLiteral("3"),
                                                              QStringLiteral("0"), QStringLiteral("2")}));
        // Must find both entries with this text. A filter that looks up one index and compares the
        // rows with it would miss row 1 or row 3.
        table.setFilter("T = 'a'");
        table.setFiltered(true);
        QCOMPARE(fixtures::column(table, "Row"), QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    }

    void writeFailureIsReported() {
        const auto table = fixtures::tableFromCsv("A:int32\n1\n");
        try {
            // The folders do not exist and the writer does not make them, so it fails when it
            // creates the file.
            writeTableFile(QString(m_dir.path() + QStringLiteral("/no/such/folder/file")).toStdString(),
                           *table);
            QFAIL("the write succeeded");
        } catch (const TableFileError& e) {
            QVERIFY2(q(e.reason()).startsWith(QStringLiteral("cannot create")), e.what());
        }
    }
};

// Makes a main function with a core application only, so the tests run without a display. The
// class is declared in a source file, which is why the moc output is included below it.
QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_tablefile.moc"
