/*
 * Walks a window's tagged objects and puts the text each tag selects where the object's class
 * shows it. The class tests run in sequence rather than as alternatives, and an object that passes
 * none keeps its texts.
 */
#include "applyupdatertexts.h"

#include "atualiza/core/updatertexts.h"
#include "common/gui/taggedtexts.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace atualiza {

namespace {

void apply(QObject* object, int tag, const kavrin::SettingsStore& settings) {
    const auto text = [&] { return GetUpdaterText(tag, settings); };
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text());
    if (kavrin::isSpeedButton(object))
        static_cast<QWidget*>(object)->setToolTip(text());
    // A flat QPushButton got the text as its tooltip above, so its caption stays as it is.
    if (auto* button = qobject_cast<QPushButton*>(object); button && !button->isFlat())
        button->setText(text());
    if (auto* radio = qobject_cast<QRadioButton*>(object))
        radio->setText(text());
}

} // namespace

void ApplyUpdaterTexts(QObject* window, const kavrin::SettingsStore& settings) {
    kavrin::forEachTaggedObject(window,
                                [&settings](QObject* object, int tag) { apply(object, tag, settings); });
}

} // namespace atualiza
