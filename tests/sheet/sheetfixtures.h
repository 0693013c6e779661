#pragma once

// Fixtures of the technical sheet tests: technical tables written as table files from a few
// fields per part, and the sheet's content as the lines kavrin-catalog sheet prints.

#include "kavrin/data/catalogueschema.h"
#include "kavrin/data/csvtable.h"
#include "kavrin/data/tablefile.h"
#include "kavrin/search/productsheet.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <filesystem>
#include <string>

namespace sheetfixtures {

inline std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

// One part of the technical table: field name to CSV cell (full stop for decimals); fields not
// named are blank.
using Part = QMap<QString, QString>;

inline Part part(std::initializer_list<std::pair<const char*, const char*>> fields) {
    Part result;
    for (const auto& [name, value] : fields)
        result.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return result;
}

// The technical table of these parts, in the catalogue's field order, as CSV.
inline std::string technicalCsv(const QList<Part>& parts) {
    const auto& fields = kavrin::data::tables::technical.fields;
    std::string csv;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            csv += ',';
        csv += std::string(fields[i].name) + ':' + kavrin::data::typeName(fields[i].type, fields[i].width);
    }
    csv += '\n';
    for (const Part& part : parts) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i)
                csv += ',';
            kavrin::data::appendCsvCell(
                csv, part.value(QString::fromUtf8(fields[i].name.data(), qsizetype(fields[i].name.size())))
                         .toStdString());
        }
        csv += '\n';
    }
    return csv;
}

// Writes the technical table file of the parts into the folder.
inline void writeTechnicalTable(const QString& folder, const QList<Part>& parts, bool withTag = true) {
    const kavrin::data::TableData data = kavrin::data::readCsvTable(technicalCsv(parts), "fixture");
    kavrin::data::writeTableFile(toPath(folder) / std::string(kavrin::data::tables::technical.fileName), data,
                                 withTag);
}

// The sheet as kavrin-catalog sheet prints it, with tabs between the cells.
inline QStringList describe(const kavrin::search::ProductSheet& sheet) {
    QStringList lines{QStringLiteral("code\t") + sheet.displayCode,
                      QStringLiteral("type\t") + sheet.typeLine};
    if (sheet.trackLineVisible)
        lines << QStringLiteral("track\t") + sheet.trackLine;
    lines << QStringLiteral("hub\t") + sheet.hubLine;
    for (const kavrin::search::SheetMeasureRow& row : sheet.rows) {
        if (row.visible)
            lines << QStringList{QStringLiteral("row"), row.letter, row.description, row.value}.join(
                QLatin1Char('\t'));
    }
    lines << QStringLiteral("drawing\t") + QString::number(sheet.drawing);
    return lines;
}

} // namespace sheetfixtures
