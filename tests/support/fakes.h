#pragma once

#include "common/gui/usermessages.h"
#include "common/processstarter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records the programs a test would have started; every start fails while `fail` is set.
class RecordingStarter : public kavrin::ProcessStarter {
public:
    bool fail = false;
    struct Start {
        QString program;
        QStringList arguments; // for shellOpen: the parameter text as one item
        bool shell = false;
        QString workingFolder;
    };
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder = {}) override {
        starts.append({program, arguments, false, workingFolder});
        return !fail;
    }
    bool shellOpen(const QString& file, const QString& parameters,
                   const QString& workingFolder = {}) override {
        starts.append(
            {file, parameters.isEmpty() ? QStringList{} : QStringList{parameters}, true, workingFolder});
        return !fail;
    }
    QList<Start> starts;
};

// Records the message boxes a test would have shown.
class RecordingMessages : public kavrin::UserMessages {
public:
    void show(Icon, const QString& caption, const QString& text) override {
        captions.append(caption);
        texts.append(text);
    }
    QStringList captions;
    QStringList texts;
};
