// The text tables and the lookup by language number.
#include "kavrin/i18n/texts.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace kavrin::i18n;

namespace {

// Index 32 reads differently in the two Spanish tables: this wording in Argentina, kTambor in
// Espanha.
const QString kCampana = QStringLiteral("Campana de Freno");
const QString kTambor = QStringLiteral("Tambor de Freno");
const QString kManufacturersNotice =
    QStringLiteral("Manufacturers names or numbers are used for reference purposes only.");

// The index set every table shares (Ingles adds 106).
QList<int> sharedIndexes() {
    // Built in ascending order, which matters because the result is compared as a list with
    // tableIndexes().
    QList<int> indexes;
    for (int index = 1; index <= kHighestTextIndex; ++index) {
        // Leaves out 106, 130 and the block 132 to 146 with both ends, so 131 and 147 are still in
        // the set.
        if (index != 106 && index != 130 && (index < 132 || index > 146))
            indexes.append(index);
    }
    return indexes;
}

// Windows-1252: Latin-1 without its C1 controls, plus the 27 printable characters it puts there.
bool isWindows1252(QChar c) {
    // Static, so the string is built once although the function runs for each character of each
    // table.
    static const QString extras =
        QStringLiteral(u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018"
                       u"\u2019\u201C\u201D"
                       u"\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178");
    const char16_t code = c.unicode();
    // Control characters fail, tab and line break among them, as do 0x7F and 0x80 to 0x9F. U+00D8
    // passes by the Latin-1 range, and U+2019 only through the extras.
    return (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF) || extras.contains(c);
}

} // namespace

// Two ways of reading are checked against each other. GetTranslatedText takes a language number
// and gives an empty string when there is nothing to show; tableText takes a table and tells a
// missing entry (nullopt) from a stored empty text.
class TestTexts : public QObject {
    Q_OBJECT

private slots:
    void languageNumberSelectsTable_data();
    void languageNumberSelectsTable();
    void lookup_data();
    void lookup();
    void numbersSharingATableGiveIdenticalTexts_data();
    void numbersSharingATableGiveIdenticalTexts();
    void spanishTablesDifferExactlyAtTenIndexes();
    void everyTableHasTheSameIndexes();
    void fixedTextsAreStoredExactly_data();
    void fixedTextsAreStoredExactly();
    void everyEntryOutsideTheEmptyRangeHasText();
    void textsFitTheWindowsCodePage();
    void tableNames();
    void crossReferenceTextsAreTranslated_data();
    void crossReferenceTextsAreTranslated();
    void referenceNoticeIsEnglishText64();
};

void TestTexts::languageNumberSelectsTable_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("table"); // empty: no table
    // Numbers 1 to 12 map onto eight tables: 2 and 8 share Portuga, 9 and 10 Espanha, and 3, 11
    // and 12 Ingles. The neighbours 0 and 13 and the int limits must select none.
    const QList<std::pair<int, const char*>> rows = {
        {-1, ""},        {0, ""},        {1, "Argentina"}, {2, "Portuga"}, {3, "Ingles"},  {4, "Alemao"},
        {5, "Italiano"}, {6, "Frances"}, {7, "Holandes"},  {8, "Portuga"}, {9, "Espanha"}, {10, "Espanha"},
        {11, "Ingles"},  {12, "Ingles"}, {13, ""},         {100, ""},      {INT_MIN, ""},  {INT_MAX, ""}};
    for (const auto& [language, table] : rows)
        QTest::addRow("%d", language) << language << QString::fromLatin1(table);
}

void TestTexts::languageNumberSelectsTable() {
    QFETCH(int, language);
    QFETCH(QString, table);
    const std::optional<TextTable> selected = tableForLanguage(language);
    // No table becomes a null QString, which compares equal to the empty name in the row.
    QCOMPARE(selected ? tableName(*selected) : QString(), table);
    if (table.isEmpty()) {
        // Without a table, each index must give the empty text, including those just outside the
        // range at both ends.
        for (int index = -2; index <= kHighestTextIndex + 2; ++index)
            QVERIFY(GetTranslatedText(index, language).isEmpty());
    }
}

