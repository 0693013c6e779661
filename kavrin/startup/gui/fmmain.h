#pragma once

#include <QWidget>
#include <memory>

namespace kavrin {

class SettingsStore;
class UserMessages;

// The data form: the run's owner of the catalogue tables, drawings and settings, shown as the
// splash window while the catalogue starts.
class TFmMain : public QWidget {
    Q_OBJECT
public:
    TFmMain(UserMessages& messages, QString website, QWidget* parent = nullptr);
    ~TFmMain() override;

    // The creation steps, each guarded on its own: a failing step shows its numbered message and
    // the next step runs all the same.
    void FormCreate();
    // The catalogue start-up; returns when the first modal window has closed.
    void StartCatalogue();

    SettingsStore* settingsStore() const { return m_settings.get(); }
    QWidget* translatedForm() const { return m_translatedForm; }

    // Forms created by the start-up, freed by the entry at the end of the run.
    void freeSearchScreen();
    void freeLanguageScreen();

private:
    UserMessages& m_messages;
    QString m_website;
    std::unique_ptr<SettingsStore> m_settings;
    QWidget* m_translatedForm = nullptr;
    std::unique_ptr<QWidget> m_searchScreen;
    std::unique_ptr<QWidget> m_languageScreen;
};

} // namespace kavrin
