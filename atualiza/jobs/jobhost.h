#pragma once

#include "clock.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace kavrin::update {

// What the jobs need of the updater's window and HTTP client. The window implements it; tests
// implement it over a folder of files.
class JobHost {
public:
    virtual ~JobHost() = default;

    // The message panel of the status bar.
    virtual void setStatus(const QString& text) = 0;
    // The host name of the maker's web server, as the status texts show it.
    virtual QString serverHostName() const = 0;
    // Requests a path of the maker's web server into a file. With `resume` the client may go on
    // from the end of an existing file with a range request; otherwise the file is emptied first.
    // The file never grows beyond `maxBytes`: a longer answer is refused and the file removed.
    // False, with the reason, when the request fails; the file may then hold part of the answer.
    virtual bool fetch(const QString& serverPath, const QString& filePath, bool resume, qint64 maxBytes,
                       QString* error) = 0;
    // A resumable download into `filePath`. With `ifRange` set the client goes on from the end of
    // the file, but only while the server's file still carries that validator (If-Range); a
    // changed file comes whole and replaces what the file held. Without it the file is emptied
    // first. The file never grows beyond `maxBytes`, as with fetch(). `validator` gets the
    // answer's ETag or Last-Modified, `httpStatus` its status.
    struct PartFetch {
        QByteArray ifRange;
        qint64 maxBytes = 0; // the most the file may hold; the caller sets it
        QByteArray validator;
        int httpStatus = 0;
        // The answer was longer than `maxBytes`: cut off and refused, nothing of it kept.
        bool tooLarge = false;
        // Called, where the client can, once the answer's body begins (status and validator),
        // so that what the file's bytes belong to is known even if the run is killed midway.
        std::function<void(int httpStatus, const QByteArray& validator)> started;
    };
    virtual bool fetchPart(const QString& serverPath, const QString& filePath, PartFetch& part,
                           QString* error) {
        return fetch(serverPath, filePath, !part.ifRange.isEmpty(), part.maxBytes, error);
    }
    // The same towards the report server.
    virtual bool fetchReport(const QString& pathAndQuery, const QString& filePath, QString* error) = 0;
    // The client's read time-out; 0 is none.
    virtual void setReadTimeout(int milliseconds) = 0;
    // A message box with the information icon.
    virtual void showInformation(const QString& text, const QString& title) = 0;
    // The gauge to 100 and the button to "Fechar".
    virtual void finishProgress() = 0;
    virtual Clock& clock() = 0;
};

} // namespace kavrin::update