void TestTexts::lookup_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first index, Portuguese") << 1 << 2 << QStringLiteral("Pesquisar Por");
    QTest::newRow("32 Latin-American Spanish") << 32 << 1 << kCampana;
    QTest::newRow("32 Spanish") << 32 << 9 << kTambor;
    QTest::newRow("64 English: the notice, not the slogan") << 64 << 3 << kManufacturersNotice;
    QTest::newRow("diameter sign") << 97 << 2
                                   << QStringLiteral(
                                          u"Somente peças com cubo apresentam 2 valores para o ØC");
    QTest::newRow("typographic apostrophe")
        << 129 << 5 << QStringLiteral(u"L\u2019anno deve essere digitato per intero");
    QTest::newRow("last text") << 151 << 4 << QStringLiteral("BREMSTROMMEL");
    for (int language : {3, 11, 12})
        QTest::addRow("106 English %d", language) << 106 << language << kManufacturersNotice;
    // All the numbers that do not select Ingles, where 106 is a gap.
    for (int language : {1, 2, 4, 5, 6, 7, 8, 9, 10})
        QTest::addRow("106 language %d", language) << 106 << language << QString();
    for (int language : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        // Mixes three cases that GetTranslatedText answers alike with an empty string: indexes out
        // of range, gaps such as 130 and 132 to 146, and stored empty texts such as 152 and 160.
        // With 12 languages and 14 indexes this makes 168 rows.
        for (int index : {0, -1, INT_MIN, 130, 132, 136, 137, 138, 146, 152, 156, 160, kHighestTextIndex + 1,
                          INT_MAX})
            QTest::addRow("index %d, language %d", index, language) << index << language << QString();
    }
}

void TestTexts::lookup() {
    QFETCH(int, index);
    QFETCH(int, language);
    QFETCH(QString, expected);
    QCOMPARE(GetTranslatedText(index, language), expected);
}

void TestTexts::numbersSharingATableGiveIdenticalTexts_data() {
    QTest::addColumn<QList<int>>("languages");
    QTest::newRow("Portuguese 2, 8") << QList<int>{2, 8};
    QTest::newRow("Spanish 9, 10") << QList<int>{9, 10};
    QTest::newRow("English 3, 11, 12") << QList<int>{3, 11, 12};
}

void TestTexts::numbersSharingATableGiveIdenticalTexts() {
    QFETCH(QList<int>, languages);
    // Starts below zero and ends past the highest index, so the numbers must also agree where
    // there is no text.
    for (int index = -2; index <= kHighestTextIndex + 2; ++index) {
        for (int language : languages)
            QCOMPARE(GetTranslatedText(index, language), GetTranslatedText(index, languages.first()));
    }
}

void TestTexts::spanishTablesDifferExactlyAtTenIndexes() {
    QList<int> differing;
    // The indexes are gathered in ascending order, so the comparison below fails for an additional
    // difference as well as for a missing one. Index 32 is in the list because of "Campana"
    // against "Tambor".
    for (int index = -2; index <= kHighestTextIndex + 2; ++index) {
        if (GetTranslatedText(index, 1) != GetTranslatedText(index, 9))
            differing.append(index);
    }
    QCOMPARE(differing, (QList<int>{32, 46, 64, 71, 104, 116, 118, 120, 124, 129}));
    // The loop cannot see an entry that is missing in one table and empty in the other, since both
    // read as an empty string. Comparing the index lists closes that gap.
    QCOMPARE(tableIndexes(TextTable::Argentina), tableIndexes(TextTable::Espanha));
}

void TestTexts::everyTableHasTheSameIndexes() {
    for (TextTable table : kAllTextTables) {
        QList<int> expected = sharedIndexes();
        // Inserted just before 107 to keep the list ascending; appended at the end, 106 would make
        // the comparison fail.
        if (table == TextTable::Ingles)
            expected.insert(expected.indexOf(107), 106);
        QCOMPARE(tableIndexes(table), expected);
        // 152 to 160 are entries holding the empty text, not gaps.
        for (int index = 152; index <= 160; ++index)
            QCOMPARE(tableText(table, index), std::optional<QString>(QString()));
        // A gap and an index outside the range both give nullopt, unlike the stored empty texts
        // checked above.
        QCOMPARE(tableText(table, 130), std::nullopt);
        QCOMPARE(tableText(table, kHighestTextIndex + 1), std::nullopt);
        QCOMPARE(tableText(table, -1), std::nullopt);
    }
}

void TestTexts::fixedTextsAreStoredExactly_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // KAVRIN_TEST_DATA_DIR has to be a string literal from the build, because it is joined to the
    // file name at compile time.
    QFile file(QStringLiteral(KAVRIN_TEST_DATA_DIR "/fixed_texts.tsv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    int rows = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Skips comment lines and the empty piece that split leaves after a final newline.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString text = QString::fromUtf8(line);
        const qsizetype first = text.indexOf(QLatin1Char('\t'));
        const qsizetype second = text.indexOf(QLatin1Char('\t'), first + 1);
        // indexOf gives -1 for a missing tab, so a line needs a non-empty table name and two tabs
        // to pass.
        QVERIFY2(first > 0 && second > first, qPrintable(text));
        const QString table = text.left(first);
        // For "Ingles", tab, "106", tab, text, the tabs are at 6 and 10: mid(7, 3) gives "106" and
        // the text starts at 11. Nothing is trimmed, so blanks at either end of the text are
        // compared too.
        const int index = text.mid(first + 1, second - first - 1).toInt();
        QTest::addRow("%s %d", qPrintable(table), index) << table << index << text.mid(second + 1);
        // Counted so that a shortened data file fails instead of testing less: the total must be
        // 345. Adding or removing rows in the file means changing the sum below.
        ++rows;
    }
    // Portuguese 134 and English 135 texts, and the rows given for the other six tables.
    QCOMPARE(rows, 134 + 135 + 16 + 16 + 4 * 11);
}

