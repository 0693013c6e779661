// Detached Ed25519 signatures over whole files, the list of accepted keys, and the signed
// release information that says which files the maker serves now.
#include "common/releaseinformation.h"
#include "common/settingsstore.h"
#include "common/signature.h"
#include "tests/support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kavrin;
using namespace Qt::Literals::StringLiterals;
using kavrin::testsupport::writeFile;

namespace {

// The release parser takes the SHA-256 field as 64 lower-case hexadecimal digits, so this filler
// is well-formed without being computed from a file. The rows that pass 63 digits or upper-case
// ones are refused.
const QByteArray kSha(64, 'a');

// A well-formed release information with the given entry lines.
QByteArray releaseText(const QByteArray& entries, const QByteArray& release = "7",
                       const QByteArray& published = "2026-12-01T10:00:00Z",
                       const QByteArray& expires = "2026-12-31T10:00:00Z") {
    // The entries are followed directly by "end", so each entry line has to bring its own line
    // break. The defaults matter to other cases: releaseCheck expects release 7 and places its
    // clock around the two default times.
    return "kavrin release information 1\nrelease " + release + "\npublished " + published + "\nexpires " +
           expires + "\n" + entries + "end\n";
}

// Size and role are taken as text rather than as a number and an enum, so a row can also build a
// line the parser must refuse, such as a size of "+5" or the role "script".
QByteArray entryLine(const QByteArray& role, const QByteArray& size, const QByteArray& name,
                     const QByteArray& sha = kSha) {
    return "file " + role + ' ' + size + ' ' + sha + ' ' + name + '\n';
}

// The trailing Z in the text makes Qt read it as UTC, so the boundary rows of releaseCheck do not
// depend on the time zone of the machine.
QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

} // namespace

// Qt Test calls initTestCase first, then runs each test function once for every row its _data
// function adds. The folder and the key pairs are shared by all of them, and several cases also
// share the settings store, so a case has to replace or remove what an earlier row left there.
class TestSignature : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The index is the link between the columns and the key lists: signer 0 is A, 1 is B and 2 is
    // C, the same order keysText uses.
    signature::KeyPair m_keys[3]; // A and B are accepted in the cases below, C is a stranger

    // "A;B" names the test keys; everything else (separators included) stays as written.
    QString keysText(const QString& text) const {
        // An item is a run of characters without semicolon, comma or white space, the separators
        // that the rows put between keys.
        static const QRegularExpression item(QStringLiteral("[^;,\\s]+"));
        QString result;
        qsizetype done = 0;
        // Each round copies the separators since the previous item unchanged and then the item
        // itself. For " A ; B ;" the pieces are a blank, key A, " ; ", key B, and the closing " ;"
        // is added after the loop.
        for (const QRegularExpressionMatch& match : item.globalMatch(text)) {
            result += text.mid(done, match.capturedStart() - done);
            const QString name = match.captured();
            // The length check keeps longer items as they are. Without it the 16-byte key
            // "AAAA...==" would be at risk of being taken for key A because it begins with that
            // letter.
            if (name.size() == 1 && name >= QLatin1String("A") && name <= QLatin1String("C"))
                result += signature::toBase64(m_keys[name.at(0).unicode() - u'A'].publicKey);
            else
                result += name;
            done = match.capturedEnd();
        }
        // What follows the last item still counts: a trailing separator must reach the parser, and
        // a text without items, such as " ; ;", comes back whole from here.
        return result + text.mid(done);
    }

