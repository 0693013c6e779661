#pragma once

#include <QIcon>
#include <QLatin1String>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// The updater's own pictures: its icon and the pictures of its window's buttons. The updater links
// nothing of the catalogue, so it carries its own copy.
namespace atualiza::assets {

inline constexpr QLatin1String kIcon{":/atualiza/icon/atualiza.svg"};         // 48 x 48
inline constexpr QLatin1String kIconSmall{":/atualiza/icon/atualiza16.svg"};  // drawn for 16 x 16
inline constexpr QLatin1String kIconFile{":/atualiza/icon/atualiza.ico"};     // 16, 32 and 48 pixels
inline constexpr QLatin1String kCancelGlyph{":/atualiza/buttons/cancel.svg"}; // 16 x 16, BitBtn1
inline constexpr QLatin1String kHelpGlyph{":/atualiza/buttons/help.svg"};     // 22 x 22, SpeedButton1

// Q_INIT_RESOURCE of the updater's pictures; the functions below call it themselves.
void initialize();

// The window icon, with images drawn for 16, 24, 32 and 48 pixels.
QIcon windowIcon();

// An SVG picture drawn at the given size (proportions kept, centred); a null pixmap when missing.
QPixmap picture(const QString& resource, const QSize& size);

struct Asset {
    QString resource;
    QSize size;
    QString use;
};
// Every picture of the updater with the size it is used at.
const QList<Asset>& updaterAssets();

} // namespace atualiza::assets