void TestTexts::fixedTextsAreStoredExactly() {
    QFETCH(QString, table);
    QFETCH(int, index);
    QFETCH(QString, expected);
    const std::optional<TextTable> chosen = tableByName(table);
    // Ends the test on an unknown table name, before the optional is dereferenced.
    QVERIFY(chosen);
    QCOMPARE(tableText(*chosen, index), std::optional<QString>(expected));
}

void TestTexts::everyEntryOutsideTheEmptyRangeHasText() {
    for (TextTable table : kAllTextTables) {
        for (int index : tableIndexes(table)) {
            // Both limits belong to the empty range. A new entry outside it must have a text, and
            // an intentionally empty one would fail here.
            if (index < kFirstEmptyIndex || index > kLastEmptyIndex)
                QVERIFY2(!tableText(table, index)->isEmpty(),
                         qPrintable(QStringLiteral("%1 %2").arg(tableName(table)).arg(index)));
        }
    }
}

void TestTexts::textsFitTheWindowsCodePage() {
    for (TextTable table : kAllTextTables) {
        for (int index : tableIndexes(table)) {
            const QString text = *tableText(table, index);
            // The message names the table, index, code point and whole text, as a single stray
            // character would be hard to find otherwise.
            for (QChar c : text)
                QVERIFY2(isWindows1252(c), qPrintable(QStringLiteral("%1 %2: U+%3 in \"%4\"")
                                                          .arg(tableName(table))
                                                          .arg(index)
                                                          .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                                          .arg(text)));
        }
    }
}

void TestTexts::tableNames() {
    QSet<QString> names;
    for (TextTable table : kAllTextTables) {
        // A set keeps equal names once, so two tables with the same name would bring the size
        // checked below under 8.
        names.insert(tableName(table));
        QCOMPARE(tableByName(tableName(table)), table);
        // The lookup ignores case: "INGLES" must find the same table as "Ingles".
        QCOMPARE(tableByName(tableName(table).toUpper()), table);
    }
    QCOMPARE(names.size(), 8);
    QCOMPARE(tableByName(QStringLiteral("Klingon")), std::nullopt);
    QCOMPARE(tableByName(QString()), std::nullopt);
}

void TestTexts::crossReferenceTextsAreTranslated_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("index");
    for (TextTable table : kAllTextTables) {
        // Ingles is what the other tables are compared with, so it would always fail against
        // itself.
        if (table == TextTable::Ingles)
            continue;
        for (int index = kReferenceNoticeText; index <= kLastCrossReferenceText; ++index)
            QTest::addRow("%s %d", qPrintable(tableName(table)), index) << tableName(table) << index;
    }
}

// Each table words the new texts in its own language: none is missing, empty or left in English.
void TestTexts::crossReferenceTextsAreTranslated() {
    QFETCH(QString, table);
    QFETCH(int, index);
    // The row's name came from tableName(), so tableByName() finds the table again. The text stays
    // optional, so that a missing entry fails the next check.
    const std::optional<QString> text = tableText(*tableByName(table), index);
    QVERIFY(text);
    QVERIFY(!text->isEmpty());
    QVERIFY(!text->startsWith(QLatin1Char(' ')) && !text->endsWith(QLatin1Char(' ')));
    // Any text equal to the English one at the same index counts as untranslated, even where both
    // languages would use the same wording.
    QVERIFY2(*text != *tableText(TextTable::Ingles, index), qPrintable(*text));
}

void TestTexts::referenceNoticeIsEnglishText64() {
    // The first line pins the wording; the second ties the notice to index 64, so the two English
    // entries can only change together.
    QCOMPARE(GetTranslatedText(kReferenceNoticeText, 3), kManufacturersNotice);
    QCOMPARE(GetTranslatedText(kReferenceNoticeText, 3), GetTranslatedText(64, 3));
    // Elsewhere 64 is the maker's slogan, not the notice.
    for (int language : {1, 2, 4, 5, 6, 7, 9})
        QVERIFY(GetTranslatedText(kReferenceNoticeText, language) != GetTranslatedText(64, language));
}

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
