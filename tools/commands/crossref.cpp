// kavrin-catalog crossref CATALOGUE_DIR [NUMBER ...] [--from FILE|-]: every Kavrin part each number
// names, as Kavrin code, vehicle maker's original number or competitor's number.
#include "kavrin/search/crossref.h"

#include "kavrin/data/cataloguetables.h"
#include "tools/command.h"

#include <QByteArray>
#include <QFile>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace kavrin::tool;
namespace search = kavrin::search;
namespace data = kavrin::data;

// Looks up part numbers in the catalogue tables and prints one tab-separated line per match.
// runCrossref gathers the inputs from the arguments and then from the --from list, which
// appendLines splits, loads the tables, and asks the shared index for each input in turn.
// Duplicate inputs are kept and answered again. The whole output is built in one string and
// written at the end, so a failure while loading or looking up prints no partial results.
const char kUsage[] = "crossref CATALOGUE_DIR [NUMBER ...] [--from FILE|-]";

// Promises an output format that runCrossref and the index produce, so a change to the columns,
// the kinds or their order has to be made here too.
const char kHelp[] = R"(usage: kavrin-catalog crossref CATALOGUE_DIR [NUMBER ...] [--from FILE|-]

Converts numbers into Kavrin parts with the tables of CATALOGUE_DIR. The inputs are the NUMBER
arguments, then the lines of FILE (- reads the standard input); empty lines are skipped and each
line's end (CR LF or LF) removed. Numbers are compared on their ASCII letters and digits only,
without regard to letter case ("0 986-400.773" finds "0 986 400 773").

For each input, in order, one line per match:

  INPUT<TAB>KIND<TAB>SOURCE<TAB>CODE

KIND is kavrin (SOURCE Kavrin; the input is a display or stored code), original (SOURCE the
vehicle maker) or competitor (SOURCE the competitor); CODE is the part's display code. The lines
of one input are ordered by kind in that order, then by SOURCE, then by CODE, each once. An input
without a match gives INPUT<TAB>none<TAB><TAB>. Only parts in the line (Desenvolvida 1 or 6) and
competitors the catalogue may name are found.

Exit status: 0 done, 1 the tables or FILE cannot be read (a one-line message), 2 bad usage.
)";

int usage(const QString& message) {
    return usageError(message, kUsage);
}

// The lines of a list, each without its line end; empty lines dropped.
void appendLines(const QByteArray& bytes, std::vector<std::string>& inputs) {
    // Works on offsets, cutting at LF and then dropping one CR before it. For "A\r\n\r\nB" the
    // first line ends at 2 and gives "A", the second shrinks to nothing and is dropped, and the
    // last, having no LF, ends at the size and gives "B".
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        // The stop > start test keeps an empty line from looking at the byte before its own start.
        if (stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        if (stop > start)
            inputs.emplace_back(bytes.constData() + start, std::size_t(stop - start));
        start = end + 1;
    }
}

int runCrossref(const QStringList& arguments) {
    // Tested before parsing, so a request for help succeeds even when the other arguments are
    // faulty.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return Success;
    }
    ParsedArguments parsed;
    const auto isValueOption = [](const QString& option) { return option == QLatin1String("--from"); };
    if (const auto fault = parseArguments(arguments, isValueOption, parsed))
        return usage(*fault);
    if (parsed.positional.isEmpty())
        return usage(QStringLiteral("the catalogue folder is missing"));
    if (parsed.positional.first().isEmpty())
        return usage(QStringLiteral("the catalogue folder name is empty"));
    if (parsed.has("--from") && parsed.value("--from").isEmpty())
        return usage(QStringLiteral("--from needs a file name or -"));

    // Inputs are echoed byte for byte as given.
    std::vector<std::string> inputs;
    // Starts at 1 because word 0 is the catalogue folder.
    for (qsizetype i = 1; i < parsed.positional.size(); ++i) {
        const QByteArray bytes = parsed.positional.at(i).toLocal8Bit();
        if (!bytes.isEmpty())
            inputs.emplace_back(bytes.constData(), std::size_t(bytes.size()));
    }
    if (parsed.has("--from")) {
        const QString from = parsed.value("--from");
        QFile file;
        // The comma expression sets the name before opening. Opening stdin this way leaves the
        // handle with the C library, so QFile does not close it.
        const bool opened = from == QLatin1String("-")
                                ? file.open(stdin, QIODevice::ReadOnly)
                                : (file.setFileName(from), file.open(QIODevice::ReadOnly));
        if (!opened)
            return fail(BadData, QStringLiteral("cannot read '%1': %2").arg(from, file.errorString()));
        const QByteArray bytes = file.readAll();
        // readAll returns whatever it got, also after a read error, so only the error state tells
        // a short read from an empty list.
        if (file.error() != QFileDevice::NoError)
            return fail(BadData, QStringLiteral("cannot read '%1': %2").arg(from, file.errorString()));
        appendLines(bytes, inputs);
    }

    try {
        data::CatalogueTables tables;
        data::LoadTables(tables, toPath(parsed.positional.first()));
        const std::shared_ptr<const search::CrossReference> index = search::SharedCrossReference(tables);
        std::string out;
        for (const std::string& input : inputs) {
            const std::vector<search::CrossMatch> matches = index->LookupBytes(input);
            if (matches.empty()) {
                out += input;
                // Keeps the four columns of a match line, with source and code empty, so a reader
                // can split both kinds of line alike.
                out += "\tnone\t\t\n";
                continue;
            }
            // The lines are printed in the order LookupBytes returns them; nothing is sorted or
            // made unique here.
            for (const search::CrossMatch& match : matches) {
                out += input;
                out += '\t';
                out += search::crossKindName(match.kind);
                out += '\t';
                out += match.source.toStdString();
                out += '\t';
                out += match.displayCode.toStdString();
                out += '\n';
            }
        }
        // The bytes must go out untranslated, since the inputs are echoed as given and lines end
        // in a bare LF.
        if (!writeStandardOutput(out))
            return fail(BadData, QStringLiteral("cannot write to the standard output"));
    } catch (const std::exception& e) {
        return fail(BadData, QString::fromUtf8(e.what()));
    }
    return Success;
}

const Registration registration{{"crossref", kUsage, runCrossref}};

} // namespace
