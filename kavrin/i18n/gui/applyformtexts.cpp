#include "applyformtexts.h"

#include "kavrin/i18n/texts.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMetaClassInfo>
#include <QPicture>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace kavrin::i18n {

namespace {

int tagOf(const QObject* object) {
    bool ok = false;
    const int tag = object->property("tag").toInt(&ok);
    return ok ? tag : 0;
}

// A QLabel is a picture while it shows an image; a label's caption would replace the image.
bool isPicture(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->pixmap().isNull() || label->movie() || !label->picture().isNull();
    return widget->metaObject()->indexOfProperty("pixmap") >= 0;
}

bool isSpeedButton(const QObject* object) {
    if (const auto* toolButton = qobject_cast<const QToolButton*>(object))
        return toolButton->autoRaise();
    if (const auto* pushButton = qobject_cast<const QPushButton*>(object))
        return pushButton->isFlat();
    return false;
}

// The property a report label shows its caption in, or nullptr for any other class.
const char* reportLabelProperty(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    const int info = meta->indexOfClassInfo("KavrinReportLabel");
    return info >= 0 ? meta->classInfo(info).value() : nullptr;
}

void applyRules(QObject* object, const QString& text) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (auto* label = qobject_cast<QLabel*>(object); label && !isPicture(label))
        label->setText(text);
    if (isSpeedButton(object))
        static_cast<QAbstractButton*>(object)->setText(text);
    if (const char* property = reportLabelProperty(object))
        object->setProperty(property, text);
    if (auto* radio = qobject_cast<QRadioButton*>(object))
        radio->setText(text);
    if (auto* check = qobject_cast<QCheckBox*>(object))
        check->setText(text);
    if (auto* action = qobject_cast<QAction*>(object))
        action->setText(text);
    if (auto* menu = qobject_cast<QMenu*>(object))
        menu->setTitle(text);
    if (widget && isPicture(widget))
        widget->setToolTip(text);
}

void walk(const QObject* parent, int languageNumber) {
    // A copy: setting a text can add children (a label showing rich text creates its text control).
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        if (const int tag = tagOf(child); tag != 0)
            applyRules(child, GetTranslatedText(tag, languageNumber));
        walk(child, languageNumber);
    }
}

} // namespace

void ApplyFormTexts(QObject* form, int languageNumber) {
    if (form)
        walk(form, languageNumber);
}

} // namespace kavrin::i18n
