// kavrin-catalog sheet CATALOGUE_DIR CODE [--language N] [--png OUT.png]: the technical sheet of one
// part as tab-separated lines, and optionally the real sheet window rendered to an image.
#include "kavrin/assets/assets.h"
#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/cataloguetables.h"
#include "kavrin/search/crossref.h"
#include "kavrin/search/crossreferencedisplay.h"
#include "kavrin/search/gui/fmconscdfr.h"
#include "kavrin/search/productsheet.h"
#include "tools/command.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using namespace kavrin::tool;
namespace search = kavrin::search;
namespace data = kavrin::data;

const char kUsage[] = "sheet CATALOGUE_DIR CODE [--language N] [--png OUT.png]";

// Printed exactly as it stands, line breaks and spacing included. The order of the output lines
// described here has to match the order in which runSheet adds them.
const char kHelp[] = R"(usage: kavrin-catalog sheet CATALOGUE_DIR CODE [--language N] [--png OUT.png]

Shows the technical sheet of one part from the technical table of CATALOGUE_DIR, as the search
screen's double click opens it. CODE is the product code as stored (for example 900123). Prints
tab-separated lines, in this order:

  code    display code
  type    type line
  track   track line            (only when the sheet shows it)
  hub     hub line
  row     letter, description, value   (one per shown measure row, top to bottom)
  drawing N                     (1 to 26 a part drawing, 0 the sheet's own drawing)

  --language N    language number of the texts (default 2, Portuguese)
  --png OUT.png   also renders the sheet window (offscreen) to a PNG image

Measures are written with the decimal separator of the user's locale.
Exit status: 0 done, 1 no row for the code or the table cannot be read (a one-line message),
2 bad usage.
)";

int usage(const QString& message) {
    return usageError(message, kUsage);
}

// The screens' font: the bundled family stands in when the system lacks it.
void prepareFonts() {
    kavrin::assets::initialize();
    const QString family = QStringLiteral("Trebuchet MS");
    // The substitution is entered only when the system has no family of that name in any letter
    // case, so an installed font keeps precedence.
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        QFont::insertSubstitution(family, QStringLiteral("Open Sans"));
}

// Builds the sheet window, fills it and saves a picture of it. Returns false when the grabbed
// image is null or the file cannot be saved. It creates widgets, so it needs the QApplication that
// makeApplication chooses when --png is given.
bool renderSheet(const search::ProductSheet& sheet, const std::filesystem::path& folder, int language,
                 const QString& path) {
    // Comes before the window is built, so that the font substitution is already in place when its
    // widgets look up their fonts.
    prepareFonts();
    search::TFmConsCdFr window(language);
    window.Fill(sheet);
    // The window shows the part's numbers in other catalogues; they need every table of the folder,
    // and a folder without them shows the sheet with empty lists, as the catalogue does.
    try {
        // These tables serve only the cross references, as the sheet itself is already filled. An
        // exception from loading or looking them up ends just this block, and the window is still
        // rendered.
        data::CatalogueTables tables;
        data::LoadTables(tables, folder);
        window.FillCrossReferences(search::SheetCrossReferenceLines(
            search::SharedCrossReference(tables)->NumbersOfPart(sheet.productCode.toInt())));
    } catch (const std::exception&) {
    }
    window.show();
    const QImage image = window.grab().toImage();
    window.close();
    // The format is named, so the image is a PNG whatever the extension of the path.
    return !image.isNull() && image.save(path, "PNG");
}

