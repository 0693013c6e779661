// kavrin-catalog settings: the catalogue's settings store from the command line.
#include "common/settingsstore.h"
#include "tests/support/toolrun.h"

#include <QTest>

namespace {
kavrin::testsupport::ToolRun tool(const QStringList& arguments) {
    // The subcommand name is put in front here, so the empty list of the "no action" row still
    // reaches the tool as a bare "settings".
    return kavrin::testsupport::runCatalogTool(QStringList{QStringLiteral("settings")} + arguments);
}
} // namespace

class TestSettingsCommand : public QObject {
    Q_OBJECT
private slots:
    void setThenGetAsTheProgramReadsThem() {
        QCOMPARE(tool({QStringLiteral("set"), QStringLiteral("Software\\kavrin\\diretorio2009"),
                       QStringLiteral("diretorio"), QStringLiteral("/srv/cat\u00e1logo/")})
                     .exitCode,
                 0);
        // With --int the data must be stored as a number: readInteger below has to give back
        // qint32 11, not the text "11".
        QCOMPARE(tool({QStringLiteral("set"), QStringLiteral("Software\\kavrin\\idioma"),
                       QStringLiteral("idioma"), QStringLiteral("11"), QStringLiteral("--int")})
                     .exitCode,
                 0);
        // The values are read through SettingsStore as well as through the tool's own get; a set
        // and a get that agreed only with each other would still fail here.
        const kavrin::SettingsStore store;
        QCOMPARE(
            store.readString(QStringLiteral("Software\\kavrin\\diretorio2009"), QStringLiteral("diretorio")),
            std::optional<QString>(QStringLiteral("/srv/cat\u00e1logo/")));
        QCOMPARE(store.readInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma")),
                 std::optional<qint32>(11));
        QCOMPARE(tool({QStringLiteral("get"), QStringLiteral("Software\\kavrin\\idioma"),
                       QStringLiteral("idioma")})
                     .out,
                 QByteArray("11\n"));
        // The output is compared as bytes, so the accented letter must come out as its two UTF-8
        // bytes C3 A1, followed by a single newline.
        QCOMPARE(tool({QStringLiteral("get"), QStringLiteral("Software\\kavrin\\diretorio2009"),
                       QStringLiteral("diretorio")})
                     .out,
                 QStringLiteral("/srv/cat\u00e1logo/\n").toUtf8());
    }

    // Exit code 1 stands for a well-formed command whose value is missing or unusable, 2 for a
    // command line the tool does not accept at all.
    void errors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("missing value")
            << QStringList{QStringLiteral("get"), QStringLiteral("Software\\kavrin\\x"), QStringLiteral("y")}
            << 1;
        QTest::newRow("not an integer")
            << QStringList{QStringLiteral("set"), QStringLiteral("Software\\kavrin\\idioma"),
                           QStringLiteral("idioma"), QStringLiteral("eleven"), QStringLiteral("--int")}
            << 1;
        QTest::newRow("no action") << QStringList{} << 2;
        // "--integer" begins like the real "--int", so a parser that matched options by prefix
        // would wrongly accept this row.
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("set"), QStringLiteral("k"), QStringLiteral("v"),
                           QStringLiteral("d"), QStringLiteral("--integer")}
            << 2;
        QTest::newRow("get with data") << QStringList{QStringLiteral("get"), QStringLiteral("k"),
                                                      QStringLiteral("v"), QStringLiteral("d")}
                                       << 2;
    }

    void errors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        const kavrin::testsupport::ToolRun result = tool(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(result.out.isEmpty());
        // One newline means a one-line message: a usage text printed after the error would fail
        // the row.
        QCOMPARE(result.err.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestSettingsCommand)
#include "tst_settingscommand.moc"
