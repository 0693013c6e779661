#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Running kavrin-catalog (or another program) from a test and keeping what it printed.
namespace kavrin::testsupport {

struct ToolRun {
    int exitCode = -1; // -1 when the program crashed or did not end within the bound
    QByteArray out;
    QByteArray err;

    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
    // The standard output's lines, without the empty piece after the last line end.
    QStringList outLines() const {
        QStringList lines = outText().split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// The test's own environment with LC_ALL set to the locale.
inline QProcessEnvironment environmentWithLocale(const QString& locale) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}

// Runs the program and waits for its end with a generous bound. The standard input gets
// `standardInput` and then its end.
inline ToolRun runProgram(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                          int timeoutMs = 120000, const QByteArray& standardInput = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!standardInput.isEmpty() && process.waitForStarted(timeoutMs))
        process.write(standardInput);
    process.closeWriteChannel();
    ToolRun run;
    if (!process.waitForFinished(timeoutMs))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

#ifdef KAVRIN_BIN_DIR
inline ToolRun
runCatalogTool(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const QByteArray& standardInput = {}) {
    return runProgram(QStringLiteral(KAVRIN_BIN_DIR "/kavrin-catalog"), arguments, environment, 120000,
                      standardInput);
}
#endif

} // namespace kavrin::testsupport
