/*
 * Exercises the settings store against a real file: typed values are written under a key and a
 * name, then read back, deleted or refused. Qt Test runs the private slots in the order they are
 * declared and calls init before each, so no test sees values left by an earlier one. The file's
 * place depends on XDG_CONFIG_HOME, which has to be set before the run. The last test reaches the
 * store through the appconfig helper instead of reading it directly.
 */
#include "common/appconfig.h"
#include "common/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using kavrin::SettingsStore;
using kavrin::SettingsTypeError;

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    // Deletes whatever file the store names as its location, so XDG_CONFIG_HOME must point at a
    // scratch folder, or real settings are lost. The result of remove is ignored because the file
    // may not exist yet.
    void init() { QFile::remove(SettingsStore().location()); }

    void storeLivesUnderTheConfigFolder() {
        const QString location = SettingsStore().location();
        QVERIFY(location.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/kavrin/")));
    }

    // The inner scope destroys the writing store before the reading one is built, so the values
    // must outlive the instance that wrote them. The accented letter checks the text encoding, and
    // -4 checks that the sign survives.
    void valuesKeepTheirTypeAcrossInstances() {
        {
            SettingsStore store;
            store.writeString(QStringLiteral("Software\\kavrin\\diretorio2009"), QStringLiteral("diretorio"),
                              QStringLiteral("/tmp/cat\u00e1logo/"));
            store.writeInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"), 11);
            store.writeInteger(QStringLiteral("Software\\kavrin\\mercado"), QStringLiteral("mercado"), -4);
        }
        const SettingsStore store;
        QCOMPARE(
            store.readString(QStringLiteral("Software\\kavrin\\diretorio2009"), QStringLiteral("diretorio")),
            std::optional<QString>(QStringLiteral("/tmp/cat\u00e1logo/")));
        QCOMPARE(store.readInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma")),
                 std::optional<qint32>(11));
        QCOMPARE(store.readInteger(QStringLiteral("Software\\kavrin\\mercado"), QStringLiteral("mercado")),
                 std::optional<qint32>(-4));
        QVERIFY(store.valueExists(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma")));
    }

    // An absent value gives an empty optional and no exception, unlike a value of the wrong type,
    // which throws.
    void missingValueIsEmpty() {
        const SettingsStore store;
        QVERIFY(!store.readString(QStringLiteral("Software\\kavrin\\x"), QStringLiteral("y")).has_value());
        QVERIFY(!store.readInteger(QStringLiteral("Software\\kavrin\\x"), QStringLiteral("y")).has_value());
        QVERIFY(!store.valueExists(QStringLiteral("Software\\kavrin\\x"), QStringLiteral("y")));
    }

    // The string "11" would parse as a number, yet readInteger must throw and not convert it; the
    // integer 3 is likewise refused as a string.
    void valueOfAnotherTypeIsRefused() {
        SettingsStore store;
        store.writeString(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"),
                          QStringLiteral("11"));
        store.writeInteger(QStringLiteral("Software\\kavrin\\diretorio2009"), QStringLiteral("diretorio"), 3);
        QVERIFY_THROWS_EXCEPTION(
            SettingsTypeError,
            store.readInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma")));
        QVERIFY_THROWS_EXCEPTION(
            SettingsTypeError,
            store.readString(QStringLiteral("Software\\kavrin\\diretorio2009"), QStringLiteral("diretorio")));
    }

    // Text shaped like a type prefix must come back whole as a string, not as the integer 5.
    void stringsThatLookLikeTypesRoundTrip() {
        SettingsStore store;
        store.writeString(QStringLiteral("Software\\kavrin\\t"), QStringLiteral("v"),
                          QStringLiteral("dword:5"));
        QCOMPARE(store.readString(QStringLiteral("Software\\kavrin\\t"), QStringLiteral("v")),
                 std::optional<QString>(QStringLiteral("dword:5")));
    }

    void deleteValue() {
        SettingsStore store;
        store.writeInteger(QStringLiteral("Software\\kavrin\\update"), QStringLiteral("update"), 1);
        store.deleteValue(QStringLiteral("Software\\kavrin\\update"), QStringLiteral("update"));
        QVERIFY(!store.valueExists(QStringLiteral("Software\\kavrin\\update"), QStringLiteral("update")));
    }

    void storeThatCannotBeWrittenThrows() {
        // A regular file where the store's folder should be: nothing can be written there.
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        const QString blocked = QString::fromLocal8Bit(config) + QStringLiteral("/blocked");
        QDir().mkpath(blocked);
        QFile file(blocked + QStringLiteral("/kavrin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked));
        {
            // Built only after the variable points at the blocked folder. Construction has to
            // succeed here, since the error is expected from the write.
            SettingsStore store;
            QVERIFY_THROWS_EXCEPTION(
                kavrin::SettingsError,
                store.writeInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"), 2));
        }
        qputenv("XDG_CONFIG_HOME", config);
    }

    // Walks one name through three states: unset gives the default, a string gives that string,
    // and an integer written over it gives the default again.
    void makersAddressHasDefaultAndSetting() {
        SettingsStore store;
        QCOMPARE(kavrin::appconfig::website(store), kavrin::appconfig::kDefaultWebsite);
        store.writeString(kavrin::appconfig::kConfigKey, kavrin::appconfig::kWebsiteName,
                          QStringLiteral("http://127.0.0.1:8080"));
        QCOMPARE(kavrin::appconfig::website(store), QStringLiteral("http://127.0.0.1:8080"));
        // A value of the wrong type falls back to the default rather than breaking a message.
        store.writeInteger(kavrin::appconfig::kConfigKey, kavrin::appconfig::kWebsiteName, 7);
        QCOMPARE(kavrin::appconfig::website(store), kavrin::appconfig::kDefaultWebsite);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
