#pragma once

#include <QString>
#include <memory>

namespace atualiza {

// One updater per user at a time. The first process takes a lock named for the application
// title in the user's private runtime folder (never a shared one) and holds it until it ends (a crash
// releases it too); a second one finds it taken and ends at once. The lock is not inherited by the programs
// the updater starts.
class SingleInstance {
public:
    static inline const QString kDefaultName = QStringLiteral("Kavrin Update");

    explicit SingleInstance(const QString& name = kDefaultName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or already did). A runtime folder that cannot
    // be used does not stop the updater: then there is no lock and the answer is true.
    bool tryAcquire();
    bool isHeld() const { return m_held; }

    // The lock file of a name in the user's private runtime folder; empty when there is none.
    static QString lockPath(const QString& name = kDefaultName);

private:
    struct Handle;
    QString m_path;
    std::unique_ptr<Handle> m_handle;
    bool m_held = false;
};

} // namespace atualiza
