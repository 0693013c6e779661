#pragma once

#include <QObject>
#include <functional>

namespace kavrin {

// Calls `apply` for every object below the form, depth first, whose "tag" property holds
// a text index other than 0. Children are listed before each call, since setting a text can add
// children (a label showing rich text creates its text control).
void forEachTaggedObject(QObject* form, const std::function<void(QObject* object, int tag)>& apply);

// A flat tool or push button: the kind of button that shows a picture and no caption.
bool isSpeedButton(const QObject* object);

} // namespace kavrin
