#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

namespace kavrin::testsupport {

// A private X server (Xvfb) for tests that drive real windows with xdotool. The server picks a
// free display number itself and tells it on its standard output, so a display in use (or a
// stale lock left by another server) cannot be taken for this one.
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
                        QStringLiteral("tcp")});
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
