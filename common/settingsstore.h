#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

namespace kavrin {

// A value that cannot be written.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that exists but holds another type than the one asked for.
class SettingsTypeError : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// The current user's settings, addressed like the registry: a key path such as
// "Software\kavrin\idioma" and a value name such as "idioma". Values are typed (string or
// 32-bit integer) and reading a value as the other type fails, as a registry read does.
// On Windows this is the registry itself; elsewhere one INI file under $XDG_CONFIG_HOME/kavrin/.
class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool valueExists(const QString& key, const QString& name) const;
    // Empty optional when the value is missing; throws SettingsTypeError on a value of another type.
    std::optional<QString> readString(const QString& key, const QString& name) const;
    std::optional<qint32> readInteger(const QString& key, const QString& name) const;
    // Writes reach the store at once; a store that cannot be written throws SettingsError.
    void writeString(const QString& key, const QString& name, const QString& value);
    void writeInteger(const QString& key, const QString& name, qint32 value);
    void deleteValue(const QString& key, const QString& name);

    // Where the store lives: the INI file path, or the registry root on Windows.
    QString location() const;

private:
    QString settingsKey(const QString& key, const QString& name) const;
    void commit(const QString& key, const QString& name);
    std::unique_ptr<QSettings> m_settings;
};

} // namespace kavrin
