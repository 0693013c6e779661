// The installation dialog with real widgets: its layout, the default folder and volume it opens
// on, Cancel, OK and the message of a refused replacement.
#include "common/gui/usermessages.h"
#include "installfixture.h"
#include "kavrin/startup/gui/directorylistbox.h"
#include "kavrin/startup/gui/fmdir.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>

using kavrin::StartupForms;
using kavrin::TFmDir;
using namespace installtest;

namespace {

// Holds a dialog together with the recorders it reports to. A test builds it for a program path,
// shows it, works its widgets by their object names and then reads what was said and started.
struct Dialog {
    RecordingMessages messages;
    RecordingStarter starter;
    // Declared last and therefore destroyed first, while the messages and the starter handed to it
    // in its context still exist.
    std::unique_ptr<TFmDir> dialog;

    // Building the dialog already settles the installation mode, so the recorded folder and a lock
    // on the installed program must be in place before this runs.
    explicit Dialog(const QString& program) {
        dialog = std::make_unique<TFmDir>(
            TFmDir::Context{.programFilePath = program, .messages = messages, .starter = starter});
    }
    // Gives null if no child has both this name and this type. The tests use the result directly,
    // so a renamed widget must be renamed here as well.
    template <typename T> T* find(const char* name) const {
        return dialog->findChild<T*>(QLatin1String(name));
    }
    kavrin::DirectoryListBox* folders() const { return find<kavrin::DirectoryListBox>("dlbDiretorio"); }
    // Worked out from the home folder on its own, not asked of the dialog, so it can serve as the
    // expected value.
    QString defaultFolder() const { return QDir::home().filePath(QStringLiteral("kavrin")); }
    // Showing is a step of its own because it has an effect on the disk: the default folder
    // appears with it, not when the dialog is built.
    void showAndWait() {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
};

} // namespace

class TestInstallDialog : public QObject {
    Q_OBJECT
private slots:
    // The cases that expect no recorded folder at their end, such as Cancel, depend on starting
    // with none.
    void init() { Folders::resetStore(); }

