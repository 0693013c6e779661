#include "applyupdatertexts.h"

#include "atualiza/core/updatertexts.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace atualiza {

namespace {

int tagOf(const QObject* object) {
    bool ok = false;
    const int tag = object->property("tag").toInt(&ok);
    return ok ? tag : 0;
}

bool isSpeedButton(const QObject* object) {
    if (const auto* toolButton = qobject_cast<const QToolButton*>(object))
        return toolButton->autoRaise();
    if (const auto* pushButton = qobject_cast<const QPushButton*>(object))
        return pushButton->isFlat();
    return false;
}

void apply(QObject* object, int tag, const kavrin::SettingsStore& settings) {
    const auto text = [&] { return GetUpdaterText(tag, settings); };
    if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text());
    if (isSpeedButton(object))
        static_cast<QWidget*>(object)->setToolTip(text());
    if (auto* button = qobject_cast<QPushButton*>(object); button && !button->isFlat())
        button->setText(text());
    if (auto* radio = qobject_cast<QRadioButton*>(object))
        radio->setText(text());
}

void walk(const QObject* parent, const kavrin::SettingsStore& settings) {
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        if (const int tag = tagOf(child); tag != 0)
            apply(child, tag, settings);
        walk(child, settings);
    }
}

} // namespace

void ApplyUpdaterTexts(QObject* window, const kavrin::SettingsStore& settings) {
    if (window)
        walk(window, settings);
}

} // namespace atualiza