// Checks the arguments from the outside in (help, options, positional words, code, language, image
// name) before the table is touched, so bad usage is reported without reading the catalogue. After
// the lookup it renders the image if asked for and then prints the lines.
int runSheet(const QStringList& arguments) {
    // Looked for anywhere and before parsing, so help is printed even when the other arguments are
    // missing or wrong.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return Success;
    }
    ParsedArguments parsed;
    // The lambda names the options that take a value, which lets the parser keep such a value
    // apart from the folder and the code.
    if (const auto fault = parseArguments(
            arguments,
            [](const QString& option) {
                return option == QLatin1String("--language") || option == QLatin1String("--png");
            },
            parsed))
        return usage(*fault);
    const QStringList& positional = parsed.positional;
    // With one word the folder is taken as given and the code as missing. From here on
    // positional[0] and positional[1] exist.
    if (positional.size() < 2)
        return usage(positional.isEmpty() ? QStringLiteral("the catalogue folder and the code are missing")
                                          : QStringLiteral("the code is missing"));
    if (positional.size() > 2)
        return usage(
            QStringLiteral("one catalogue folder and one code only, not also '%1'").arg(positional[2]));
    const QString folder = positional[0];
    if (folder.isEmpty())
        return usage(QStringLiteral("the catalogue folder name is empty"));
    // A number too large for the code field is a code without a row, not a usage fault.
    const QString& codeArgument = positional[1];
    // Compares with the plain digits 0 to 9, because QChar's own digit test also accepts digits of
    // other scripts. An empty code is refused as well, since all_of alone is true for an empty
    // range.
    const bool digitsOnly =
        !codeArgument.isEmpty() && std::all_of(codeArgument.begin(), codeArgument.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    // When productCodeText gives no text, the code is kept as typed, so the lookup and the "no
    // row" message still have something to work with. The result is used only once the digit check
    // below has passed.
    const QString code = search::productCodeText(codeArgument).value_or(codeArgument);
    if (!digitsOnly)
        return usage(QStringLiteral("the code must be a product code as stored, digits only (for example "
                                    "900123), not '%1'")
                         .arg(positional[1]));
    int language = 2;
    if (const auto fault = readLanguageOption(parsed, language))
        return usage(*fault);
    // Presence and value are asked for separately, so that an empty file name can be told from no
    // --png at all.
    const bool renders = parsed.has("--png");
    const QString png = parsed.value("--png");
    if (renders && png.isEmpty())
        return usage(QStringLiteral("the image file name is empty"));

    // Has to come before the lookup, because the row values come back from it as finished text and
    // are printed unchanged.
    useLocaleDecimalSeparator();
    const search::SheetLookupResult found = search::LookUpProductSheet(toPath(folder), code, language);
    // Each outcome other than Found returns from the switch, and the dereference of found.sheet
    // after it relies on that. A missing product code and a missing row share one message.
    switch (found.outcome) {
    case search::SheetLookup::Found:
        break;
    case search::SheetLookup::NoProductCode:
    case search::SheetLookup::NoRow:
        return fail(BadData,
                    QStringLiteral("no row for the product code %1 in the technical table (%2)")
                        .arg(code, QString::fromLatin1(data::tables::technical.fileName.data(),
                                                       qsizetype(data::tables::technical.fileName.size()))));
    case search::SheetLookup::TableNotLoaded:
        return fail(BadData, found.error);
    }
    const search::ProductSheet& sheet = *found.sheet;

    // The image comes first, so a failed rendering leaves the standard output empty instead of
    // printing a full sheet and then an error.
    if (renders && !renderSheet(sheet, toPath(folder), language, png))
        return fail(BadData, QStringLiteral("cannot write the image '%1'").arg(png));

    // The lines are collected here and written in a single call at the end, so there is one place
    // where a failed write is noticed and turned into an exit status.
    QString out;
    // Joins the cells with tabs and ends the line: the cells "drawing" and "3" become one line
    // with a single tab between them.
    const auto line = [&out](std::initializer_list<QString> cells) {
        out += QStringList(cells).join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    };
    line({QStringLiteral("code"), sheet.displayCode});
    line({QStringLiteral("type"), sheet.typeLine});
    if (sheet.trackLineVisible)
        line({QStringLiteral("track"), sheet.trackLine});
    line({QStringLiteral("hub"), sheet.hubLine});
    for (const search::SheetMeasureRow& row : sheet.rows) {
        // Hidden rows are left out altogether, not printed with empty cells, so the number of row
        // lines varies from part to part.
        if (row.visible)
            line({QStringLiteral("row"), row.letter, row.description, row.value});
    }
    line({QStringLiteral("drawing"), QString::number(sheet.drawing)});
    if (!writeStandardOutput(out.toStdString()))
        return fail(BadData, QStringLiteral("cannot write to the standard output"));
    return Success;
}

// Widgets only for --png: the text lines need no display.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    // Starts at 2 because argv[0] is the program and argv[1] the command. Both spellings count,
    // "--png OUT.png" and "--png=OUT.png". The raw arguments are scanned because the application
    // object is chosen apart from runSheet, which parses them properly. argc is passed on by
    // reference, as Qt keeps using it for the application's lifetime.
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--png" || argument.startsWith("--png="))
            return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Passes makeApplication along with the handler, so that this command decides for itself which
// kind of application object it gets.
const Registration registration{{"sheet", kUsage, runSheet, false, makeApplication}};

} // namespace
