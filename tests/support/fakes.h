#pragma once

#include "common/processstarter.h"
#include "tests/support/recordingmessages.h"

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

using kavrin::testsupport::RecordingMessages;
