#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

namespace kavrin::testsupport {

// A private X server (Xvfb) for tests that drive real windows with xdotool. The server picks a
// free display number itself and tells it on its standard output, so a display in use (or a
// stale lock left by another server) cannot be taken for this one. The server never resets: by
// default it does so whenever its last client leaves, and a program that connects meanwhile (the
// one a catalogue starts as it ends) finds no display.
class VirtualDisplay {
public:
    ~VirtualDisplay() { stop(); }

    // Starts the server; false with the reason when it cannot.
    bool start(QString* error) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            *error = QStringLiteral("Xvfb and xdotool are needed (scripts/setup installs them)");
            return false;
        }
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted()) {
            *error = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
            return false;
        }
        // A generous bound: a busy machine may take a while to bring the server up.
        const QDeadlineTimer deadline(30000);
        while (!m_server.canReadLine() && !deadline.hasExpired())
            m_server.waitForReadyRead(int(deadline.remainingTime()));
        if (!m_server.canReadLine()) {
            *error = QStringLiteral("Xvfb did not tell its display number");
            return false;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
        return true;
    }

    // Makes the programs started with this environment show their windows on the display.
    void addTo(QProcessEnvironment& environment) const {
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }

    // Runs xdotool on the display and gives what it printed.
    QString xdotool(const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        addTo(environment);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdotool"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The visible window of that process with the given width, waited for until it shows or
    // `timeoutMs` passes (empty then).
    QString waitForWindow(qint64 processId, int width, int timeoutMs) const {
        const QDeadlineTimer deadline(timeoutMs);
        do {
            const QStringList windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(processId)})
                                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& candidate : windows) {
                const QString geometry =
                    xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), candidate});
                if (geometry.contains(QStringLiteral("WIDTH=%1\n").arg(width)))
                    return candidate;
            }
            QTest::qWait(100);
        } while (!deadline.hasExpired());
        return {};
    }

    // A left click at that point of the window.
    void click(const QString& window, int x, int y) const {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

    void stop() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
    QString m_display;
};

} // namespace kavrin::testsupport