    void opensOnTheDefaultFolderOfTheHomeVolume() {
        Folders folders;
        Dialog run(folders.download);
        // Nothing is recorded, so the dialog is really needed; this is checked before it is shown.
        QCOMPARE(run.dialog->installationMode(), StartupForms::Install);
        QCOMPARE(run.dialog->size(), QSize(293, 256));
        QCOMPARE(run.dialog->windowTitle(), QStringLiteral("Kavrin Catalogue Instalation"));
        QCOMPARE(run.dialog->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(run.find<QLabel>("lblLegenda")->text(),
                 QStringLiteral("Select Folder to Install the Kavrin Catalogue"));
        QCOMPARE(run.find<QPushButton>("btnOk")->text(), QStringLiteral("OK"));
        QCOMPARE(run.find<QPushButton>("btnCancelar")->text(), QStringLiteral("Cancel"));
        auto* bar = run.find<QProgressBar>("pbBarra");
        QCOMPARE(bar->minimum(), 0);
        // Equal to the last progress value install() reports, so a finished installation fills the
        // bar.
        QCOMPARE(bar->maximum(), 10);
        // Checked before showAndWait() to pin the moment the default folder is created.
        QVERIFY(!QFileInfo::exists(run.defaultFolder()));

        run.showAndWait();
        QVERIFY(QFileInfo(run.defaultFolder()).isDir());
        QCOMPARE(run.folders()->selectedFolder(), run.defaultFolder());
        auto* drives = run.find<QComboBox>("dcbDriver");
        QVERIFY(drives->count() >= 1);
        // The chosen volume must be the one holding the home folder, or the list of volumes and
        // the folder list would show different places.
        QCOMPARE(drives->currentData().toString(), QStorageInfo(QDir::homePath()).rootPath());
        // Choosing a volume opens its root in the folder list.
        emit drives->activated(0);
        QCOMPARE(run.folders()->directory(), QDir::cleanPath(drives->itemData(0).toString()));
        QCOMPARE(run.folders()->selectedFolder(), run.folders()->directory());

        // The folder list shows the way down from the volume root and the open folder's subfolders.
        QDir(run.defaultFolder()).mkdir(QStringLiteral("sub"));
        // Opens the folder again after "sub" was made in it, so that the list is built with the
        // new subfolder; the list stood at the volume's root before.
        run.folders()->setDirectory(run.defaultFolder());
        QStringList paths;
        for (int row = 0; row < run.folders()->count(); ++row)
            paths.append(run.folders()->item(row)->data(kavrin::DirectoryListBox::kPathRole).toString());
        // The rows run from the root through the folders on the way, the home folder among them,
        // to the subfolders of the open folder. "sub" is the only one in the new default folder
        // and so comes last.
        QCOMPARE(paths.first(), QStorageInfo(QDir::homePath()).rootPath());
        QVERIFY(paths.contains(QDir::homePath()));
        QCOMPARE(paths.last(), QDir(run.defaultFolder()).filePath(QStringLiteral("sub")));
        // Opening a line (double click, Enter) opens that folder.
        emit run.folders()->itemActivated(run.folders()->item(run.folders()->count() - 1));
        QCOMPARE(run.folders()->selectedFolder(), QDir(run.defaultFolder()).filePath(QStringLiteral("sub")));
    }

    // The default folder was created when the dialog was shown and stays after Cancel, but empty;
    // the record, the desktop, the catalogue and the downloads are as they were.
    void cancelChangesNothingButTheDefaultFolder() {
        Folders folders;
        const QStringList before = folders.catalogueFiles();
        Dialog run(folders.download);
        run.showAndWait();
        QTest::mouseClick(run.find<QPushButton>("btnCancelar"), Qt::LeftButton);
        QCOMPARE(run.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!run.dialog->isVisible());
        QVERIFY(QDir(run.defaultFolder()).isEmpty());
        QCOMPARE(Folders::recordedFolder(), std::nullopt);
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
        QVERIFY(run.starter.starts.isEmpty());
        QCOMPARE(folders.catalogueFiles(), before);
        QCOMPARE(QDir(folders.downloads).entryList(QDir::Files),
                 QStringList(QStringLiteral("kavrin2009.exe")));
    }

    void okOnAFolderWithAProgramKeepsItAndStartsIt() {
        Folders folders;
        Dialog run(folders.download);
        run.showAndWait();
        run.folders()->setDirectory(folders.catalogue);
        // The click is delivered directly and the handler has finished when this returns, so the
        // result can be checked without waiting.
        QTest::mouseClick(run.find<QPushButton>("btnOk"), Qt::LeftButton);
        QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(run.find<QProgressBar>("pbBarra")->value(), 10);
        // Keeping the program found there is a normal outcome and is not reported to the user.
        QVERIFY(run.messages.texts().isEmpty());
        QCOMPARE(readAll(folders.installedProgram), kOldProgram);
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(folders.catalogue + QLatin1Char('/')));
        QVERIFY(QFileInfo::exists(
            QDir(kavrin::platform::desktopFolder()).filePath(QStringLiteral("kavrin.desktop"))));
        QCOMPARE(run.starter.starts.size(), 1);
        QCOMPARE(run.starter.starts.first().program, folders.installedProgram);
    }

    // No folder is chosen here, so OK must take the one the dialog selected when it opened. It is
    // empty, so the new program is copied, unlike in the case before.
    void okOnTheDefaultFolderInstallsThere() {
        Folders folders;
        Dialog run(folders.download);
        run.showAndWait();
        QTest::mouseClick(run.find<QPushButton>("btnOk"), Qt::LeftButton);
        QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
        const QString program = QDir(run.defaultFolder()).filePath(QStringLiteral("kavrin.exe"));
        QCOMPARE(readAll(program), kNewProgram);
        QCOMPARE(Folders::recordedFolder(), std::optional<QString>(run.defaultFolder() + QLatin1Char('/')));
        QCOMPARE(run.starter.starts.size(), 1);
        QCOMPARE(run.starter.starts.first().program, program);
    }

