/*
 * Stores typed settings through one QSettings object: the registry on Windows, an INI file
 * elsewhere. Registry-style addresses are turned into QSettings paths first, and outside Windows a
 * text prefix carries the type that the registry would keep. Typed reads sync first to see what
 * other processes have stored; writes and deletions end in commit(), which syncs and turns a
 * failure into an exception.
 */
#include "settingsstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace kavrin {

namespace {

#ifndef Q_OS_WIN
// The INI store keeps the registry's value types with a prefix, so that a value of the wrong
// type is refused on reading as the registry would refuse it.
const QString kStringPrefix = QStringLiteral("sz:");
const QString kIntegerPrefix = QStringLiteral("dword:");

// An empty XDG_CONFIG_HOME counts as unset, as the XDG base directory specification asks.
QString iniPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kavrin/registry.ini");
}
#endif

QString describe(const QString& key, const QString& name) {
    return key + QLatin1Char('\\') + name;
}

} // namespace

SettingsStore::SettingsStore() {
#ifdef Q_OS_WIN
    m_settings = std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER"), QSettings::NativeFormat);
#else
    m_settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
#endif
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the full
// type to delete it.
SettingsStore::~SettingsStore() = default;

// QSettings separates groups with "/", so the key "Software\kavrin\idioma" and the name "idioma"
// become "Software/kavrin/idioma/idioma".
QString SettingsStore::settingsKey(const QString& key, const QString& name) const {
    QString path = key;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path + QLatin1Char('/') + name;
}

QString SettingsStore::location() const {
    return m_settings->fileName();
}

bool SettingsStore::valueExists(const QString& key, const QString& name) const {
    return m_settings->contains(settingsKey(key, name));
}

std::optional<QString> SettingsStore::readString(const QString& key, const QString& name) const {
    m_settings->sync();
    const QVariant value = m_settings->value(settingsKey(key, name));
    if (!value.isValid())
        return std::nullopt;
#ifdef Q_OS_WIN
    if (value.typeId() != QMetaType::QString)
        throw SettingsTypeError("Invalid data type for '" + describe(key, name).toStdString() + "'");
    return value.toString();
#else
    // An unquoted "," in a hand-edited file splits the value into a list: it is read back as
    // the text that was typed.
    QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                            : value.toString();
    if (text.startsWith(kIntegerPrefix))
        throw SettingsTypeError("Invalid data type for '" + describe(key, name).toStdString() + "'");
    // Text without a prefix, as typed by hand, is returned as it stands. Just one prefix is
    // removed, so "dword:5" saved by writeString() as "sz:dword:5" passes the check above and
    // comes back as "dword:5".
    if (text.startsWith(kStringPrefix))
        text.remove(0, kStringPrefix.size());
    return text;
#endif
}

std::optional<qint32> SettingsStore::readInteger(const QString& key, const QString& name) const {
    m_settings->sync();
    const QVariant value = m_settings->value(settingsKey(key, name));
    if (!value.isValid())
        return std::nullopt;
    const auto typeError = [&] {
        return SettingsTypeError("Invalid data type for '" + describe(key, name).toStdString() + "'");
    };
#ifdef Q_OS_WIN
    if (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::UInt)
        throw typeError();
    // The cast keeps the 32 bits: a stored 4294967295 comes back as -1.
    return static_cast<qint32>(value.toUInt());
#else
    const QString text = value.toString();
    if (!text.startsWith(kIntegerPrefix))
        throw typeError();
    bool ok = false;
    // "dword:12" gives 12. toInt() reports failure when there are no digits or the number does not
    // fit in 32 bits, so "dword:2147483648" is a type error and does not wrap.
    const qint32 number = text.mid(kIntegerPrefix.size()).toInt(&ok);
    if (!ok)
        throw typeError();
    return number;
#endif
}

void SettingsStore::writeString(const QString& key, const QString& name, const QString& value) {
#ifdef Q_OS_WIN
    m_settings->setValue(settingsKey(key, name), value);
#else
    m_settings->setValue(settingsKey(key, name), QString(kStringPrefix + value));
#endif
    commit(key, name);
}

void SettingsStore::writeInteger(const QString& key, const QString& name, qint32 value) {
#ifdef Q_OS_WIN
    m_settings->setValue(settingsKey(key, name), value);
#else
    m_settings->setValue(settingsKey(key, name), QString(kIntegerPrefix + QString::number(value)));
#endif
    commit(key, name);
}

void SettingsStore::deleteValue(const QString& key, const QString& name) {
    m_settings->remove(settingsKey(key, name));
    commit(key, name);
}

void SettingsStore::commit(const QString& key, const QString& name) {
    // setValue() and remove() may change only QSettings' cache, so the status tells whether the
    // write worked only after sync().
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw SettingsError("Cannot write '" + describe(key, name).toStdString() +
                            "' to the settings store " + m_settings->fileName().toStdString());
}

} // namespace kavrin
