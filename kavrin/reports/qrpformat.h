#pragma once

#include "displaylist.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Saved reports (".qrp"): the prepared pages exactly as the preview shows them. The layout is
// described in docs/report-format.md. The reader checks every count, length and reference
// against the bytes before it uses them and reports what is wrong instead of reading out of
// bounds.
namespace kavrin::reports {

inline constexpr char kQrpMagic[4] = {'K', 'Q', 'R', 'P'};
inline constexpr quint16 kQrpVersion = 1;
inline constexpr char kQrpExtension[] = "qrp";

QByteArray writeQrp(const DisplayList& list);
// The list, or an empty optional and the reason in error.
std::optional<DisplayList> readQrp(const QByteArray& bytes, QString* error = nullptr);

// Files: an error text, or the empty text on success. Saving writes a new file and then
// replaces the old one, so that a failed save leaves it as it was.
QString saveQrpFile(const DisplayList& list, const QString& path);
std::optional<DisplayList> loadQrpFile(const QString& path, QString* error = nullptr);

} // namespace kavrin::reports
