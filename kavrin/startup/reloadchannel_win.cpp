#include "reloadchannel.h"

namespace kavrin {

// On Windows the request is window message 45156, which the data form receives itself: there is
// no socket to listen on or to send to.
struct ReloadChannel::Listener {};

ReloadChannel::ReloadChannel(const QString& catalogueFolder, QObject* parent)
    : QObject(parent)
    , m_name(channelName(catalogueFolder)) {}

ReloadChannel::~ReloadChannel() = default;

QString ReloadChannel::channelName(const QString& catalogueFolder) {
    return reloadChannelName(catalogueFolder);
}

bool ReloadChannel::listen() {
    return false;
}

bool ReloadChannel::isListening() const {
    return false;
}

void ReloadChannel::holdAnswers() {}

void ReloadChannel::answerWaiting() {}

bool ReloadChannel::requestReload(const QString&, int) {
    return false;
}

bool ReloadChannel::answers(const QString&, int) {
    return false;
}

} // namespace kavrin
