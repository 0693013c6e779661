#pragma once

#include <QString>
#include <QStringList>

namespace kavrin {

// Starting other programs, behind a seam so that tests can observe what would be started.
// Every start shows the program in a normal window.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // A new process from a program and its arguments, working in the given folder (empty: current).
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder = {}) = 0;
    // The shell's open action on a file, with a parameter text that is split like a command line
    // ("\"kavrin.exe\"" is one argument). A program file is started; any other file is opened
    // with the program the desktop associates with it.
    virtual bool shellOpen(const QString& file, const QString& parameters = {},
                           const QString& workingFolder = {}) = 0;

    // The process-wide starter: the real one unless a test installed another.
    static ProcessStarter& instance();
    static void setInstance(ProcessStarter* starter); // nullptr restores the real one
};

// The real implementation.
class SystemProcessStarter : public ProcessStarter {
public:
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder = {}) override;
    bool shellOpen(const QString& file, const QString& parameters = {},
                   const QString& workingFolder = {}) override;
};

} // namespace kavrin
