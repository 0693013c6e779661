#pragma once

#include "common/pathjoin.h"
#include "kavrin/data/cataloguetables.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <future>
#include <memory>

class QLabel;
class QTimer;

namespace kavrin {

class ResourceFiles;

class ExeMod;
class QuitRequest;
class ReloadChannel;
class SettingsStore;
class UserMessages;

// The data form: the run's owner of the catalogue tables, the drawings and the settings, shown as
// the splash window while the catalogue starts. Every screen reaches it through its one instance.
class TFmMain : public QWidget {
    Q_OBJECT
public:
    // Builds the search screen once the tables are loaded (its creation fills its lists).
    using SearchScreenFactory = std::function<std::unique_ptr<QDialog>(TFmMain& dataForm)>;
    // Runs on the loading thread right after the tables load, while the interface thread builds
    // the screen: reads ahead what the screen's first fill will read. Must leave the tables' views
    // as they are.
    using SearchScreenPreparation = std::function<void(data::CatalogueTables& tables, int marketNumber)>;

    struct Context {
        ExeMod& exe;
        QuitRequest& quit;
        UserMessages& messages;
        QString website;
        SearchScreenFactory searchScreenFactory; // empty: a plain main window
        SearchScreenPreparation prepareSearchScreen = {};
    };

    explicit TFmMain(Context context, QWidget* parent = nullptr);
    ~TFmMain() override;

    static TFmMain* instance() { return s_instance; }

    // The creation steps, each guarded on its own: a failing step shows its numbered message and
    // the next step runs all the same.
    void FormCreate();
    // The catalogue start-up; returns when the first modal window has closed. Throws on a
    // failure that ends the start-up.
    void StartCatalogue();
    // Loads the twelve tables from the folder (empty: the current directory).
    void LoadTables(const QString& folder);
    // Writes a program resource of the EXEFILE kind to a file; a failure to write is ignored.
    static void LoadFromResAndSave(const QString& resourceName, const QString& filePath);
    // Puts a launcher of the running program on the desktop.
    void CreateDesktopShortcut();
    // Re-reads the update information, reloads the tables, rebuilds and shows the search screen.
    // While a report is being prepared (the report-idle flag down) or a dialog is open over the
    // search screen, the reload waits and runs right after.
    void ReloadCatalogue();
    bool reloadPending() const { return m_reloadPending; }
    // Empties the system clipboard (every second, for the whole run).
    void Timer1Timer();

    // The run's settings.
    const QString& catalogueFolder() const { return m_catalogueFolder; }
    int languageNumber() const { return m_languageNumber; }
    int marketNumber() const { return m_marketNumber; }
    void setLanguageAndMarket(int languageNumber, int marketNumber);
    const QString& versionLabel() const { return m_versionLabel; }
    const QString& dataStamp() const { return m_dataStamp; }
    bool reportIdle() const { return m_reportIdle; }
    void setReportIdle(bool idle);
    SettingsStore* settingsStore() const { return m_settings.get(); }
    QWidget* translatedForm() const { return m_translatedForm; }
    void setTranslatedForm(QWidget* form) { m_translatedForm = form; }
    data::CatalogueTables& tables() { return m_tables; }
    // Returns once the tables of the start-up are loaded; rethrows what stopped them.
    void waitForTables();

    // A language screen that writes its choice to this data form and the settings store, and ends
    // the run when it closes; nullptr without a settings store.
    std::unique_ptr<QDialog> createLanguageScreen();

    // The screens the start-up created; the entry frees them at the end of the run.
    QDialog* searchScreen() const { return m_searchScreen.get(); }
    QDialog* languageScreen() const { return m_languageScreen.get(); }
    void freeSearchScreen();
    void freeLanguageScreen();

    // The file of that name in the catalogue folder.
    QString catalogueFile(const QString& name) const { return joinPath(m_catalogueFolder, name); }

    static const QString kUpdateInformationFile;
    static const QString kFirstRunMarkerTable;

protected:
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    void readCatalogueFolder();
    void readLanguageAndMarket();
    void startCatalogue();
    bool firstRunDue() const;
    // Unpacks the embedded catalogue; false (the reason in m_unpackError) when it failed.
    bool unpackEmbeddedCatalogue();
    QString unpackTables(); // the reason of a failure, empty on success
    // Raises the folder's release record to the release the program was packed with, if any.
    void recordEmbeddedRelease();
    // The tables load on a second thread while the search screen is built; waitForTables joins
    // them (and unpacks the catalogue again once if they are damaged) before any list is filled.
    void startLoadingTables(bool unpackedNow);
    void reloadCatalogue();
    bool reloadMustWait() const;
    void readUpdateInformation(const QString& path);
    void createSearchScreen();
    void showFirstScreen();
    void answerReloadOnceShown(QWidget& screen);
    void hideSplash();
    void listenForReload();

    Context m_context;
    static TFmMain* s_instance;

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;
    data::CatalogueTables m_tables;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ResourceFiles> m_resourceFiles; // during the start-up's writes
    QPointer<QWidget> m_translatedForm;
    std::unique_ptr<QDialog> m_searchScreen;
    std::unique_ptr<QDialog> m_languageScreen;
    ReloadChannel* m_reloadChannel = nullptr;
    QTimer* m_reloadRetry = nullptr;
    bool m_reloadPending = false;
    bool m_reloading = false;

    QString m_catalogueFolder;
    int m_languageNumber = 0;
    int m_marketNumber = 0;
    QString m_versionLabel;
    QString m_dataStamp;
    bool m_reportIdle = false;
    QString m_unpackError;
    bool m_unpackedNow = false;
    // Declared after the tables: a load still running ends before they go.
    std::future<void> m_tableLoad;
};

} // namespace kavrin
