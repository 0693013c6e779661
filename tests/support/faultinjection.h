#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Runs a program under strace to kill it, or fail one of its system calls, at the Nth call of one
// system call: a kill or an I/O error at that exact moment, as a pulled power cord or a failing
// disk would bring. Only the program's main thread is traced, where its file work runs; programs
// it starts run untraced.
namespace kavrin::testsupport {

class FaultInjection {
public:
    static QString strace() { return QStandardPaths::findExecutable(QStringLiteral("strace")); }
    // Why tests cannot inject faults here (strace missing, or tracing not permitted, as in some
    // containers); empty when they can. Tests then skip with the reason.
    static QString unavailableReason() {
        if (strace().isEmpty())
            return QStringLiteral("strace is not installed (scripts/setup installs it)");
        QProcess probe;
        probe.start(strace(), {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0)
            return QStringLiteral("strace cannot trace here: ") +
                   QString::fromLocal8Bit(probe.readAllStandardError());
        return {};
    }

    struct Run {
        bool ended = false;  // the program ended within the bound
        bool killed = false; // by the injected signal
        int exitCode = -1;   // when it ended normally
        QByteArray errors;   // its error output
    };

    FaultInjection(QString program, QStringList arguments, QString workingFolder,
                   QProcessEnvironment environment)
        : m_program(std::move(program))
        , m_arguments(std::move(arguments))
        , m_folder(std::move(workingFolder))
        , m_environment(std::move(environment)) {}

    // Killed (SIGKILL) on entering the Nth call, before the call has any effect.
    Run killAt(const QString& syscall, int n, int timeoutMs = 120000) const {
        return start({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                      QStringLiteral("trace=%1").arg(syscall), QStringLiteral("-e"),
                      QStringLiteral("inject=%1:signal=KILL:when=%2").arg(syscall).arg(n)},
                     timeoutMs);
    }

    // The Nth call fails with EIO and has no effect.
    Run failAt(const QString& syscall, int n, int timeoutMs = 120000) const {
        return start({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                      QStringLiteral("trace=%1").arg(syscall), QStringLiteral("-e"),
                      QStringLiteral("inject=%1:error=EIO:when=%2").arg(syscall).arg(n)},
                     timeoutMs);
    }

private:
    Run start(QStringList straceArguments, int timeoutMs) const {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_folder);
        straceArguments << QStringLiteral("--") << m_program << m_arguments;
        process.start(strace(), straceArguments);
        Run run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(timeoutMs);
            return run;
        }
        run.ended = true;
        run.errors = process.readAllStandardError();
        // strace ends the way the traced program ended: killed by the same signal.
        run.killed = process.exitStatus() == QProcess::CrashExit || process.exitCode() == 128 + 9;
        run.exitCode = run.killed ? -1 : process.exitCode();
        return run;
    }

    QString m_program;
    QStringList m_arguments;
    QString m_folder;
    QProcessEnvironment m_environment;
};

} // namespace kavrin::testsupport
