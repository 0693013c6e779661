// kavrin-catalog build, dump and query, run as the built program: the CSV sources round-trip
// through table files, the archive holds one deflated entry per table file, queries read values
// as the tables do in the environment's locale, and failures give one line and their exit status.
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tablefile.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace kavrin::data;

namespace {

using kavrin::testsupport::ToolRun;

// The length is passed along with the pointer, so the file name needs no terminating null.
QString name(const TableDef& def) {
    return QString::fromUtf8(def.fileName.data(), qsizetype(def.fileName.size()));
}

// Sample rows for a table, written in the canonical CSV form the tool writes back.
std::string sampleCsv(const TableDef& def, int rows) {
    std::string csv;
    const std::vector<FieldInfo> fields = schemaFields(def);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        csv += i ? "," : "";
        // A header cell reads Name:type with '!' after a required field, for example
        // "DescMercado:text(50)".
        csv += fields[i].name + ":" + typeName(fields[i].type, fields[i].width) +
               (fields[i].required ? "!" : "");
    }
    csv += "\n";
    for (int r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            csv += i ? "," : "";
            const FieldInfo& f = fields[i];
            // Blanks run diagonally through the table: row 0 has one in column 4, row 1 in column
            // 3, row 4 in column 0. Required fields are left out of this, since the reader refuses
            // a blank there. The separator is already written, so a skipped cell still counts as a
            // cell.
            const bool blank = !f.required && (r + int(i)) % 5 == 4;
            if (blank)
                continue;
            switch (f.type) {
            case FieldType::Int16:
                // Starts at -3 to cover a negative value; row 11, the last one in use, gives 74,
                // well inside the int16 range.
                csv += std::to_string(r * 7 - 3);
                break;
            case FieldType::Int32:
                // The column number is added so that fields of one row differ and a mix-up of
                // columns shows. Row 2 of column 18 is 900000 + 26 + 18 = 900044. The outputs in
                // query_data rest on this formula.
                csv += std::to_string(900000 + r * 13 + int(i));
                break;
            case FieldType::Float:
                // Gives 0, 1.25, 2, 3.25 and so on. Quarters are exact in binary, so the text
                // comes back unchanged after passing through a float.
                csv += std::to_string(r) + (r % 2 ? ".25" : "");
                break;
            case FieldType::Bool:
                csv += r % 2 ? "true" : "false";
                break;
            case FieldType::DateTime:
                // Every third row from row 0 has a time of day, the others a date alone. r % 9 + 1
                // stays between 1 and 9, so the day keeps two digits behind the fixed 0; row 1
                // gives 2009-03-02.
                csv += r % 3 ? "2009-03-0" + std::to_string(r % 9 + 1) : "2010-12-31 23:59:58";
                break;
            case FieldType::Text:
                // Rows 1, 5 and 9 need every kind of quoting: a comma, doubled quotes and a letter
                // outside ASCII. The value is 13 characters long, so a narrower text field could
                // not take it. Rows 2, 6 and 10 hold a quoted empty text, which must not turn into
                // a blank.
                csv +=
                    r % 4 == 1 ? "\"Citroën, \"\"C3\"\"\"" : (r % 4 == 2 ? "\"\"" : "T" + std::to_string(r));
                break;
            case FieldType::Memo:
                // The line break sits inside the quotes, so one row of the table covers more than
                // one line of the file.
                csv += "\"line one\nline two\"";
                break;
            }
        }
        csv += "\n";
    }
    return csv;
}

} // namespace

