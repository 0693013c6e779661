/*
 * Each call of show() adds one entry to a list and opens nothing; captions() and texts() each copy
 * one field of those entries in call order, so the same index in both means the same message.
 */
#pragma once

#include "common/gui/usermessages.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kavrin::testsupport {

// Keeps the message boxes the program would show, for a test to read.
class RecordingMessages : public UserMessages {
public:
    struct Message {
        Icon icon;
        QString caption;
        QString text;
    };
    void show(Icon icon, const QString& caption, const QString& text) override {
        shown.append({icon, caption, text});
    }
    QList<Message> shown;

    QStringList captions() const {
        QStringList all;
        for (const Message& message : shown)
            all << message.caption;
        return all;
    }
    QStringList texts() const {
        QStringList all;
        for (const Message& message : shown)
            all << message.text;
        return all;
    }
};

} // namespace kavrin::testsupport
