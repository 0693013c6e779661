// The form walk: which controls receive the text of their tag, and where.
#include "kavrin/i18n/gui/applyformtexts.h"
#include "kavrin/i18n/texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace kavrin::i18n;

// A report label as the report layer declares it: not a widget, its caption in a property.
class FakeReportLabel : public QObject {
    Q_OBJECT
    Q_CLASSINFO("KavrinReportLabel", "caption")
    Q_PROPERTY(QString caption MEMBER m_caption)
public:
    using QObject::QObject;
    // Starts with the design text, so a caption the walk left alone can be told from one it
    // emptied.
    QString m_caption = QStringLiteral("design");
};

// A label of a report class derived from it takes the rule too.
class FakeDerivedReportLabel : public FakeReportLabel {
    Q_OBJECT
public:
    using FakeReportLabel::FakeReportLabel;
};

// A data-bound report text: a text property but no marker, so the walk leaves it alone.
class FakeReportDataText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER m_text)
public:
    using QObject::QObject;
    // Must still read "design" after the walk.
    QString m_text = QStringLiteral("design");
};

// A picture widget class of its own (not a QLabel): it has a pixmap property.
class FakePictureWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
public:
    using QWidget::QWidget;
    QPixmap pixmap() const { return m_pixmap; }
    // Only stores the picture. The widget is never painted here, so no repaint is requested.
    void setPixmap(const QPixmap& pixmap) { m_pixmap = pixmap; }

private:
    // Stays null in buildForm(), so the walk has to recognise the widget by its having the
    // property, not by an image in it.
    QPixmap m_pixmap;
};

namespace {

// The marker for "untouched": a row that expects this value checks that the walk wrote nothing.
const QString kDesign = QStringLiteral("design");

// Creates a control as a child of parent, which owns it, and names it so that the tests can find
// it again.
template <typename T, typename Parent> T* tagged(Parent* parent, const char* name, int tag) {
    auto* object = new T(parent);
    object->setObjectName(QLatin1String(name));
    // Tag 0 sets no property at all, so the "untagged" controls lack the property rather than
    // holding a zero.
    if (tag != 0)
        object->setProperty("tag", tag);
    return object;
}

// Any picture that is not null will do. Pixmaps need a running GUI application, so it is made on
// demand and not as a constant.
QPixmap somePicture() {
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    return picture;
}

// A form with a control of every class the walk knows and of some it must leave alone, most of
// them with the design text "design" and the design tooltip "tip".
std::unique_ptr<QWidget> buildForm() {
    // Owns the whole tree: the controls, menus and fake report objects go when the form does.
    auto form = std::make_unique<QWidget>();
    // Sets both text and tooltip, so a test can see which of the two the walk wrote and that the
    // other stayed.
    const auto label = [&](QWidget* parent, const char* name, int tag) {
        auto* control = tagged<QLabel>(parent, name, tag);
        control->setText(kDesign);
        control->setToolTip(QStringLiteral("tip"));
        return control;
    };
    label(form.get(), "labelTagged", 1);
    label(form.get(), "labelUntagged", 0);
    // -1 and 136 are tags without a text. Both labels are expected to end up empty, not to keep
    // the design text.
    label(form.get(), "labelWithoutEntry", -1);
    label(form.get(), "labelTagInGap", 136);
    auto* panel = tagged<QFrame>(form.get(), "panel", 14); // panels are not walked, their children are
    label(panel, "labelInPanel", 14);
    // Setting a pixmap makes QLabel drop its text, so the caption "design" is already gone before
    // the walk runs.
    label(form.get(), "picture", 126)->setPixmap(somePicture());
    label(form.get(), "pictureUntagged", 0)->setPixmap(somePicture());
    // Gets no pixmap, yet its tooltip is expected to be translated.
    tagged<FakePictureWidget>(form.get(), "pictureWidget", 127)->setToolTip(QStringLiteral("tip"));

    // Handles both button classes. The flat look is called autoRaise on QToolButton and flat on
    // QPushButton, and neither class has the other's setter, so the choice has to be made at
    // compile time.
    const auto button = [&](auto* control, bool flat) {
        control->setText(kDesign);
        control->setToolTip(QStringLiteral("tip"));
        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(control)>, QToolButton>)
            control->setAutoRaise(flat);
        else
            control->setFlat(flat);
    };
    // Of these four tagged buttons the two flat ones take the text and the two raised ones keep
    // theirs; the class makes no difference.
    button(tagged<QToolButton>(form.get(), "speedToolButton", 19), true);
    button(tagged<QPushButton>(form.get(), "speedPushButton", 126), true);
    button(tagged<QPushButton>(form.get(), "bitmapButton", 4), false);
    button(tagged<QToolButton>(form.get(), "plainToolButton", 4), false);
    tagged<QRadioButton>(form.get(), "radio", 33)->setText(kDesign);
    tagged<QCheckBox>(form.get(), "check", 107)->setText(kDesign);
    tagged<QCheckBox>(form.get(), "checkUntagged", 0)->setText(kDesign);
    // The combo box and the line edit carry tags as well, but the walk must leave their contents
    // and tooltips alone.
    auto* combo = tagged<QComboBox>(form.get(), "combo", 78);
    combo->addItem(kDesign);
    combo->setToolTip(QStringLiteral("tip"));
    tagged<QLineEdit>(form.get(), "edit", 25)->setText(kDesign);

