#pragma once

#include "kavrin/data/csvtable.h"
#include "kavrin/reports/displaylist.h"
#include "tests/support/testfiles.h"
#include "tests/support/toolrun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <map>

// What the report tests share: golden display-list dumps, their case files and fixture tables,
// the texts of a page and the page count of a PDF.
namespace kavrin::reporttest {

// The dump against the golden file, line by line; the first line that differs fails the test.
// KAVRIN_UPDATE_GOLDEN=1 rewrites the file first.
inline void compareGolden(const QString& dump, const QString& expectedPath) {
    if (qEnvironmentVariableIsSet("KAVRIN_UPDATE_GOLDEN"))
        testsupport::writeFile(expectedPath, dump.toUtf8());
    const QString expected = QString::fromUtf8(testsupport::readAll(expectedPath));
    const QStringList a = dump.split(u'\n'), b = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            QFAIL(qPrintable(QStringLiteral("%1 line %2\n   got: %3\n  want: %4")
                                 .arg(expectedPath)
                                 .arg(i + 1)
                                 .arg(a.value(i), b.value(i))));
    }
}

// A case file's "name value" lines.
inline std::map<QString, QString> readCase(const QString& path) {
    std::map<QString, QString> values;
    for (const QString& line : QString::fromUtf8(testsupport::readAll(path)).split(u'\n')) {
        const qsizetype blank = line.indexOf(u' ');
        if (blank > 0)
            values[line.left(blank)] = line.mid(blank + 1);
    }
    return values;
}

inline data::TableData csvData(const QString& path) {
    const QByteArray csv = testsupport::readAll(path);
    return data::readCsvTable(csv.toStdString(), path.toStdString());
}

// The texts of a page of the list, in order.
inline QStringList pageTexts(const reports::DisplayList& list, int page) {
    QStringList texts;
    for (const reports::DisplayItem& item : list.page(page).items) {
        if (item.kind == reports::ItemKind::Text)
            texts << list.text(item);
    }
    return texts;
}

#ifdef KAVRIN_BIN_DIR
using testsupport::ToolRun;

// kavrin-catalog with a bound long enough for a whole catalogue's PDF on a busy machine.
inline ToolRun runTool(const QStringList& arguments) {
    return testsupport::runProgram(QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog"), arguments,
                                   QProcessEnvironment::systemEnvironment(), 240000);
}
#endif

// The page count pdfinfo reads; -1 when it reads none.
inline int pdfPageCount(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace kavrin::reporttest
