#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kavrin {

// The reload request other programs send to a running catalogue: window message 45156 on
// Windows; elsewhere a local socket named after the catalogue folder in the user's private
// runtime folder, on which the request is the message number on one line.
class ReloadChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadMessage = 45156;

    explicit ReloadChannel(const QString& catalogueFolder, QObject* parent = nullptr);
    ~ReloadChannel() override;

    // Starts listening; false when another catalogue of the same folder listens already.
    bool listen();

    static QString channelName(const QString& catalogueFolder);
    // Sends the request to the catalogue of that folder; false when none answers.
    static bool requestReload(const QString& catalogueFolder, int timeoutMs = 2000);

signals:
    void reloadRequested();

private:
    void acceptConnection();

    QString m_name;
    QLocalServer* m_server;
};

} // namespace kavrin
