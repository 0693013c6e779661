/*
 * Implements a combo box whose entries carry check marks, kept as check-state data in its own item
 * model. Clicks, Space and program calls change a mark through setChecked; the model's signals
 * then lead to onRowsChanged, which repaints the box and emits checkedChanged if the checked rows
 * differ from the last known ones. The popup list is hooked on first opening, and from then on
 * eventFilter handles its clicks and Space.
 */
#include "checkedcombobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kavrin::search {

TCheckedComboBox::TCheckedComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_model(new QStandardItemModel(this)) {
    setModel(m_model);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_model, &QStandardItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    QStandardItem* item = m_model->item(row);
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                    item->setData(Qt::Unchecked, Qt::CheckStateRole);
                }
                onRowsChanged();
            });
    connect(m_model, &QStandardItemModel::rowsRemoved, this, &TCheckedComboBox::onRowsChanged);
    connect(m_model, &QStandardItemModel::modelReset, this, &TCheckedComboBox::onRowsChanged);
    connect(m_model, &QStandardItemModel::dataChanged, this, &TCheckedComboBox::onRowsChanged);
}

bool TCheckedComboBox::checked(int index) const {
    // An index outside the list gives a null item, which counts as unchecked.
    const QStandardItem* item = m_model->item(index);
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TCheckedComboBox::setChecked(int index, bool on) {
    if (QStandardItem* item = m_model->item(index))
        item->setData(on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TCheckedComboBox::setAllChecked(bool on) {
    // Each row that changes signals separately: checking all of three unchecked entries emits
    // checkedChanged three times.
    for (int row = 0; row < m_model->rowCount(); ++row)
        setChecked(row, on);
}

QList<int> TCheckedComboBox::checkedIndexes() const {
    QList<int> indexes;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (checked(row))
            indexes.append(row);
    }
    return indexes;
}

void TCheckedComboBox::setEmptyText(const QString& text) {
    m_emptyText = text;
    update();
}

QString TCheckedComboBox::displayText() const {
    QStringList names;
    for (int row : checkedIndexes())
        names.append(itemText(row));
    return names.isEmpty() ? m_emptyText : names.join(QStringLiteral(", "));
}

void TCheckedComboBox::onRowsChanged() {
    const QList<int> now = checkedIndexes();
    // Repaints before the comparison, because renaming a checked entry changes the shown text but
    // not the checked rows.
    update();
    // Row indexes are compared: with row 1 checked, a row inserted at 0 turns {1} into {2} and
    // signals.
    if (now == m_lastChecked)
        return;
    // Stored before emitting, so a slot that changes a check in turn is compared with the current
    // set.
    m_lastChecked = now;
    emit checkedChanged();
}

void TCheckedComboBox::toggle(int index) {
    // Space in a list without a current entry arrives here as -1 and does nothing.
    if (index >= 0 && index < count())
        setChecked(index, !checked(index));
}

void TCheckedComboBox::showPopup() {
    hookList();
    QComboBox::showPopup();
}

// The list is made the first time it opens, not with the box: making it costs more than the rest
// of the box, and a screen of boxes that are never opened is spared it.
void TCheckedComboBox::hookList() {
    if (m_listHooked)
        return;
    m_listHooked = true;
    // The plain item delegate draws the check boxes that the menu-like combo delegate leaves out.
    setItemDelegate(new QStyledItemDelegate(this));
    // Installed after the popup's own filter, so this one sees the clicks first.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
}

bool TCheckedComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Until the first opening, view() itself would build the list, so the flag is tested first.
    if (!m_listHooked)
        return QComboBox::eventFilter(watched, event);
    if (watched == view()->viewport()) {
        // Every release over the list ends here: another button, or a spot without an entry,
        // toggles nothing.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid())
                toggle(index.row());
            // The list stays open for the next check.
            return true;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            toggle(view()->currentIndex().row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TCheckedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The option starts with the current entry's icon and text. Both are replaced, since the
    // current entry says nothing about what is checked; text too long for the field ends in an
    // ellipsis.
    option.currentIcon = QIcon();
    const QRect textRect =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(displayText(), Qt::ElideRight, textRect.width() - 2);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace kavrin::search