// The tests build on each other and run in the order they are declared. initTestCase writes the
// sources, buildAndDumpRoundTrip makes the table files and the archive from them, and archive(),
// query() and several rows of failures() read those results. A new test that needs the tables has
// to stand after the build, and one that changes them would disturb the tests behind it.
class TestCatalogTool : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One CSV file for each table of the schema, named as the table file with ".csv" added.
    QString m_sources;
    // Filled by the build in buildAndDumpRoundTrip; until then the folder does not exist.
    QString m_tables;
    QString m_archive;

    // Runs the tool with the caller's environment but without its locale variables, so the decimal
    // sign in the output depends on the test and not on the machine. The rest of the environment
    // is passed on unchanged.
    ToolRun run(const QStringList& arguments, const QString& locale = QStringLiteral("C")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable :
             {QStringLiteral("LC_ALL"), QStringLiteral("LC_NUMERIC"), QStringLiteral("LANG")})
            environment.remove(variable);
        // "LC_ALL=x LANG=y" sets both; a bare name is LANG.
        for (const QString& part : locale.split(QLatin1Char(' '))) {
            // "LC_NUMERIC=C LANG=pt_BR.UTF-8" thus sets two variables, while "pt_BR.UTF-8" has no
            // equals sign and becomes LANG.
            const qsizetype equals = part.indexOf(QLatin1Char('='));
            if (equals < 0)
                environment.insert(QStringLiteral("LANG"), part);
            else
                environment.insert(part.left(equals), part.mid(equals + 1));
        }
        return kavrin::testsupport::runCatalogTool(arguments, environment);
    }

    // QVERIFY returns from the function it stands in, so it needs a void function. A failed open
    // marks the test as failed but leaves only write(); the caller goes on.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so a caller that must tell the two apart has to
    // check the size.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Qt Test calls this once before the other tests and their data functions, so the paths are
    // set by the time failures_data builds its arguments from them.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_sources = m_dir.filePath(QStringLiteral("src"));
        m_tables = m_dir.filePath(QStringLiteral("out"));
        m_archive = m_dir.filePath(QStringLiteral("catalogue.zip"));
        QVERIFY(QDir().mkpath(m_sources));
        for (const TableDef* def : allTables()) {
            // One table stays without rows, so that a source with nothing but a header goes
            // through build, dump and archive too. The 12 rows of the others are what the counts
            // in the query tests expect.
            const int rows = def == &tables::competitors ? 0 : 12;
            write(m_sources + QLatin1Char('/') + name(*def) + QStringLiteral(".csv"),
                  QByteArray::fromStdString(sampleCsv(*def, rows)));
        }
    }

    // build, then dump of every table file gives its source back, byte for byte.
    void buildAndDumpRoundTrip() {
        const ToolRun built =
            run({QStringLiteral("build"), m_sources, m_tables, QStringLiteral("--zip"), m_archive});
        QVERIFY2(built.exitCode == 0, built.err.constData());
        for (const TableDef* def : allTables()) {
            const QString table = m_tables + QLatin1Char('/') + name(*def);
            const QByteArray bytes = read(table);
            // Guards the four byte accesses below, and catches a missing file, which reads as
            // empty.
            QVERIFY(bytes.size() > 4);
            // The tag is put together from its lowest byte up, so the check fixes the order in the
            // file as little-endian whatever the machine. The cast to quint8 keeps a byte of 0x80
            // or more from being extended with its sign.
            QCOMPARE(quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8 |
                         quint32(quint8(bytes[2])) << 16 | quint32(quint8(bytes[3])) << 24,
                     dataTag());
            const ToolRun dumped = run({QStringLiteral("dump"), table});
            QCOMPARE(dumped.exitCode, 0);
            // Comparing bytes works because sampleCsv already writes the canonical form: shortest
            // numbers, quotes only where needed and plain line feeds.
            QCOMPARE(dumped.out, read(m_sources + QLatin1Char('/') + name(*def) + QStringLiteral(".csv")));
        }
    }

    // The archive: a standard ZIP, one deflated entry per table file named as the file, no folders.
    void archive() {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(m_archive).constData(), ZIP_RDONLY, &error);
        QVERIFY(archive);
        QCOMPARE(zip_get_num_entries(archive, 0), zip_int64_t(allTables().size()));
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t stat;
            QCOMPARE(zip_stat_index(archive, zip_uint64_t(i), 0, &stat), 0);
            const QString entry = QString::fromUtf8(stat.name);
            QVERIFY(!entry.contains(QLatin1Char('/')));
            // The entry name alone must lead back to a table of the schema.
            QVERIFY(findTable(entry.toStdString()));
            QCOMPARE(stat.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
            // stat.size is the size after decompression, which is also what zip_fread delivers, so
            // the buffer takes the whole entry in one read.
            QByteArray content(qsizetype(stat.size), '\0');
            zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            QVERIFY(file);
            QCOMPARE(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size));
            zip_fclose(file);
            QCOMPARE(content, read(m_tables + QLatin1Char('/') + entry));
        }
        zip_close(archive);
    }

    // The expected outputs follow from the 12 sample rows: in row r CodKavrin is 900000 + 13r, and
    // TH is r, with .25 added in odd rows. Changing sampleCsv or the number of rows means working
    // these out again.
    void query_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("count") << QStringList({QStringLiteral("--count")}) << QStringLiteral("C")
                               << QByteArray("12\n");
        // TH from 3.25 up leaves rows 3 and later, and CodKavrin up to 900100 ends at row 7 with
        // 900091. Row 4 drops out because of its blank, which leaves 3, 5, 6 and 7. The quoted
        // constant has a decimal comma even though the locale is C.
        QTest::newRow("filtered count")
            << QStringList({QStringLiteral("--filter"),
                            QStringLiteral("TH >= '3,25' AND CodKavrin <= 900100"),
                            QStringLiteral("--count")})
            << QStringLiteral("C") << QByteArray("4\n");
        // Covers the --filter=text form, a second sort key, field names in other capitals and a
        // space in the field list; the header still shows the names as the schema spells them. The
        // last cell of the second row is empty because (1 + 18) % 5 is 4, a blank in the sample.
        QTest::newRow("fields, sort, full stop")
            << QStringList({QStringLiteral("--filter=TH <= 3.25"), QStringLiteral("--sort"),
                            QStringLiteral("TH;codkavrin"), QStringLiteral("--fields"),
                            QStringLiteral("codkavrin, TH,Desenvolvida")})
            << QStringLiteral("C")
            << QByteArray("CodKavrin,TH,Desenvolvida\n900000,0,900018\n900013,1.25,\n900026,2,900044\n900039,"
                          "3.25,900057\n");
        // The locale changes the output, not the filter, which still takes 3.25 with a full stop.
        // A value with a decimal comma has to be quoted, since the comma also separates the cells;
        // whole numbers stay bare.
        QTest::newRow("comma in a Brazilian locale")
            << QStringList({QStringLiteral("--filter"), QStringLiteral("TH <= 3.25"),
                            QStringLiteral("--sort"), QStringLiteral("TH"), QStringLiteral("--fields"),
                            QStringLiteral("CodKavrin,TH")})
            << QStringLiteral("pt_BR.UTF-8")
            << QByteArray("CodKavrin,TH\n900000,0\n900013,\"1,25\"\n900026,2\n900039,\"3,25\"\n");
        // LANG alone would give a full stop, so the comma shows that LC_ALL was followed.
        QTest::newRow("LC_ALL over LANG")
            << QStringList({QStringLiteral("--filter"), QStringLiteral("TH = 1.25"),
                            QStringLiteral("--fields"), QStringLiteral("TH")})
            << QStringLiteral("LC_ALL=de_DE.UTF-8 LANG=en_US.UTF-8") << QByteArray("TH\n\"1,25\"\n");
        // The other way round: LANG asks for a comma and LC_NUMERIC takes it back.
        QTest::newRow("LC_NUMERIC over LANG")
            << QStringList({QStringLiteral("--filter"), QStringLiteral("TH = 1.25"),
                            QStringLiteral("--fields"), QStringLiteral("TH")})
            << QStringLiteral("LC_NUMERIC=C LANG=pt_BR.UTF-8") << QByteArray("TH\n1.25\n");
        // A filter that matches nothing is no failure: the header is still written and the exit
        // status is 0.
        QTest::newRow("no rows") << QStringList({QStringLiteral("--filter"), QStringLiteral("CodKavrin = -1"),
                                                 QStringLiteral("--fields"), QStringLiteral("CodKavrin")})
                                 << QStringLiteral("C") << QByteArray("CodKavrin\n");
        // Without --fields every column comes out, in the order of the schema. query() knows this
        // row by the start of its tag.
        QTest::addRow("whole rows of a table")
            << QStringList({QStringLiteral("--filter"), QStringLiteral("CodMercado = 900000")})
            << QStringLiteral("C") << QByteArray("CodMercado,DescMercado\n900000,T0\n");
    }

    void query() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, locale);
        QFETCH(QByteArray, output);
        // The tag chooses the table: rows whose tag begins with "whole rows" go to the markets
        // table, the others to measures. Renaming that row would send its filter to the wrong
        // table.
        const bool markets =
            QString::fromLatin1(QTest::currentDataTag()).startsWith(QStringLiteral("whole rows"));
        const QString table =
            m_tables + QLatin1Char('/') + name(markets ? tables::markets : tables::measures);
        const ToolRun result = run(QStringList({QStringLiteral("query"), table}) + arguments, locale);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QCOMPARE(result.out, output);
    }

    // A folder and an archive named in several scripts: built, queried and named in messages whole.
    void pathsInAnyScript() {
        const QString folder = m_dir.filePath(QStringLiteral("Каталог-Ωμέγα-目录"));
        const QString archive = m_dir.filePath(QStringLiteral("каталог.zip"));
        const ToolRun built =
            run({QStringLiteral("build"), m_sources, folder, QStringLiteral("--zip"), archive});
        QVERIFY2(built.exitCode == 0, built.err.constData());
        // Passing both paths in one arg() call fills %2 and %3 in a single pass, so a percent sign
        // in the first path could not be taken for a place marker.
        QCOMPARE(QString::fromUtf8(built.out),
                 QStringLiteral("built %1 table files in %2 and the archive %3\n")
                     .arg(allTables().size())
                     .arg(folder, archive));
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        QVERIFY(zip);
        QCOMPARE(zip_get_num_entries(zip, 0), zip_int64_t(allTables().size()));
        zip_close(zip);

        const ToolRun counted =
            run({QStringLiteral("query"), folder + QLatin1Char('/') + name(tables::measures),
                 QStringLiteral("--count")});
        QVERIFY2(counted.exitCode == 0, counted.err.constData());
        QCOMPARE(counted.out, QByteArray("12\n"));

        const QString missing = folder + QStringLiteral("/нет");
        const ToolRun failed = run({QStringLiteral("query"), missing});
        // The file is missing but the command line is complete, so the status is 1 and not 2.
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(QString::fromUtf8(failed.err)
                     .startsWith(QStringLiteral("kavrin-catalog: ") + missing + QLatin1Char(':')),
                 failed.err.constData());
    }

    // Status 2 stands for a command line that is incomplete or has an unknown option, status 1 for
    // a well-formed command that fails in its work, including filters and field names that turn
    // out wrong.
    void failures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString measures = m_tables + QLatin1Char('/') + name(tables::measures);
        QTest::newRow("build: no folders")
            << QStringList({QStringLiteral("build")}) << 2 << QStringLiteral("give the source folder");
        QTest::newRow("build: unknown option")
            << QStringList({QStringLiteral("build"), m_sources, m_tables, QStringLiteral("--fast")}) << 2
            << QStringLiteral("unknown option '--fast'");
        QTest::newRow("build: --zip without a path")
            << QStringList({QStringLiteral("build"), m_sources, m_tables, QStringLiteral("--zip")}) << 2
            << QStringLiteral("--zip needs the archive path");
        QTest::newRow("build: no source folder")
            << QStringList({QStringLiteral("build"), m_dir.filePath(QStringLiteral("none")), m_tables}) << 1
            << QStringLiteral("not a folder");
        QTest::newRow("dump: no file")
            << QStringList({QStringLiteral("dump")}) << 2 << QStringLiteral("give one table file");
        QTest::newRow("dump: missing file")
            << QStringList({QStringLiteral("dump"), m_dir.filePath(QStringLiteral("none"))}) << 1
            << QStringLiteral("cannot open");
        QTest::newRow("query: no file")
            << QStringList({QStringLiteral("query")}) << 2 << QStringLiteral("the table file is missing");
        QTest::newRow("query: --filter without text")
            << QStringList({QStringLiteral("query"), measures, QStringLiteral("--filter")}) << 2
            << QStringLiteral("--filter needs a value");
        // The filter text is 5 characters long and positions count from 1, so 6 points just behind
        // its end, where the constant is expected.
        QTest::newRow("query: bad filter")
            << QStringList(
                   {QStringLiteral("query"), measures, QStringLiteral("--filter"), QStringLiteral("TH >=")})
            << 1 << QStringLiteral("filter error at position 6: expected a constant after '>='");
        QTest::newRow("query: unknown sort field")
            << QStringList(
                   {QStringLiteral("query"), measures, QStringLiteral("--sort"), QStringLiteral("Nope")})
            << 1 << QStringLiteral("unknown field 'Nope'");
        // The first field exists and the second does not. As failures() wants no output at all,
        // the names must be resolved before the header is written.
        QTest::newRow("query: unknown output field")
            << QStringList(
                   {QStringLiteral("query"), measures, QStringLiteral("--fields"), QStringLiteral("TH,Nope")})
            << 1 << QStringLiteral("unknown field 'Nope'");
    }

    void failures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const ToolRun result = run(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(result.out.isEmpty());
        const QString err = QString::fromUtf8(result.err);
        QVERIFY2(err.startsWith(QStringLiteral("kavrin-catalog: ")) && err.contains(message),
                 qPrintable(err));
        // A single line feed means the message is one whole line, with nothing following it.
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
    }

    // Sources that do not fit: nothing is written, and the message names the file and the fault.
    void badSources_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The file is named as the market table but has columns of another one, so the name
        // decides which schema applies.
        QTest::newRow("header of another table")
            << name(tables::markets) + QStringLiteral(".csv")
            << QByteArray("CodMontadora:int32,Montadora:text(50)\n")
            << QStringLiteral(
                   "header column is 'CodMontadora:int32' but the market table has 'CodMercado:int32'");
        QTest::newRow("bad value") << name(tables::markets) + QStringLiteral(".csv")
                                   << QByteArray("CodMercado:int32,DescMercado:text(50)\n1,Brasil\nx,USA\n")
                                   << QStringLiteral(
                                          "line 3, column 1: field 'CodMercado': 'x' is not an integer");
        // The name has the form of a table file name, 32 hexadecimal digits, but belongs to no
        // table in the schema.
        QTest::newRow("name of no table")
            << QStringLiteral("0123456789abcdef0123456789abcdef.csv") << QByteArray("A:int32\n")
            << QStringLiteral("the name is not that of a catalogue table file");
    }

    void badSources() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString sources = dir.filePath(QStringLiteral("src"));
        const QString output = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(sources));
        // A good source next to the bad one. Its table file must not appear either, which shows
        // that one bad source stops the whole build before anything is written.
        write(sources + QLatin1Char('/') + name(tables::vehicles) + QStringLiteral(".csv"),
              QByteArray::fromStdString(sampleCsv(tables::vehicles, 3)));
        write(sources + QLatin1Char('/') + file, content);
        // Uses folders of its own, so the table files that other tests read stay untouched.
        const ToolRun result = run({QStringLiteral("build"), sources, output});
        QCOMPARE(result.exitCode, 1);
        const QString err = QString::fromUtf8(result.err);
        QVERIFY2(err.contains(message), qPrintable(err));
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY(!QFile::exists(output + QLatin1Char('/') + name(tables::vehicles)));
    }
};

QTEST_GUILESS_MAIN(TestCatalogTool)
#include "tst_catalogtool.moc"