    auto* menuBar = tagged<QMenuBar>(form.get(), "menuBar", 0);
    // The menu and its actions are nested below the menu bar, so the walk has to reach further
    // than the form's direct children.
    QMenu* view = menuBar->addMenu(kDesign);
    view->setObjectName(QStringLiteral("menuView"));
    view->setProperty("tag", 18);
    QAction* catalogue = view->addAction(kDesign);
    catalogue->setObjectName(QStringLiteral("actionCatalogue"));
    catalogue->setProperty("tag", 74);
    view->addAction(kDesign)->setObjectName(QStringLiteral("actionUntagged"));

    // Plain QObjects can be children of a widget too, so the walk meets them although they are not
    // widgets.
    tagged<FakeReportLabel>(form.get(), "reportLabel", 56);
    tagged<FakeDerivedReportLabel>(form.get(), "reportLabelDerived", 95);
    tagged<FakeReportLabel>(form.get(), "reportLabelWithoutEntry", -1);
    // Carries the same tag as reportLabel, so it is not a missing tag that keeps it unchanged.
    tagged<FakeReportDataText>(form.get(), "reportDataText", 56);
    return form;
}

// Reads through the property system, so one comparison serves widgets, menus, actions and report
// objects alike. An unknown property gives an empty string, so a misspelt name would pass in a row
// that expects empty text.
QString text(QObject* object, const char* property) {
    return object->property(property).toString();
}

} // namespace

// Every test except the null one builds a fresh form, walks it with ApplyFormTexts and looks
// controls up by object name. Nothing is kept between tests.
class TestApplyFormTexts : public QObject {
    Q_OBJECT

private slots:
    void walkSetsTexts_data();
    void walkSetsTexts();
    void picturesKeepTheirImage();
    void languageWithoutTableEmptiesTaggedControls();
    void walkingTwiceGivesTheSameTexts();
    void nullFormIsIgnored();
};

