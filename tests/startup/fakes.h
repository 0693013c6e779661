#pragma once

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
    };
    bool startProgram(const QString& program, const QStringList& arguments, const QString& = {}) override {
        starts.append({program, arguments, false});
        return !fail;
    }
    bool shellOpen(const QString& file, const QString& parameters, const QString& = {}) override {
        starts.append({file, parameters.isEmpty() ? QStringList{} : QStringList{parameters}, true});
        return !fail;
    }
    QList<Start> starts;
};
