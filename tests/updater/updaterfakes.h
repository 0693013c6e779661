#pragma once

#include "atualiza/core/updatejob.h"
#include "common/gui/usermessages.h"
#include "tests/support/recordingmessages.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

using RecordingMessages = kavrin::testsupport::RecordingMessages;

// Installs itself as the process-wide message seam for its lifetime.
class ScopedMessages : public RecordingMessages {
public:
    ScopedMessages() { kavrin::UserMessages::setInstance(this); }
    ~ScopedMessages() override { kavrin::UserMessages::setInstance(nullptr); }
};

// Jobs that record that they ran and run what the test gives them.
class RecordingJobs : public atualiza::JobFactory {
public:
    std::unique_ptr<atualiza::UpdateJob> create(atualiza::UpdaterMode mode) override {
        created.append(mode);
        class Job : public atualiza::UpdateJob {
        public:
            explicit Job(RecordingJobs& owner) : m_owner(owner) {}
            void run(atualiza::JobHost& host) override {
                if (m_owner.body)
                    m_owner.body(host);
                ++m_owner.finished;
            }

        private:
            RecordingJobs& m_owner;
        };
        return std::make_unique<Job>(*this);
    }
    std::function<void(atualiza::JobHost&)> body;
    QList<atualiza::UpdaterMode> created;
    int finished = 0;
};

// Runs an action once a condition holds, checked from a timer: while the updater's job waits
// for a request, the test's own code waits below the request's event loop and cannot act.
inline void whenTrue(QObject* context, std::function<bool()> condition, std::function<void()> action) {
    auto* timer = new QTimer(context);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, context, [timer, condition, action] {
        if (!condition())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

// Answers a modal dialog of class Dialog once it is shown: the test's own code waits below
// the dialog's event loop, so the answer comes from a timer.
template <typename Dialog> void answerWhenShown(QObject* context, std::function<void(Dialog*)> action) {
    auto* timer = new QTimer(context);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(dialog);
                return;
            }
        }
    });
    timer->start();
}