    // A folder that cannot take the program: the user is told and may choose another one.
    void failedInstallationKeepsTheDialogOpen() {
        Folders folders;
        // This file is never created. The dialog opens all the same, and the fault shows up when
        // OK tries to copy it.
        Dialog run(folders.work.filePath(QStringLiteral("missing.exe")));
        run.showAndWait();
        QTest::mouseClick(run.find<QPushButton>("btnOk"), Qt::LeftButton);
        QVERIFY(run.dialog->isVisible());
        // install() has reported 1 before the copy fails, so the bar has to be set back for the
        // next try.
        QCOMPARE(run.find<QProgressBar>("pbBarra")->value(), 0);
        QCOMPARE(run.messages.captions(), QStringList(QStringLiteral("Kavrin")));
        QVERIFY2(run.messages.texts().first().contains(QStringLiteral("could not be copied")),
                 qPrintable(run.messages.texts().first()));
        QVERIFY(run.starter.starts.isEmpty());
        // Without the button the open dialog would be of no use, since the user could not confirm
        // another folder.
        QVERIFY(run.find<QPushButton>("btnOk")->isEnabled());
    }

    // A folder whose "kavrin.exe" is no program of the user: the reason is told, the dialog
    // stays open for another folder, and nothing is written or started.
    void okOnAPlantedProgramKeepsTheDialogOpen_data() { addPlantedEntryRows(); }
    void okOnAPlantedProgramKeepsTheDialogOpen() {
        QFETCH(QString, planted);
        if (!PlantedEntry::canPlant(planted))
            QSKIP("only root can give a file to another user");
        Folders folders;
        const QString target = folders.work.filePath(QStringLiteral("shared"));
        const QString program = QDir(target).filePath(QStringLiteral("kavrin.exe"));
        const PlantedEntry entry(planted, program, folders.work.filePath(QStringLiteral("elsewhere")));
        Dialog run(folders.download);
        run.showAndWait();
        // Chooses the folder holding the planted entry; otherwise OK would install into the
        // default folder and succeed.
        run.folders()->setDirectory(target);
        QTest::mouseClick(run.find<QPushButton>("btnOk"), Qt::LeftButton);
        QVERIFY(run.dialog->isVisible());
        QCOMPARE(run.find<QProgressBar>("pbBarra")->value(), 0);
        QCOMPARE(run.messages.captions(), QStringList(QStringLiteral("Kavrin")));
        // The text of install() reaches the user with the full path in front, so it is clear which
        // file is meant.
        QVERIFY2(run.messages.texts().first().startsWith(program + QLatin1String(" is ")),
                 qPrintable(run.messages.texts().first()));
        QVERIFY(run.find<QPushButton>("btnOk")->isEnabled());
        QVERIFY(run.starter.starts.isEmpty());
        QCOMPARE(Folders::recordedFolder(), std::nullopt);
        QVERIFY(QDir(kavrin::platform::desktopFolder()).isEmpty());
        entry.verifyUntouched();
    }

    void refusedReplacementIsToldAndEndsTheRun() {
        Folders folders;
        Folders::recordFolder(folders.catalogue + QLatin1Char('/'));
        // Held until the test ends and taken before the dialog is built, because the replacement
        // is tried during construction. Taken later, it would find the installed copy already
        // replaced.
        RunningProgramLock running(folders.installedProgram);
        Dialog run(folders.download);
        QCOMPARE(run.dialog->installationMode(), StartupForms::HandedOver);
        // The message is there although the dialog was never shown: with HandedOver there is
        // nothing left to choose, and the refusal is told once.
        QCOMPARE(run.messages.captions(), QStringList(QStringLiteral("Kavrin")));
        QVERIFY(run.messages.texts().first().contains(QStringLiteral("is running")));
        QCOMPARE(readAll(folders.installedProgram), kOldProgram);
        QVERIFY(run.starter.starts.isEmpty());
    }
};

// Unlike the tests without widgets, these need a QApplication, which this macro creates.
QTEST_MAIN(TestInstallDialog)
#include "tst_installdialog.moc"
