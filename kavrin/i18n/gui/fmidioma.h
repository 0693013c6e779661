#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace Ui {
class TFmIdioma;
} // namespace Ui

namespace kavrin::i18n {

// What the language screen takes from the program's data form, which owns the run's settings.
struct LanguageScreenContext {
    // The settings store the choice is written to.
    SettingsStore& settings;
    // Sets the data form's language and market numbers for the rest of the run.
    std::function<void(int languageNumber, int marketNumber)> setLanguageAndMarket;
    // Ends the running program (the program's quit request). The screen calls it once, when it
    // closes, whichever way it closes.
    std::function<void()> endProgram;
    // Optional: makes an empty handler the application's handler for exceptions that nothing
    // else catches, so that from now on they are dropped without a message.
    std::function<void()> installEmptyExceptionHandler;
};

// The language screen: a picture of the seven language names, each covered by an invisible hot
// spot. One click is the whole dialogue: the language and market of that name are stored and
// the catalogue program starts anew, so every screen is built in the new language. Every way
// out (a choice, Escape, closing the window) ends the running program.
class TFmIdioma : public QDialog {
    Q_OBJECT

public:
    // The choice behind each hot spot, in the order Label1 to Label7.
    struct HotSpot {
        const char* name;
        int languageNumber;
        int marketNumber;
    };
    static constexpr HotSpot kHotSpots[] = {
        {"Label1", 4, 3},  // German: Europe
        {"Label2", 11, 4}, // English: North America
        {"Label3", 1, 1},  // Spanish (Latin-American table): South America
        {"Label4", 2, 2},  // Portuguese: Brazil
        {"Label5", 6, 3},  // French: Europe
        {"Label6", 5, 3},  // Italian: Europe
        {"Label7", 7, 3},  // Dutch: Europe
    };

    // The resource the picture is drawn from; a white picture stands in while it is missing.
    static constexpr const char* kPictureResource = ":/kavrin/language/idioma.svg";

    explicit TFmIdioma(LanguageScreenContext context, QWidget* parent = nullptr);
    ~TFmIdioma() override;

    // Stores the choice in the data form and the settings, starts kavrin.exe of the running
    // program's folder and closes the screen, which ends the program. A failing settings write
    // stops it at that step and the screen stays open.
    void SelectLanguageAndMarket(int languageNumber, int marketNumber);

    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Label7Click();

    // Escape ends the program without a choice.
    void FormKeyDown(int key);
    // Closing the screen, in any way, ends the program.
    void FormClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs an event handler; an exception that escapes it is dropped without a message.
    void runGuarded(const std::function<void()>& handler);

    std::unique_ptr<Ui::TFmIdioma> ui;
    LanguageScreenContext m_context;
    QLabel* m_pressedHotSpot = nullptr;
    bool m_closed = false;
    bool m_placed = false;
};

} // namespace kavrin::i18n
