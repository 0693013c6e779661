/*
 * Walks a form's object tree to hand tagged objects to a callback, and recognises flat buttons.
 */
#include "taggedtexts.h"

#include <QPushButton>
#include <QToolButton>

namespace kavrin {

namespace {

int tagOf(const QObject* object) {
    bool ok = false;
    // A missing property gives an invalid QVariant, whose toInt() fails, so it counts as tag 0.
    const int tag = object->property("tag").toInt(&ok);
    return ok ? tag : 0;
}

void walk(const QObject* parent, const std::function<void(QObject*, int)>& apply) {
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        if (const int tag = tagOf(child); tag != 0)
            apply(child, tag);
        // Walked after its own call, so children that apply has just added to this child are
        // visited too.
        walk(child, apply);
    }
}

} // namespace

void forEachTaggedObject(QObject* form, const std::function<void(QObject* object, int tag)>& apply) {
    if (form)
        walk(form, apply);
}

bool isSpeedButton(const QObject* object) {
    if (const auto* toolButton = qobject_cast<const QToolButton*>(object))
        return toolButton->autoRaise();
    if (const auto* pushButton = qobject_cast<const QPushButton*>(object))
        return pushButton->isFlat();
    return false;
}

} // namespace kavrin
