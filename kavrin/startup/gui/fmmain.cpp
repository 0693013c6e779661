#include "fmmain.h"

#include "common/gui/usermessages.h"
#include "common/settingsstore.h"
#include "kavrinapplication.h"
#include "modal.h"
#include "startupmessages.h"

#include <QDialog>

namespace kavrin {

using startupmessages::Failure;

TFmMain::TFmMain(UserMessages& messages, QString website, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_messages(messages)
    , m_website(std::move(website)) {
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QStringLiteral("Kavrin"));
    setFixedSize(640, 500);
    FormCreate();
}

TFmMain::~TFmMain() = default;

void TFmMain::FormCreate() {
    const auto guarded = [this](Failure failure, auto&& step) {
        try {
            step();
        } catch (...) {
            m_messages.information(startupmessages::kCaption,
                                   startupmessages::failureText(failure, m_website));
        }
    };
    // From here on an error that escapes an event handler is dropped without a message.
    guarded(Failure::ExceptionHandler, [] {
        KavrinApplication* app = KavrinApplication::instance();
        if (!app)
            throw std::runtime_error("no catalogue application");
        app->setExceptionHandler([](const std::exception*) {});
    });
    guarded(Failure::TranslatedForm, [this] { m_translatedForm = new QWidget(this, Qt::Window); });
    guarded(Failure::SettingsStore, [this] { m_settings = std::make_unique<SettingsStore>(); });
}

void TFmMain::StartCatalogue() {
    // The search and language screens join the start-up as they are built; until then the run
    // shows the catalogue's plain main window.
    show();
    auto window = std::make_unique<QDialog>();
    window->setObjectName(QStringLiteral("FmMenu"));
    window->setWindowTitle(QStringLiteral("Kavrin"));
    window->resize(800, 600);
    QDialog& shown = *window;
    m_searchScreen = std::move(window);
    ShowModal(shown);
    close();
}

void TFmMain::freeSearchScreen() {
    m_searchScreen.reset();
}

void TFmMain::freeLanguageScreen() {
    m_languageScreen.reset();
}

} // namespace kavrin
