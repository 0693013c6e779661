#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace kavrin {

// Waits that keep the program responsive: window and timer events are handled meanwhile.
void waitMs(int milliseconds);

// Deletes a file, retrying every 10 ms while it is in use (a program file whose process has not
// ended yet) and clearing its read-only attribute when set. A file that does not exist counts
// as deleted; anything but a regular file under the name is refused at once. Gives up after the
// time-out and returns false.
struct DeleteRetry {
    std::chrono::milliseconds interval{10};
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
    std::function<void(int)> wait = waitMs;
};
bool deleteFileWithRetry(const QString& path, const DeleteRetry& retry = {});
// Renames `source` over `target`, retrying the same way while the target is a running program.
// A target that is not a regular file is refused at once.
bool replaceFileWithRetry(const QString& source, const QString& target, const DeleteRetry& retry = {});

} // namespace kavrin
