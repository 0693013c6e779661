#pragma once

#include <QComboBox>
#include <QList>
#include <QString>

class QStandardItemModel;

namespace kavrin::search {

// A drop-down list with a check box per entry. The box shows the names of the checked entries
// separated by commas, or the empty text while nothing is checked. A click on an entry of the
// open list (or Space on it) toggles its check and leaves the list open.
//
// checkedChanged() fires whenever the set of checked entries changes, whether the user or the
// program changed it; setting a check that an entry already has fires nothing.
class TCheckedComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText)

public:
    explicit TCheckedComboBox(QWidget* parent = nullptr);

    // Entries: addItem(), setItemText(), count() and clear() of QComboBox work as usual; added
    // entries start unchecked.
    bool checked(int index) const;
    void setChecked(int index, bool on);
    void setAllChecked(bool on);
    QList<int> checkedIndexes() const;

    const QString& emptyText() const { return m_emptyText; }
    void setEmptyText(const QString& text);

    // What the closed box shows.
    QString displayText() const;

    void showPopup() override;

signals:
    void checkedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onRowsChanged();
    void toggle(int index);
    void hookList();

    QStandardItemModel* m_model;
    QString m_emptyText;
    QList<int> m_lastChecked;
    bool m_listHooked = false;
};

} // namespace kavrin::search
