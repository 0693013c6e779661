#pragma once

#include <QProxyStyle>

namespace kavrin {

// The platform's style, with the menu bar's overflow arrows drawn here. The style's own come from
// image files, and reading the first of them loads every image-format plug-in of the system while
// the first screen is built; the catalogue's fixed-size menu bar never even shows them.
class CatalogueStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace kavrin