private slots:
    // The pairs are generated on each run, so the rows can name keys only by index or letter. If
    // this function fails, Qt Test does not run the test functions, and none of them meets an
    // empty key.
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

        // 17 bytes repeated 1000 times give 17000 bytes, enough for the tamper case, which changes
        // the byte at offset 500. That change must not be combined with the empty content used
        // further down.
        const QByteArray program = QByteArray("MZ program bytes ").repeated(1000);
        QTest::newRow("good") << program << 0 << "A" << QByteArray() << 0 << QString();
        // The expected index counts keys, not pieces of text: the blanks around the names and the
        // empty piece after the last semicolon do not shift B from index 1.
        QTest::newRow("second key of the list")
            << program << 1 << " A ; B ;" << QByteArray() << 1 << QString();
        // Qt Test stores a plain literal in a row as a QString. A value for a QByteArray column
        // therefore has to be wrapped, or the column type would not match.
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
        // The signature is good for A, the first key, yet the file is refused: one malformed item
        // makes the whole list unusable. The message counts items from 1, so the bad one is key 2.
        QTest::newRow("bad base64") << program << 0 << "A;k3y!" << QByteArray() << -1
                                    << "public key 2 of the list is not valid base64";
        // 24 base64 characters with two padding signs decode to 24 / 4 * 3 - 2 = 16 bytes. The
        // item is valid base64 and fails on its length alone, and the good key after it does not
        // rescue the list.
        QTest::newRow("key of 16 bytes") << program << 0 << "AAAAAAAAAAAAAAAAAAAAAA==;A" << QByteArray() << -1
                                         << "holds 16 bytes instead of 32";
        QTest::newRow("short signature") << program << 0 << "A" << QByteArray("short") << -1
                                         << "the signature holds 63 bytes instead of 64";
        // A valid signature with a byte after it: the file must hold the signature and nothing else.
        QTest::newRow("signature one byte too long") << program << 0 << "A" << QByteArray("long") << -1
                                                     << "the signature holds 65 bytes instead of 64";
        QTest::newRow("signature missing")
            << program << 0 << "A" << QByteArray("nosig") << -1 << "cannot read the signature";
        // Zero bytes can be signed like any other content, so an empty file with its own signature
        // is accepted. The next row shows that emptiness does not excuse a signature made for
        // something else.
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

        // Every row uses the same path, so the content of the row before is replaced here.
        const QString file = writeFile(m_dir.filePath(QStringLiteral("kavrin.exe")), content);
        const QString sigFile = file + QStringLiteral(".sig");
        // The signature of the previous row would otherwise still lie beside the file, and the
        // "nosig" row would find one to read.
        QFile::remove(sigFile);
        QString error;
        // The signature is made before any change below, so it covers the original content.
        // "tamper" and "append" then alter the file under a genuine signature, while "short",
        // "long" and "other" alter the signature and leave the file alone.
        QByteArray sig = signature::signFile(file, m_keys[signer].secretKey, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (change == "tamper") {
            // Flipping the lowest bit of one byte keeps the length at 17000, so nothing but the
            // content can give the change away.
            content[500] = char(content[500] ^ 1);
            writeFile(file, content);
        } else if (change == "append") {
            // The added byte is a zero. It has to count as content, so a reader that stopped at a
            // terminator would miss it.
            writeFile(file, content + '\0');
        } else if (change == "short") {
            sig.chop(1);
        } else if (change == "long") {
            sig.append('\0');
        } else if (change == "other") {
            // This is a proper 64-byte signature by an accepted key, but over different bytes. It
            // passes the length check and has to fail in the verification itself.
            sig = signature::signBytes("other", m_keys[signer].secretKey);
        }
        if (change != "nosig")
            writeFile(sigFile, sig);

        // verifyFile gets no signature path; it looks for the one named like the file with ".sig"
        // added. Errors in the key list are passed in with the parsed keys and come out in the
        // result.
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
        // The expected count is taken from the built-in list itself, so the row stays right when
        // keys are added to that list or removed.
        QTest::newRow("unset: the built-in list")
            << "-" << int(signature::parsePublicKeys(signature::defaultPublicKeysText()).keys.size())
            << QString();
        QTest::newRow("two keys") << "A;B" << 2 << QString();
        // An empty setting differs from an unset one: it replaces the built-in list with nothing
        // and is no error, whereas "-" falls back to the built-in list.
        QTest::newRow("empty accepts nothing") << "" << 0 << QString();
        // Two good keys stand before the bad one, yet the count is 0. A list with an error yields
        // no keys at all, not the part that could be read.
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
        // The value is deleted rather than assumed absent, because the store may still hold a list
        // from an earlier write.
        if (setting == QLatin1String("-"))
            store.deleteValue(signature::kSettingsKey, signature::kPublicKeysName);
        else
            store.writeString(signature::kSettingsKey, signature::kPublicKeysName, keysText(setting));
        const signature::PublicKeys keys = signature::acceptedPublicKeys(store);
        QCOMPARE(int(keys.keys.size()), keyCount);
        QCOMPARE(keys.ok(), error.isEmpty());
        if (!error.isEmpty()) {
            QVERIFY2(keys.error.contains(error), qPrintable(keys.error));
            // The message has to name the setting as well as the faulty key, so that the user
            // knows where to correct it.
            QVERIFY2(keys.error.contains(QStringLiteral("publicKeys")), qPrintable(keys.error));
        }
    }

    // The Linux settings file edited by hand: the forms the documentation shows keep every key.
    // An unquoted ";" starts a comment there, which is why a list is written in quotes.
    void handEditedSettingsFileKeepsTheKeys_data() {
        // The rows are raw string literals, so backslashes and quotes reach the file exactly as
        // typed.
        QTest::addColumn<QString>("line"); // the value's line in the [Software] section; {A} a key
        QTest::addColumn<int>("keyCount");
        QTest::newRow("quoted, semicolons") << R"(kavrin\update\publicKeys="sz:{A};{B}")" << 2;
        QTest::newRow("blanks") << R"(kavrin\update\publicKeys=sz:{A} {B})" << 2;
        QTest::newRow("unquoted commas") << R"(kavrin\update\publicKeys=sz:{A},{B}, {C})" << 3;
        QTest::newRow("without the type mark") << R"(kavrin\update\publicKeys={A} {B})" << 2;
        // Everything from the semicolon on is dropped before the list is parsed, so A remains as a
        // valid list of one key. The result is a shorter list without an error.
        QTest::newRow("unquoted semicolon: the rest is a comment")
            << R"(kavrin\update\publicKeys=sz:{A};{B})" << 1;
    }
    void handEditedSettingsFileKeepsTheKeys() {
        QFETCH(QString, line);
        QFETCH(int, keyCount);
        const QString location = SettingsStore().location();
        // The braces are needed because keysText replaces a letter only when it stands alone
        // between separators, and here it follows "sz:" or a quote. Each placeholder is turned
        // into its key separately.
        for (const QString& name : {u"A"_s, u"B"_s, u"C"_s})
            line.replace(QLatin1Char('{') + name + QLatin1Char('}'), keysText(name));
        writeFile(location, QStringLiteral("[Software]\n%1\n").arg(line).toUtf8());
        // A new store is opened after the file is written, so the keys come from the edited text
        // and not from values held by an older store object.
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
        // The file is read while the store is still alive, so writeString must have put the value
        // on disk by now and not leave that to the destructor.
        QFile file(store.location());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The type mark "sz:" belongs inside the quotes. This is the same form as the first row of
        // the hand-edited cases, so what the store writes can also be read back.
        QVERIFY2(text.contains(
                     QStringLiteral("publicKeys=\"sz:%1\"").arg(keysText(QStringLiteral("A;B"))).toUtf8()),
                 text.constData());
        QCOMPARE(int(signature::acceptedPublicKeys(SettingsStore()).keys.size()), 2);
        store.deleteValue(signature::kSettingsKey, signature::kPublicKeysName);
    }

    // A value of the wrong type must not pass for an unset one. It gives an error and no keys, so
    // the built-in list does not step in for it.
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
        // One flipped bit leaves the key at 64 bytes, so the length check cannot notice it and the
        // contents have to be checked. Byte 40 lies in the second half of the key.
        damaged[40] = char(damaged[40] ^ 0x10);
        QVERIFY(!signature::isValidSecretKey(damaged, &error));
        QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
        // The first 32 bytes are undamaged, so this refusal comes from the length, and the message
        // says so.
        QVERIFY(!signature::isValidSecretKey(damaged.left(32), &error));
        QVERIFY2(error.contains(QStringLiteral("32 bytes instead of 64")), qPrintable(error));
        // A copy is handed to wipe because releaseCheck later signs with the secret key of C.
        QByteArray secret = m_keys[2].secretKey;
        signature::wipe(secret);
        QVERIFY(secret.isEmpty());
    }

    void releaseParse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // empty: parses
        const QByteArray program = entryLine("program", "2500000", "kavrin2009/kavrin.exe");
        // One entry for each of the four role words. The archive has size 0, which shows that an
        // empty file may be listed.
        const QByteArray all = entryLine("information", "33", "kavrin2009/inf2009.inf") + program +
                               entryLine("data-archive", "0", "kavrin2009/kavrin2009.zip") +
                               entryLine("installer", "5", "kavrin/mdac_typ.exe");
        QTest::newRow("every role") << releaseText(all) << QString();
        QTest::newRow("no files") << releaseText({}) << QString();
        // The two times may be equal. The row "expires before published" sets the expiry one
        // second earlier and is refused, which fixes the boundary from both sides.
        QTest::newRow("expires as published")
            << releaseText(program, "1", "2026-12-01T10:00:00Z", "2026-12-01T10:00:00Z") << QString();
        // Chopping 4 bytes removes exactly "end" and its line break, so the text still ends
        // cleanly after an entry. Chopping 2 leaves "en", which fails on the missing line break
        // instead. Either way a truncated text cannot pass for a shorter list.
        QTest::newRow("cut after a line") << releaseText(program).chopped(4) << "last line is not \"end\"";
        QTest::newRow("cut inside a line")
            << releaseText(program).chopped(2) << "does not end with a line break";
        QTest::newRow("empty") << QByteArray() << "does not end";
        QTest::newRow("carriage returns")
            << QByteArray(releaseText(program)).replace("\n", "\r\n") << "line 1 is not";
        QTest::newRow("other format version")
            << QByteArray(releaseText(program)).replace("information 1", "information 2") << "line 1 is not";
        QTest::newRow("duplicate entry") << releaseText(program + program) << "a second time";
        // Names are unique across the whole list, not per role. Otherwise one file could have two
        // entries that disagree.
        QTest::newRow("same name in two roles")
            << releaseText(program + entryLine("installer", "2500000", "kavrin2009/kavrin.exe"))
            << "a second time";
        // The line of x is no valid entry either, but the expected message is about the size. The
        // length of the text therefore has to be judged before its lines.
        QTest::newRow("oversize") << releaseText(program + QByteArray(70000, 'x') + '\n') << "larger than";
        // The loop runs from 0 to kMaxEntries inclusive, one entry more than allowed. The number
        // in each name keeps them distinct, so the duplicate check does not refuse the text first.
        QTest::newRow("too many entries") << [] {
            QByteArray entries;
            for (int i = 0; i <= release::kMaxEntries; ++i)
                entries += entryLine("installer", "1", "kavrin/f" + QByteArray::number(i));
            return releaseText(entries);
        }() << "more than 256";
        QTest::newRow("release 0") << releaseText(program, "0") << "line 2";
        // A leading zero would give a second spelling of release 7. format would write "7", and
        // the round trip checked in releaseParse would no longer return the same text.
        QTest::newRow("release with leading zero") << releaseText(program, "07") << "line 2";
        QTest::newRow("negative release") << releaseText(program, "-7") << "line 2";
        // 2147483648 is 2 to the power of 31, one more than the largest signed 32-bit number, so
        // this is the first value refused at the upper end.
        QTest::newRow("release beyond 31 bits") << releaseText(program, "2147483648") << "line 2";
        QTest::newRow("release with a blank") << releaseText(program, "7 ") << "line 2";
        QTest::newRow("size with a sign")
            << releaseText(entryLine("program", "+5", "kavrin2009/kavrin.exe")) << "no valid size";
        // Fourteen nines still fit a 64-bit integer, so the refusal comes from a set limit and not
        // from a failed conversion.
        QTest::newRow("size beyond the limit")
            << releaseText(entryLine("program", "99999999999999", "kavrin2009/kavrin.exe"))
            << "no valid size";
        QTest::newRow("upper-case SHA-256")
            << releaseText(entryLine("program", "5", "kavrin2009/kavrin.exe", QByteArray(64, 'A')))
            << "SHA-256";
        QTest::newRow("short SHA-256")
            << releaseText(entryLine("program", "5", "kavrin2009/kavrin.exe", QByteArray(63, 'a')))
            << "SHA-256";
        QTest::newRow("unknown role")
            << releaseText(entryLine("script", "5", "kavrin2009/x")) << "unknown role";
        QTest::newRow("name leaving the root")
            << releaseText(entryLine("program", "5", "../kavrin.exe")) << "no valid file name";
        QTest::newRow("absolute name")
            << releaseText(entryLine("program", "5", "/kavrin2009/kavrin.exe")) << "no valid file name";
        // The fields are separated by blanks, so the blank in the name makes six fields out of
        // five. The line is refused for its shape before the name is looked at, hence the
        // different message.
        QTest::newRow("name with a blank")
            << releaseText("file program 5 " + kSha + " kavrin 2009/x\n") << "is not \"file\"";
        // The offset describes a real moment, but the times have to be written in UTC with Z.
        QTest::newRow("local time") << releaseText(program, "7", "2026-12-01T10:00:00+01:00") << "line 3";
        QTest::newRow("impossible date") << releaseText(program, "7", "2026-02-30T10:00:00Z") << "line 3";
        QTest::newRow("expires before published")
            << releaseText(program, "7", "2026-12-01T10:00:00Z", "2026-12-01T09:59:59Z")
            << "before it was published";
        QTest::newRow("values out of order")
            << QByteArray(releaseText(program)).replace("release 7\npublished", "published") << "line 2";
    }

    void releaseParse() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString reason;
        const std::optional<release::ReleaseInformation> information = release::parse(text, &reason);
        // A text is either parsed or refused with a reason; the empty error column stands for the
        // first outcome.
        QCOMPARE(information.has_value(), error.isEmpty());
        if (information) {
            // The writer gives back the very text: one text, one meaning.
            QCOMPARE(release::format(*information), text);
        } else {
            QVERIFY2(reason.contains(error), qPrintable(reason));
        }
    }

    void releaseCheck_data() {
        QTest::addColumn<QByteArray>("change"); // "" , "tamper", "stranger", "nosig"
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("lowest"); // the release the folder holds
        QTest::addColumn<int>("refusal");
        // The clock is passed to the check as an argument, so the rows can place it anywhere. This
        // moment lies between the default published and expires times.
        const QDateTime during = utc("2026-12-15T00:00:00Z");
        QTest::newRow("good") << QByteArray() << during << qint64(0) << int(release::Refusal::None);
        QTest::newRow("same release as the folder")
            << QByteArray() << during << qint64(7) << int(release::Refusal::None);
        // The text carries release 7. A folder at 7 still accepts it, so the same release can be
        // used again, and a folder at 8 refuses it as a step back.
        QTest::newRow("older than the folder")
            << QByteArray() << during << qint64(8) << int(release::Refusal::Older);
        // The expiry time itself is already too late: at 10:00:00 the information is refused, and
        // at 09:59:59 it still counts.
        QTest::newRow("expired at its last second")
            << QByteArray() << utc("2026-12-31T10:00:00Z") << qint64(0) << int(release::Refusal::Expired);
        QTest::newRow("one second before it expires")
            << QByteArray() << utc("2026-12-31T09:59:59Z") << qint64(0) << int(release::Refusal::None);
        QTest::newRow("tampered text")
            << QByteArray("tamper") << during << qint64(0) << int(release::Refusal::NotSigned);
        QTest::newRow("signed by a stranger")
            << QByteArray("stranger") << during << qint64(0) << int(release::Refusal::NotSigned);
        QTest::newRow("no signature")
            << QByteArray("nosig") << during << qint64(0) << int(release::Refusal::NotSigned);
        // The signature here is genuine, so the check gets past it and the refusal comes from the
        // parser.
        QTest::newRow("signed but malformed")
            << QByteArray("malformed") << during << qint64(0) << int(release::Refusal::Malformed);
    }

    void releaseCheck() {
        QFETCH(QByteArray, change);
        QFETCH(QDateTime, now);
        QFETCH(qint64, lowest);
        QFETCH(int, refusal);
        QByteArray text = releaseText(entryLine("program", "2500000", "kavrin2009/kavrin.exe"));
        // This edit comes before signing, so the signature covers the malformed text. The tamper
        // edit below comes after signing and leaves a text that would parse, so there the
        // signature alone causes the refusal.
        if (change == "malformed")
            text.replace("release 7", "release 07");
        QByteArray sig = signature::signBytes(text, m_keys[change == "stranger" ? 2 : 0].secretKey);
        if (change == "tamper")
            text.replace("2500000", "2500001");
        if (change == "nosig")
            sig.clear();
        const signature::PublicKeys accepted = signature::parsePublicKeys(keysText(QStringLiteral("A;B")));
        const release::Check check = release::check(text, sig, accepted, now, lowest);
        QCOMPARE(int(check.refusal), refusal);
        // Information is handed out only with an acceptance. On a refusal the caller gets an error
        // text and no parsed data it could use by mistake.
        QCOMPARE(check.ok(), check.information.has_value());
        QCOMPARE(check.error.isEmpty(), check.ok());
        if (check.ok())
            QCOMPARE(check.information->release, qint64(7));
    }

    void fileMatchesItsEntry_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("error"); // empty: matches
        const int program = int(release::Role::Program);
        QTest::newRow("the listed program")
            << QByteArray("program bytes") << "kavrin2009/kavrin.exe" << program << QString();
        // Both contents have 13 bytes, so the size agrees and the digest has to tell them apart.
        QTest::newRow("another file of the same size")
            << QByteArray("program bytez") << "kavrin2009/kavrin.exe" << program << "SHA-256 differs";
        QTest::newRow("one byte more") << QByteArray("program bytes!") << "kavrin2009/kavrin.exe" << program
                                       << "has 14 bytes, release 7 says 13";
        // Name, size and digest all agree with the installer's entry; the role alone is wrong. A
        // genuine file must not be usable in the place of another.
        QTest::newRow("the installer taken as the program")
            << QByteArray("installer") << "kavrin/mdac_typ.exe" << program
            << "as the installer, not as the program";
        QTest::newRow("not listed") << QByteArray("program bytes") << "kavrin2009/other.exe" << program
                                    << "does not list it";
    }

    void fileMatchesItsEntry() {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, error);
        release::ReleaseInformation information;
        information.release = 7;
        // The list is built directly, without text or signature, since matchesEntry depends on the
        // entries and the release number it quotes in messages. The sizes are the lengths of the
        // two contents, 13 and 9.
        information.entries = {{QStringLiteral("kavrin2009/kavrin.exe"), release::Role::Program, 13,
                                release::sha256OfBytes("program bytes")},
                               {QStringLiteral("kavrin/mdac_typ.exe"), release::Role::Installer, 9,
                                release::sha256OfBytes("installer")}};
        // The file on disk has an unrelated name. The entry is found through the name passed
        // beside the path, so a file can be checked before it has its final place.
        const QString path = writeFile(m_dir.filePath(QStringLiteral("candidate")), content);
        QString reason;
        QCOMPARE(release::matchesEntry(information, name, release::Role(role), path, &reason),
                 error.isEmpty());
        // For a matching row the expected text is empty, which any string contains, so this line
        // tests the refusals only.
        QVERIFY2(reason.contains(error), qPrintable(reason));
        QCOMPARE(release::sha256OfFile(path, &reason), release::sha256OfBytes(content));
    }

    void folderReleaseOnlyGrows() {
        const QString folder = m_dir.filePath(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(folder));
        // A folder without a record counts as release 0, which is below every valid release, so
        // the first one is accepted.
        QCOMPARE(release::folderRelease(folder), qint64(0));
        QString error;
        QVERIFY(release::raiseFolderRelease(folder, 5, &error));
        QCOMPARE(release::folderRelease(folder), qint64(5));
        // Raising to a lower number succeeds and changes nothing: the record stays at 5. Callers
        // need not compare the releases first.
        QVERIFY(release::raiseFolderRelease(folder, 3, &error));
        QCOMPARE(release::folderRelease(folder), qint64(5));
        QVERIFY(release::raiseFolderRelease(folder, 9, &error));
        QCOMPARE(release::folderRelease(folder), qint64(9));
        // After several raises the record is the one file in the folder. Hidden files are listed
        // too, so a leftover temporary file would show up.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{release::kFolderReleaseFile});
        // A record that is no number counts as none.
        writeFile(QDir(folder).filePath(release::kFolderReleaseFile), "nine\n");
        QCOMPARE(release::folderRelease(folder), qint64(0));
    }
};

// This main creates a QCoreApplication without a GUI, so the tests run on machines without a
// display. The moc include after it is needed because a class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestSignature)
#include "tst_signature.moc"
