// The proxy dialog: its fields, the port rule with its message, and every way out.
#include "atualiza/gui/fmproxy.h"
#include "updaterfakes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace atualiza;

// Drives the proxy dialog as a user would: a test builds its own TFmProxy, finds the widgets by
// object name, types or clicks, then reads visibility, tag, result and the field accessors. The
// port rule is also tested apart from the dialog, through the static parsePort and a table of
// texts. Where OK is pressed, a ScopedMessages is in place first, so that the test can count the
// messages shown.
class TestFmProxy : public QObject {
    Q_OBJECT

private slots:
    void dialogLayout();
    void portRule_data();
    void portRule();
    void portWithALetterShowsTheMessageAndStays();
    void okAcceptsWithTagOne();
    void cancelAndEscapeLeaveWithTagZero_data();
    void cancelAndEscapeLeaveWithTagZero();
};

void TestFmProxy::dialogLayout() {
    TFmProxy dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Proxy Configuration"));
    QCOMPARE(dialog.size(), QSize(230, 160));
    const QList<std::pair<const char*, const char*>> labels{
        {"Label3", "Proxy:"}, {"Label4", "Port:"}, {"Label5", "User:"}, {"Label6", "Pass"}};
    for (const auto& [name, text] : labels) {
        // The object names are the tests' handle on the widgets, so renaming one in the dialog
        // breaks the lookup. The check below stops on a null label before its text is read.
        auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), QLatin1String(text));
    }
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("80"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Edit4"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The echo mode leaves the choice of mask character to the style, so the asterisk needs a
    // check of its own.
    QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
             int('*'));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->text(), QStringLiteral("Cancelar"));
    QCOMPARE(dialog.tag(), 0);
}

void TestFmProxy::portRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port"); // -1: not an integer
    QTest::newRow("8080") << "8080" << 8080;
    QTest::newRow("blanks around") << " 3128 " << 3128;
    QTest::newRow("sign") << "+80" << 80;
    QTest::newRow("letter") << "31a8" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("decimal") << "80.0" << -1;
    // 99999999999 is beyond 2147483647, the top of a 32-bit int, so it must give no value and not
    // a wrapped number.
    QTest::newRow("too large for an integer") << "99999999999" << -1;
}

void TestFmProxy::portRule() {
    QFETCH(QString, text);
    QFETCH(int, port);
    // A missing value becomes -1 here, so no row may expect -1 for a valid text: the two could not
    // be told apart.
    QCOMPARE(TFmProxy::parsePort(text).value_or(-1), port);
}

void TestFmProxy::portWithALetterShowsTheMessageAndStays() {
    ScopedMessages messages;
    TFmProxy dialog;
    dialog.setProxy(QStringLiteral("proxy.example"), 8080);
    dialog.show();
    // The key lands after the digits set above, giving 8080x.
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Edit2")), QStringLiteral("x"));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Edit3")), QStringLiteral("alice"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).icon, kavrin::UserMessages::Icon::Information);
    QCOMPARE(messages.shown.at(0).caption, QString());
    QCOMPARE(messages.shown.at(0).text, QStringLiteral("The proxy port must be a valid integer value!"));
    QVERIFY(dialog.isVisible());
    // A refused OK leaves the tag at its starting 0 and keeps what was typed, so the user can
    // correct the port alone.
    QCOMPARE(dialog.tag(), 0);
    QCOMPARE(dialog.proxyHost(), QStringLiteral("proxy.example"));
    QCOMPARE(dialog.portText(), QStringLiteral("8080x"));
    QCOMPARE(dialog.user(), QStringLiteral("alice"));
}

void TestFmProxy::okAcceptsWithTagOne() {
    ScopedMessages messages;
    TFmProxy dialog;
    dialog.show();
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("cache.example"));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Edit4")), QStringLiteral("pw"));
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("Edit4")),
                    Qt::Key_Return); // the default button
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.tag(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.proxyHost(), QStringLiteral("cache.example"));
    // No port was typed: 80 is what the field starts with.
    QCOMPARE(dialog.port(), 80);
    QCOMPARE(dialog.password(), QStringLiteral("pw"));
    QVERIFY(messages.shown.isEmpty());
}

void TestFmProxy::cancelAndEscapeLeaveWithTagZero_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancelar") << false;
    QTest::newRow("Escape") << true;
}

void TestFmProxy::cancelAndEscapeLeaveWithTagZero() {
    QFETCH(bool, escape);
    TFmProxy dialog;
    dialog.show();
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("cache.example"));
    if (escape)
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("Edit1")), Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
    // A fresh dialog already has tag 0 and result 0, which is Rejected, so visibility is what
    // proves that it was left.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.tag(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(TestFmProxy)
#include "tst_fmproxy.moc"
