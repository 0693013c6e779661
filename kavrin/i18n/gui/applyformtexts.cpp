/*
 * Gives each tagged object of a form its translated text, in the property its class shows. The
 * form walk supplies object and tag, the tag selects the text, and a chain of independent class
 * checks decides where it goes.
 */
#include "applyformtexts.h"

#include "common/gui/taggedtexts.h"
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

namespace kavrin::i18n {

namespace {

// A QLabel is a picture while it shows an image; a label's caption would replace the image.
bool isPicture(const QWidget* widget) {
    // The answer depends on what the label shows at this moment, so images must be set before the
    // texts are applied.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->pixmap().isNull() || label->movie() || !label->picture().isNull();
    return widget->metaObject()->indexOfProperty("pixmap") >= 0;
}

// The property a report label shows its caption in, or nullptr for any other class.
const char* reportLabelProperty(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    // The lookup includes base classes, so a class derived from a report label counts as one too.
    const int info = meta->indexOfClassInfo("KavrinReportLabel");
    return info >= 0 ? meta->classInfo(info).value() : nullptr;
}

void applyRules(QObject* object, const QString& text) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (auto* label = qobject_cast<QLabel*>(object); label && !isPicture(label))
        label->setText(text);
    // The cast relies on isSpeedButton accepting only button classes.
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
    // A label that took the text above is still no picture here, so it doesn't get a tooltip as
    // well.
    if (widget && isPicture(widget))
        widget->setToolTip(text);
}

} // namespace

void ApplyFormTexts(QObject* form, int languageNumber) {
    forEachTaggedObject(form, [languageNumber](QObject* object, int tag) {
        applyRules(object, GetTranslatedText(tag, languageNumber));
    });
}

} // namespace kavrin::i18n
