// Detached Ed25519 signatures over whole files and the list of accepted keys.
#include "common/settingsstore.h"
#include "common/signature.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin;
using namespace Qt::Literals::StringLiterals;
using kavrin::testsupport::writeFile;

class TestSignature : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    signature::KeyPair m_keys[3]; // A and B are accepted in the cases below, C is a stranger

    // "A;B" names the test keys; everything else (separators included) stays as written.
    QString keysText(const QString& text) const {
        static const QRegularExpression item(QStringLiteral("[^;,\\s]+"));
        QString result;
        qsizetype done = 0;
        for (const QRegularExpressionMatch& match : item.globalMatch(text)) {
            result += text.mid(done, match.capturedStart() - done);
            const QString name = match.captured();
            if (name.size() == 1 && name >= QLatin1String("A") && name <= QLatin1String("C"))
                result += signature::toBase64(m_keys[name.at(0).unicode() - u'A'].publicKey);
            else
                result += name;
            done = match.capturedEnd();
        }
        return result + text.mid(done);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        for (auto& pair : m_keys)
            pair = signature::generateKeyPair();
    }

    void verifyFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("signer");        // index of the key that signs
        QTest::addColumn<QString>("accepted");  // key list, with A, B, C for the test keys
        QTest::addColumn<QByteArray>("change"); // "tamper", "append", "short", "long", "nosig", "other" or ""
        QTest::addColumn<int>("keyIndex");      // -1: refused
        QTest::addColumn<QString>("reason");

        const QByteArray program = QByteArray("MZ program bytes ").repeated(1000);
        QTest::newRow("good") << program << 0 << "A" << QByteArray() << 0 << QString();
        QTest::newRow("second key of the list")
            << program << 1 << " A ; B ;" << QByteArray() << 1 << QString();
        QTest::newRow("tampered byte")
            << program << 0 << "A" << QByteArray("tamper") << -1 << "not valid for any accepted key";
        QTest::newRow("byte appended")
            << program << 0 << "A" << QByteArray("append") << -1 << "not valid for any accepted key";
        QTest::newRow("wrong key") << program << 2 << "A;B" << QByteArray() << -1
                                   << "not valid for any accepted key";
        QTest::newRow("empty list") << program << 0 << "" << QByteArray() << -1
                                    << "no public key for updates is configured";
        QTest::newRow("only separators")
            << program << 0 << " ; ;" << QByteArray() << -1 << "no public key for updates is configured";
        QTest::newRow("bad base64") << program << 0 << "A;k3y!" << QByteArray() << -1
                                    << "public key 2 of the list is not valid base64";
        QTest::newRow("key of 16 bytes") << program << 0 << "AAAAAAAAAAAAAAAAAAAAAA==;A" << QByteArray() << -1
                                         << "holds 16 bytes instead of 32";
        QTest::newRow("short signature") << program << 0 << "A" << QByteArray("short") << -1
                                         << "the signature holds 63 bytes instead of 64";
        // A valid signature with a byte after it: the file must hold the signature and nothing else.
        QTest::newRow("signature one byte too long") << program << 0 << "A" << QByteArray("long") << -1
                                                     << "the signature holds 65 bytes instead of 64";
        QTest::newRow("signature missing")
            << program << 0 << "A" << QByteArray("nosig") << -1 << "cannot read the signature";
        QTest::newRow("empty file") << QByteArray() << 0 << "A" << QByteArray() << 0 << QString();
        QTest::newRow("empty file, signature of other bytes")
            << QByteArray() << 0 << "A" << QByteArray("other") << -1 << "not valid for any accepted key";
    }

    void verifyFile() {
        QFETCH(QByteArray, content);
        QFETCH(int, signer);
        QFETCH(QString, accepted);
        QFETCH(QByteArray, change);
        QFETCH(int, keyIndex);
        QFETCH(QString, reason);

        const QString file = writeFile(m_dir.filePath(QStringLiteral("kavrin.exe")), content);
        const QString sigFile = file + QStringLiteral(".sig");
        QFile::remove(sigFile);
        QString error;
        QByteArray sig = signature::signFile(file, m_keys[signer].secretKey, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (change == "tamper") {
            content[500] = char(content[500] ^ 1);
            writeFile(file, content);
        } else if (change == "append") {
            writeFile(file, content + '\0');
        } else if (change == "short") {
            sig.chop(1);
        } else if (change == "long") {
            sig.append('\0');
        } else if (change == "other") {
            sig = signature::signBytes("other", m_keys[signer].secretKey);
        }
        if (change != "nosig")
            writeFile(sigFile, sig);

        const signature::Verification result =
            signature::verifyFile(file, signature::parsePublicKeys(keysText(accepted)));
        QCOMPARE(result.valid, keyIndex >= 0);
        QCOMPARE(result.keyIndex, keyIndex);
        if (keyIndex >= 0) {
            QVERIFY(result.error.isEmpty());
        } else {
            QVERIFY2(result.error.contains(reason), qPrintable(result.error));
            // The reason names the refused file.
            QVERIFY2(result.error.contains(QStringLiteral("kavrin.exe")), qPrintable(result.error));
        }
    }

    void theSettingReplacesTheBuiltInList_data() {
        QTest::addColumn<QString>("setting"); // "-" leaves it unset
        QTest::addColumn<int>("keyCount");
        QTest::addColumn<QString>("error");
        QTest::newRow("unset: the built-in list")
            << "-" << int(signature::parsePublicKeys(signature::defaultPublicKeysText()).keys.size())
            << QString();
        QTest::newRow("two keys") << "A;B" << 2 << QString();
        QTest::newRow("empty accepts nothing") << "" << 0 << QString();
        QTest::newRow("malformed") << "A;B;notakey" << 0 << "public key 3";
        QTest::newRow("separated by commas") << "A,B" << 2 << QString();
        QTest::newRow("separated by blanks") << "A B" << 2 << QString();
        QTest::newRow("separators mixed and repeated") << " A ;\tB,, C\n" << 3 << QString();
        QTest::newRow("malformed after a comma") << "A,notakey B" << 0 << "public key 2";
    }

    void theSettingReplacesTheBuiltInList() {
        QFETCH(QString, setting);
        QFETCH(int, keyCount);
        QFETCH(QString, error);
        SettingsStore store;
        if (setting == QLatin1String("-"))
            store.deleteValue(signature::kSettingsKey, signature::kPublicKeysName);
        else
            store.writeString(signature::kSettingsKey, signature::kPublicKeysName, keysText(setting));
        const signature::PublicKeys keys = signature::acceptedPublicKeys(store);
        QCOMPARE(int(keys.keys.size()), keyCount);
        QCOMPARE(keys.ok(), error.isEmpty());
        if (!error.isEmpty()) {
            QVERIFY2(keys.error.contains(error), qPrintable(keys.error));
            QVERIFY2(keys.error.contains(QStringLiteral("publicKeys")), qPrintable(keys.error));
        }
    }

    // The Linux settings file edited by hand: the forms the documentation shows keep every key.
    // An unquoted ";" starts a comment there, which is why a list is written in quotes.
    void handEditedSettingsFileKeepsTheKeys_data() {
        QTest::addColumn<QString>("line"); // the value's line in the [Software] section; {A} a key
        QTest::addColumn<int>("keyCount");
        QTest::newRow("quoted, semicolons") << R"(kavrin\update\publicKeys="sz:{A};{B}")" << 2;
        QTest::newRow("blanks") << R"(kavrin\update\publicKeys=sz:{A} {B})" << 2;
        QTest::newRow("unquoted commas") << R"(kavrin\update\publicKeys=sz:{A},{B}, {C})" << 3;
        QTest::newRow("without the type mark") << R"(kavrin\update\publicKeys={A} {B})" << 2;
        QTest::newRow("unquoted semicolon: the rest is a comment")
            << R"(kavrin\update\publicKeys=sz:{A};{B})" << 1;
    }
    void handEditedSettingsFileKeepsTheKeys() {
        QFETCH(QString, line);
        QFETCH(int, keyCount);
        const QString location = SettingsStore().location();
        for (const QString& name : {u"A"_s, u"B"_s, u"C"_s})
            line.replace(QLatin1Char('{') + name + QLatin1Char('}'), keysText(name));
        writeFile(location, QStringLiteral("[Software]\n%1\n").arg(line).toUtf8());
        const signature::PublicKeys keys = signature::acceptedPublicKeys(SettingsStore());
        QVERIFY2(keys.ok(), qPrintable(keys.error));
        QCOMPARE(int(keys.keys.size()), keyCount);
        QFile::remove(location);
    }

    // A list the store writes stands in quotes, ready to be edited by hand.
    void writtenListIsQuoted() {
        SettingsStore store;
        store.writeString(signature::kSettingsKey, signature::kPublicKeysName,
                          keysText(QStringLiteral("A;B")));
        QFile file(store.location());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains(
                     QStringLiteral("publicKeys=\"sz:%1\"").arg(keysText(QStringLiteral("A;B"))).toUtf8()),
                 text.constData());
        QCOMPARE(int(signature::acceptedPublicKeys(SettingsStore()).keys.size()), 2);
        store.deleteValue(signature::kSettingsKey, signature::kPublicKeysName);
    }

    void anIntegerSettingIsAnError() {
        SettingsStore store;
        store.writeInteger(signature::kSettingsKey, signature::kPublicKeysName, 1);
        const signature::PublicKeys keys = signature::acceptedPublicKeys(store);
        QVERIFY(!keys.ok());
        QVERIFY(keys.keys.empty());
        store.deleteValue(signature::kSettingsKey, signature::kPublicKeysName);
    }

    void secretKeyIsChecked() {
        QString error;
        QVERIFY(signature::isValidSecretKey(m_keys[0].secretKey, &error));
        QCOMPARE(signature::publicKeyOf(m_keys[0].secretKey), m_keys[0].publicKey);
        QByteArray damaged = m_keys[0].secretKey;
        damaged[40] = char(damaged[40] ^ 0x10);
        QVERIFY(!signature::isValidSecretKey(damaged, &error));
        QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
        QVERIFY(!signature::isValidSecretKey(damaged.left(32), &error));
        QVERIFY2(error.contains(QStringLiteral("32 bytes instead of 64")), qPrintable(error));
        QByteArray secret = m_keys[2].secretKey;
        signature::wipe(secret);
        QVERIFY(secret.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSignature)
#include "tst_signature.moc"
