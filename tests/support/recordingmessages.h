#pragma once

#include "common/gui/usermessages.h"

#include <QList>
#include <QString>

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
};

} // namespace kavrin::testsupport