// 28 checks for each of 4 languages give 112 rows, each checking one property of one control.
void TestApplyFormTexts::walkSetsTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");

    // Expected texts come from the lookup itself, so these rows check where a text lands, not its
    // wording. Two literal texts are checked in the tests further down.
    const auto tr = [](int index, int language) { return GetTranslatedText(index, language); };
    for (int language : {2, 3, 1, 5}) {
        // The row name joins language, object and property, as in "2 labelTagged.text", so a
        // failing row identifies itself.
        const auto row = [&](const char* object, const char* property, const QString& expected) {
            QTest::addRow("%d %s.%s", language, object, property)
                << language << QString::fromLatin1(object) << QString::fromLatin1(property) << expected;
        };
        row("labelTagged", "text", tr(1, language));
        row("labelTagged", "toolTip", QStringLiteral("tip"));
        row("labelUntagged", "text", kDesign);
        row("labelWithoutEntry", "text", QString());
        row("labelTagInGap", "text", QString());
        row("labelInPanel", "text", tr(14, language));
        row("picture", "toolTip", tr(126, language));
        row("picture", "text", QString()); // a picture label shows no caption
        row("pictureUntagged", "toolTip", QStringLiteral("tip"));
        row("pictureWidget", "toolTip", tr(127, language));
        // A flat button takes its text as the caption and keeps its tooltip; a picture does the
        // reverse.
        row("speedToolButton", "text", tr(19, language));
        row("speedToolButton", "toolTip", QStringLiteral("tip"));
        row("speedPushButton", "text", tr(126, language));
        row("bitmapButton", "text", kDesign);
        row("plainToolButton", "text", kDesign);
        row("radio", "text", tr(33, language));
        row("check", "text", tr(107, language));
        row("checkUntagged", "text", kDesign);
        row("combo", "currentText", kDesign);
        row("combo", "toolTip", QStringLiteral("tip"));
        row("edit", "text", kDesign);
        row("menuView", "title", tr(18, language));
        row("actionCatalogue", "text", tr(74, language));
        row("actionUntagged", "text", kDesign);
        row("reportLabel", "caption", tr(56, language));
        row("reportLabelDerived", "caption", tr(95, language));
        row("reportLabelWithoutEntry", "caption", QString());
        row("reportDataText", "text", kDesign);
    }
}

void TestApplyFormTexts::walkSetsTexts() {
    QFETCH(int, language);
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    // Built anew for each row, so no row sees texts left by a walk in another language.
    const std::unique_ptr<QWidget> form = buildForm();
    ApplyFormTexts(form.get(), language);
    // The search is recursive, so controls inside the panel and actions inside the menu are found
    // too.
    QObject* found = form->findChild<QObject*>(object);
    QVERIFY2(found, qPrintable(object));
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call.
    QCOMPARE(text(found, property.toLatin1().constData()), expected);
}

// Translating a picture's tooltip must not clear its pixmap, as setting a text on the label would.
void TestApplyFormTexts::picturesKeepTheirImage() {
    const std::unique_ptr<QWidget> form = buildForm();
    ApplyFormTexts(form.get(), 2);
    auto* picture = form->findChild<QLabel*>(QStringLiteral("picture"));
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(picture->toolTip(), QStringLiteral("Pesquisar"));
}

void TestApplyFormTexts::languageWithoutTableEmptiesTaggedControls() {
    const std::unique_ptr<QWidget> form = buildForm();
    // Language 0 has no texts. Controls that take a text are emptied, while the untagged label and
    // the raised button still show the design text.
    ApplyFormTexts(form.get(), 0);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("labelTagged"))->text(), QString());
    QCOMPARE(form->findChild<QMenu*>(QStringLiteral("menuView"))->title(), QString());
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("labelUntagged"))->text(), kDesign);
    QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("bitmapButton"))->text(), kDesign);
}

// The second walk meets texts that are already translated, so the result must depend on the tag
// and not on the present caption.
void TestApplyFormTexts::walkingTwiceGivesTheSameTexts() {
    const std::unique_ptr<QWidget> form = buildForm();
    ApplyFormTexts(form.get(), 6);
    const QString once = form->findChild<QLabel*>(QStringLiteral("labelInPanel"))->text();
    ApplyFormTexts(form.get(), 6);
    QCOMPARE(form->findChild<QLabel*>(QStringLiteral("labelInPanel"))->text(), once);
    // Pins the wording, so that two equally empty results cannot pass.
    QCOMPARE(once, QStringLiteral(u"Marché"));
}

void TestApplyFormTexts::nullFormIsIgnored() {
    // There is nothing to compare: the test passes when the call returns without crashing.
    ApplyFormTexts(nullptr, 2);
}

// Widgets and pixmaps need a full QApplication, which this macro creates.
QTEST_MAIN(TestApplyFormTexts)
#include "tst_applyformtexts.moc"
