/*
 * Takes one program start from its arguments to an Outcome. run() calls the font check, then tries
 * the special modes in a fixed order and returns at the first match, before any form exists.
 * Otherwise it creates the data form and then the installation dialog, whose returned mode selects
 * installing, ending after a handover or running the catalogue. Failures in creating, showing or
 * starting forms become numbered messages and lead to cleanup. The context holds references, so
 * the objects behind them must outlive the entry.
 */
#include "programentry.h"

#include "common/gui/screeninfo.h"
#include "common/gui/usermessages.h"
#include "common/platform.h"
#include "common/processstarter.h"
#include "common/releaseinformation.h"
#include "kavrin/startup/desktopcopy.h"
#include "kavrin/startup/exemod.h"
#include "kavrin/startup/quitrequest.h"
#include "startupmessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

namespace kavrin {

using startupmessages::Failure;

const QString ProgramEntry::kPackerArgument = QStringLiteral("upadate_file"); // spelled so on purpose
const QString ProgramEntry::kBlockingMarker = QStringLiteral("dd_obs.temp");
const QString ProgramEntry::kMarkerRemover = QStringLiteral("kavrin2009.exe");
const QString ProgramEntry::kDownloadedProgram = QStringLiteral("kavrin.exet");

namespace {
constexpr int kMinimumScreenWidth = 800;
} // namespace

ProgramEntry::ProgramEntry(Context context) : m_context(std::move(context)) {}

QString ProgramEntry::programFileName() const {
    return QFileInfo(m_context.exe.programFilePath()).fileName();
}

QString ProgramEntry::programFolder() const {
    return m_context.exe.programFolder();
}

void ProgramEntry::showFailure(Failure failure) {
    m_context.messages.information(startupmessages::kCaption,
                                   startupmessages::failureText(failure, m_context.website));
}

ProgramEntry::Outcome ProgramEntry::run() {
    const QStringList& arguments = m_context.arguments;
    const QString first = arguments.value(0);
    const QDir folder(programFolder());

    // Comes before the mode checks, so packing and updater starts call it too; an unset function
    // is skipped.
    if (m_context.fontCheck)
        m_context.fontCheck(programFolder());

    // Run-mode decision: the first check that matches wins.
    if (first == kPackerArgument)
        return pack();
    if (first == ExeMod::kDeleteTempArgument)
        return Outcome::DeleteTempRun; // the start-up check has cleaned up already
    if (programFileName() == ExeMod::kRewriteCopyName)
        return Outcome::RewriteCopy;
    // The bare name is looked up in the current directory, the downloaded program below in the
    // program folder. The marker ends the start under either name: the program called
    // kMarkerRemover deletes it, yet still returns Blocked.
    if (QFileInfo::exists(kBlockingMarker)) {
        if (programFileName() == kMarkerRemover)
            QFile::remove(kBlockingMarker);
        return Outcome::Blocked;
    }
    if (QFileInfo::exists(folder.filePath(kDownloadedProgram))) {
        handOverToUpdater();
        return Outcome::HandedToUpdater;
    }
    // Only the width counts: 799 is refused, 800 goes on. No form exists yet, so endOfRun() has
    // just the desktop copy to deal with.
    if (m_context.screen.screenWidth() < kMinimumScreenWidth) {
        m_context.messages.information(startupmessages::kCaption, startupmessages::lowResolutionText());
        endOfRun();
        return Outcome::LowResolution;
    }

    bool failed = false;
    try {
        m_context.forms.createDataForm();
    } catch (...) {
        showFailure(Failure::DataForm);
        failed = true;
    }

    StartupForms::InstallationMode mode = StartupForms::Run;
    if (!failed) {
        try {
            mode = m_context.forms.createInstallDialog();
        } catch (...) {
            showFailure(Failure::InstallDialog);
            failed = true;
        }
    }

    if (!failed) {
        switch (mode) {
        // Both forms are freed here because a successful installation returns without endOfRun(),
        // which also leaves the desktop copy alone. A throw from any of the three calls shows
        // message 680 and goes on to the cleanup after the switch.
        case StartupForms::Install:
            try {
                m_context.forms.showInstallDialog();
                m_context.forms.freeDataForm();
                m_context.forms.freeInstallDialog();
                return Outcome::Installed;
            } catch (...) {
                showFailure(Failure::ShowInstallDialog);
                failed = true;
            }
            break;
        case StartupForms::HandedOver:
            try {
                m_context.forms.freeDataForm();
                m_context.forms.freeInstallDialog();
                return Outcome::HandedOver;
            } catch (...) {
                showFailure(Failure::HandOverFree);
                failed = true;
            }
            break;
        // An error while freeing the dialog is ignored, so the catalogue still starts.
        // startCatalogue() returns once the user has closed it, and endOfRun() follows even when
        // it threw and message 682 was shown.
        case StartupForms::Run:
            try {
                m_context.forms.freeInstallDialog();
            } catch (...) {
            }
            try {
                m_context.forms.startCatalogue();
            } catch (...) {
                showFailure(Failure::StartCatalogue);
                failed = true;
            }
            endOfRun();
            return failed ? Outcome::Failed : Outcome::Ran;
        }
    }

    // Reached after a failure outside the Run case. If the data form threw, for example, message
    // 677 has been shown and no dialog was created. Errors are swallowed so that endOfRun() is
    // still called.
    try {
        m_context.forms.freeInstallDialog();
    } catch (...) {
    }
    endOfRun();
    return Outcome::Failed;
}

ProgramEntry::Outcome ProgramEntry::pack() {
    const QStringList& arguments = m_context.arguments;
    ExeMod& exe = m_context.exe;
    try {
        // Item 0 is the packer word itself, so the archive at 1 and the information file at 2 need
        // at least three items.
        if (arguments.size() < 3)
            throw ExeModError(
                "Packer mode needs the archive file and the update information file: " +
                QString(kPackerArgument + QStringLiteral(" ARCHIVE INFO [RELEASE]")).toStdString());
        // The release the program is published with: a fresh catalogue then refuses older ones.
        QByteArray releaseNumber;
        if (arguments.size() > 3) {
            bool ok = false;
            // The conversion back to text rejects spellings that parse but are not plain: "007"
            // gives 7, whose text "7" differs, so it throws.
            const qint64 number = arguments.at(3).toLongLong(&ok);
            if (!ok || number < 1 || number > release::kMaxRelease ||
                QString::number(number) != arguments.at(3))
                throw ExeModError("The release must be a whole number from 1 to " +
                                  std::to_string(release::kMaxRelease) + ": " +
                                  arguments.at(3).toStdString());
            releaseNumber = QByteArray::number(number);
        }
        exe.AppendTextSection(QStringLiteral("KAVRIN_CDS1"), QByteArrayLiteral("kavrin"));
        exe.AppendFileSection(QStringLiteral("KAVRIN_M1"), arguments.at(1));
        exe.AppendTextSection(QStringLiteral("ATUAL_INF1"), QByteArrayLiteral("atual"));
        exe.AppendFileSection(QStringLiteral("ATUAL_I1"), arguments.at(2));
        if (!releaseNumber.isEmpty())
            exe.AppendTextSection(QStringLiteral("KAVRIN_REL1"), releaseNumber);
        // Changes the image in memory, so it has to precede the commit to reach the file.
        exe.image()[platform::relocationFlagOffset()] = 'P';
        exe.CommitExeImage();
    } catch (const std::exception& error) {
        // Nothing was written: the image reaches a file only through the commit.
        m_context.messages.error(startupmessages::kCaption, QString::fromUtf8(error.what()));
        m_context.quit.request();
        return Outcome::PackerFailed;
    }
    WaitMs(1000);
    m_context.quit.request();
    return Outcome::Packed;
}

void ProgramEntry::handOverToUpdater() {
    QFile::remove(QStringLiteral("inf2009.inf"));
    QFile::remove(QStringLiteral("atual2009.inf"));
    const QString updater = QDir(programFolder()).filePath(QStringLiteral("atualiza.exe"));
    const qint64 id = m_context.windowId ? m_context.windowId() : platform::applicationWindowId();
    m_context.starter.startProgram(updater, {QStringLiteral("2"), QString::number(id)}, programFolder());
}

// Each form has its own try block, so one that throws does not keep the later steps from running.
// The data form goes last because the search screen's callbacks refer to it.
void ProgramEntry::endOfRun() {
    try {
        m_context.forms.freeSearchScreen();
    } catch (...) {
    }
    try {
        m_context.forms.freeLanguageScreen();
    } catch (...) {
    }
    try {
        m_context.forms.freeDataForm();
    } catch (...) {
    }
    // A copy of the program left on the desktop (by a download, say) goes away with the run.
    RemoveDesktopCopy(m_context.exe.programFilePath(), platform::desktopFolder());
}

} // namespace kavrin
