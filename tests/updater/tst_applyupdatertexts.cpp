// The walk that puts the updater's texts on its window: which classes receive the text of their
// tag, and where.
#include "atualiza/gui/applyupdatertexts.h"
#include "common/settingsstore.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace atualiza;

class TestApplyUpdaterTexts : public QObject {
    Q_OBJECT

private slots:
    void classesAndPlaces();
};

void TestApplyUpdaterTexts::classesAndPlaces() {
    kavrin::SettingsStore store;
    store.writeInteger(QStringLiteral("Software\\kavrin\\idioma"), QStringLiteral("idioma"), 2);
    QWidget form;
    form.setProperty("tag", 3); // the window is not among its own components
    form.setWindowTitle(QStringLiteral("fixed"));
    auto* panel = new QFrame(&form);
    auto tagged = [](QObject* object, int tag) {
        object->setProperty("tag", tag);
        return object;
    };
    auto* label =
        static_cast<QLabel*>(tagged(new QLabel(QStringLiteral("x"), panel), 1)); // nested in a panel
    auto* untagged = new QLabel(QStringLiteral("keeps"), &form);
    auto* bitButton = static_cast<QPushButton*>(tagged(new QPushButton(QStringLiteral("x"), &form), 4));
    auto* flatButton = static_cast<QPushButton*>(tagged(new QPushButton(QStringLiteral("flat"), &form), 6));
    flatButton->setFlat(true);
    auto* speedButton = static_cast<QToolButton*>(tagged(new QToolButton(&form), 7));
    speedButton->setAutoRaise(true);
    auto* toolButton = static_cast<QToolButton*>(tagged(new QToolButton(&form), 7));
    auto* radio = static_cast<QRadioButton*>(tagged(new QRadioButton(QStringLiteral("x"), &form), 5));
    auto* edit = static_cast<QLineEdit*>(tagged(new QLineEdit(QStringLiteral("keeps"), &form), 2));
    auto* check = static_cast<QCheckBox*>(tagged(new QCheckBox(QStringLiteral("keeps"), &form), 2));
    auto* missing = static_cast<QLabel*>(tagged(new QLabel(QStringLiteral("x"), &form), 8));

    ApplyUpdaterTexts(&form, store);

    QCOMPARE(form.windowTitle(), QStringLiteral("fixed"));
    QCOMPARE(label->text(), QStringLiteral("Atualizar a cada"));
    QCOMPARE(untagged->text(), QStringLiteral("keeps"));
    QCOMPARE(bitButton->text(), QStringLiteral("Cancelar"));
    QCOMPARE(flatButton->text(), QStringLiteral("flat")); // a speed button: the hint, not the caption
    QCOMPARE(flatButton->toolTip(), QString::fromUtf8("Verificando novas versões do catálogo Kavrin"));
    QVERIFY(speedButton->toolTip().startsWith(QStringLiteral("Conectando a Internet")));
    QVERIFY(speedButton->text().isEmpty());
    QVERIFY(toolButton->toolTip().isEmpty());
    QCOMPARE(radio->text(), QStringLiteral("Fechar"));
    QCOMPARE(edit->text(), QStringLiteral("keeps"));
    QCOMPARE(check->text(), QStringLiteral("keeps"));
    QCOMPARE(missing->text(), QString()); // no entry at the index: the empty text
}

QTEST_MAIN(TestApplyUpdaterTexts)
#include "tst_applyupdatertexts.moc"
