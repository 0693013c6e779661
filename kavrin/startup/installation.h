#pragma once

#include <QString>
#include <functional>

namespace kavrin {

class ProcessStarter;
class SettingsStore;

// Installation of the catalogue program into a folder, without widgets: the decision the
// installation dialog makes when it is created, and the steps its OK button runs (also run by
// `kavrin-catalog install`).
class Installation {
public:
    // 0 run the catalogue from this copy; 1 show the installation dialog; 2 this copy has
    // handed over to the installed one (or told the user why it cannot): end at once.
    enum class Mode { Run = 0, Install = 1, HandedOver = 2 };

    struct Decision {
        Mode mode = Mode::Run;
        // For the user before the run ends; empty when there is nothing to tell.
        QString message;
    };

    struct Options {
        bool shortcut = true; // put the launcher on the desktop
        bool start = true;    // start the installed copy
    };

    // What the installation steps did.
    struct Outcome {
        bool ok = false;
        QString error;               // why the installation stopped, when !ok
        QString program;             // the installed program file
        bool kept = false;           // the folder held a program already; it was kept
        QString shortcut;            // the launcher written, empty when none
        bool shortcutFailed = false; // the launcher could not be written (no reason to stop)
        bool started = false;        // the installed copy was started
    };

    // Progress of the steps, on the dialog's scale of 0 to 10.
    using Progress = std::function<void(int)>;
    static constexpr int kProgressMaximum = 10;

    static const QString kInstalledProgram; // "kavrin.exe"
    static const QString kProbeFile;        // "kavrin.test"
    static const QString kUpdateInformationFile;
    static const QString kBareNameFile; // "kavrin" without extension, deleted with the program

    // programFilePath: the program file to install (the running one, or the one an administrator
    // names).
    Installation(QString programFilePath, SettingsStore& settings, ProcessStarter& starter);

    // Decides whether this copy runs, asks for a folder, or replaces the installed copy. A
    // replacement happens here: it deletes the installed program and its update information,
    // puts this program in their place and starts it. Errors of the settings store propagate.
    Decision decide();

    // The installation into a folder: its value in the settings store, the program copied there
    // as "kavrin.exe" (an existing one is kept), the desktop launcher, the start of the installed
    // copy. Stops at the first step that fails (settings store, copy, start) and tells why. A
    // "kavrin.exe" there that is not a regular file of the installing user (a link, a folder,
    // another user's file) is refused before anything is written, started or deleted.
    Outcome install(const QString& folder, const Options& options, const Progress& progress = {});

    // Creates the proposed folder (an existing one is left as it is); returns it.
    static QString prepareDefaultFolder();

    // The launcher's name on the desktop, without its platform extension.
    static QString shortcutName();

    QString programFolder() const;

private:
    bool programFolderWritable() const;
    Decision replaceInstalledCopy(const QString& installedFolder);

    QString m_programFilePath;
    SettingsStore& m_settings;
    ProcessStarter& m_starter;
};

} // namespace kavrin
