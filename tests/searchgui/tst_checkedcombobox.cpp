// The checked combo box of the market selector: checks, the shown text, the change event and the
// open list that stays open while entries are checked.
#include "kavrin/search/gui/checkedcombobox.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

using kavrin::search::TCheckedComboBox;

// Tests the combo box through its public calls and through its real open list. Qt Test calls
// init() before and cleanup() after each test slot, so a test begins with a new box of five
// entries at positions 0 to 4, none of them checked. A QSignalSpy counts checkedChanged only from
// the moment it is built, so its place in a test decides what is counted.
class TestCheckedComboBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entriesStartUncheckedAndShowTheEmptyText();
    void shownTextListsCheckedEntriesInOrder();
    void changeFiresOnlyWhenTheSetOfChecksChanges();
    void programChangesFireTheEventToo();
    void clickInTheOpenListTogglesAndKeepsItOpen();
    void spaceInTheOpenListToggles();
    void clearingTheListForgetsTheChecks();

private:
    std::unique_ptr<TCheckedComboBox> m_box;
};

void TestCheckedComboBox::init() {
    m_box = std::make_unique<TCheckedComboBox>();
    // Ten visible items is more than the five entries, so the open list has room for every row and
    // the click test can reach row 3 without scrolling.
    m_box->resize(140, 24);
    m_box->setMaxVisibleItems(10);
    // The tests name entries by position, so this order matters: 1 is South America, 2 Brazil, 3
    // Europe.
    for (const char* name : {"All", "South America", "Brazil", "Europe", "North America"})
        m_box->addItem(QString::fromLatin1(name));
    m_box->setEmptyText(QStringLiteral("Market"));
}

void TestCheckedComboBox::cleanup() {
    m_box.reset();
}

void TestCheckedComboBox::entriesStartUncheckedAndShowTheEmptyText() {
    QCOMPARE(m_box->count(), 5);
    QVERIFY(m_box->checkedIndexes().isEmpty());
    QCOMPARE(m_box->displayText(), QStringLiteral("Market"));
    // Added entries carry a check box.
    QVERIFY(m_box->model()->flags(m_box->model()->index(2, 0)) & Qt::ItemIsUserCheckable);
}

void TestCheckedComboBox::shownTextListsCheckedEntriesInOrder() {
    // Entry 3 is checked before entry 1, so the expected {1, 3} shows that the result follows the
    // position and not the order of checking.
    m_box->setChecked(3, true);
    m_box->setChecked(1, true);
    QCOMPARE(m_box->checkedIndexes(), QList<int>({1, 3}));
    QCOMPARE(m_box->displayText(), QStringLiteral("South America, Europe"));
    m_box->setChecked(1, false);
    m_box->setChecked(3, false);
    QCOMPARE(m_box->displayText(), QStringLiteral("Market"));
}

void TestCheckedComboBox::changeFiresOnlyWhenTheSetOfChecksChanges() {
    QSignalSpy changed(m_box.get(), &TCheckedComboBox::checkedChanged);
    m_box->setChecked(2, true);
    QCOMPARE(changed.count(), 1);
    m_box->setChecked(2, true); // already checked
    QCOMPARE(changed.count(), 1);
    m_box->setItemText(2, QStringLiteral("Brasil")); // a text is no check
    QCOMPARE(changed.count(), 1);
    m_box->setCurrentIndex(4); // nor is the current entry
    QCOMPARE(changed.count(), 1);
    m_box->setChecked(2, false);
    QCOMPARE(changed.count(), 2);
    m_box->setChecked(7, true); // no such entry
    QCOMPARE(changed.count(), 2);
}

void TestCheckedComboBox::programChangesFireTheEventToo() {
    QSignalSpy changed(m_box.get(), &TCheckedComboBox::checkedChanged);
    m_box->setAllChecked(true);
    QCOMPARE(changed.count(), 5); // one per entry that changed
    QCOMPARE(m_box->checkedIndexes(), QList<int>({0, 1, 2, 3, 4}));
    m_box->setAllChecked(false);
    // The spy counts on from 5, so five removed checks make 10.
    QCOMPARE(changed.count(), 10);
}

void TestCheckedComboBox::clickInTheOpenListTogglesAndKeepsItOpen() {
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    QSignalSpy changed(m_box.get(), &TCheckedComboBox::checkedChanged);
    m_box->showPopup();
    QAbstractItemView* list = m_box->view();
    QTRY_VERIFY(list->isVisible());
    // visualRect() gives viewport coordinates, which is why the clicks go to the viewport and not
    // to the list itself. One rectangle serves both clicks because the list stays open and does
    // not move in between.
    const QRect europe = list->visualRect(list->model()->index(3, 0));
    QVERIFY(europe.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, europe.center());
    QVERIFY(m_box->checked(3));
    QCOMPARE(changed.count(), 1);
    QVERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, europe.center());
    QVERIFY(!m_box->checked(3));
    QCOMPARE(changed.count(), 2);
    QVERIFY(list->isVisible());
    m_box->hidePopup();
}

void TestCheckedComboBox::spaceInTheOpenListToggles() {
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_box->showPopup();
    QAbstractItemView* list = m_box->view();
    QTRY_VERIFY(list->isVisible());
    // Space acts on the current entry, so the test makes row 1 current first.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Space);
    QVERIFY(m_box->checked(1));
    QVERIFY(list->isVisible());
    m_box->hidePopup();
}

void TestCheckedComboBox::clearingTheListForgetsTheChecks() {
    m_box->setChecked(2, true);
    // Built after the check was set, so the count of 1 below comes from clear() alone.
    QSignalSpy changed(m_box.get(), &TCheckedComboBox::checkedChanged);
    m_box->clear();
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_box->checkedIndexes().isEmpty());
    // The same text as the entry that was checked, now at position 0: a check must not come back
    // by text or by position, and adding an entry must not fire the event.
    m_box->addItem(QStringLiteral("Brazil"));
    QVERIFY(!m_box->checked(0));
    QCOMPARE(changed.count(), 1);
}

QTEST_MAIN(TestCheckedComboBox)
#include "tst_checkedcombobox.moc"
