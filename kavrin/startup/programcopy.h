#pragma once

#include <QString>

namespace kavrin {

// Copies a program file into a folder under a temporary name there and renames it once it is
// complete, so that a failed copy never leaves a half-written program under the final name.
class ProgramCopy {
public:
    enum class Result {
        Copied,       // the target holds the copy now
        TargetExists, // the target existed already and was kept
        Failed        // nothing was put in place; error() tells why
    };

    // Copies `source` to a temporary file beside `target`. Call place() afterwards.
    bool prepare(const QString& source, const QString& target);
    // Renames the prepared copy to the target, never over an existing file.
    Result place();
    // Removes a prepared copy that will not be placed.
    void discard();

    // Both steps at once: an existing target is kept.
    Result copy(const QString& source, const QString& target);

    const QString& error() const { return m_error; }

    ~ProgramCopy() { discard(); }

private:
    QString m_target;
    QString m_temporary;
    QString m_error;
};

} // namespace kavrin
