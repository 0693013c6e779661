#pragma once

#include "common/reloadchannelname.h"

#include <QObject>
#include <QString>
#include <memory>

namespace kavrin {

// The reload request other programs send to a running catalogue: window message 45156 on
// Windows; elsewhere a local socket named after the catalogue folder in the user's private
// runtime folder, on which the request is the message number on one line. The socket is a plain
// one on QtCore's event loop: the catalogue's start is spared QtNetwork and what it loads.
class ReloadChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kReloadMessage = kavrin::kReloadMessage;

    explicit ReloadChannel(const QString& catalogueFolder, QObject* parent = nullptr);
    ~ReloadChannel() override;

    // Starts listening; false when another catalogue of the same folder listens already. Either
    // way the channel is watched from then on: taken once the other catalogue lets it go, and
    // taken again when an ending one removes it, so that a catalogue started by one that is ending
    // (a restart in another language, say) still hears the requests.
    bool listen();
    bool isListening() const;
    // Connections are queued, unread, until answerWaiting(). The start listens while its tables
    // load: a request sent meanwhile waits for the first window instead of being refused, and a
    // client is answered the moment that window shows, however late the system lets it connect.
    void holdAnswers();
    // Answers the clients already waiting at once, instead of on the event loop's next pass (the
    // start calls it the moment its first window is on the screen, ahead of that window's first
    // painting), and every later one from the event loop. A request among them is delivered as
    // usual, from the event loop.
    void answerWaiting();

    // Empty where the user has no private runtime folder: then there is no channel.
    static QString channelName(const QString& catalogueFolder);
    // Sends the request to the catalogue of that folder; false when none takes it. A catalogue
    // still starting takes it once its first window shows.
    static bool requestReload(const QString& catalogueFolder, int timeoutMs = 2000);
    // Whether the catalogue of that folder has started: it is sent a line that asks for nothing
    // and answers by hanging up, which it does only once its tables are loaded and its first
    // window is shown.
    static bool answers(const QString& catalogueFolder, int timeoutMs = 2000);

signals:
    void reloadRequested();

private:
    struct Listener; // one of each platform's own

    QString m_name;
    std::unique_ptr<Listener> m_listener;
};

} // namespace kavrin
