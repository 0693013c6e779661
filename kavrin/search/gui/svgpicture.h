#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace kavrin::search {

// A picture drawn from its vector source at paint time: it fills the widget keeping its
// proportions, centred, and stays crisp at any pixel density. Clicks pass on to the parent.
class TSvgPicture : public QWidget {
    Q_OBJECT

public:
    explicit TSvgPicture(QWidget* parent = nullptr);
    ~TSvgPicture() override;

    // Loads the picture (a resource or file path); a missing or invalid source shows nothing.
    void setResource(const QString& resource);
    const QString& resource() const { return m_resource; }
    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_resource;
    QSvgRenderer* m_renderer = nullptr;
};

} // namespace kavrin::search
