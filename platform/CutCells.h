#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QTableView;

namespace corvendel::platform {

// Draws cells as the standard delegate does, cut with "..." when narrower
// than their text, and shows the whole text of a cut cell as its tool tip.
class CutCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // True when the cell's text does not fit its width.
    bool IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// Each column as wide as its contents or its header needs (contents only
// when asked), but no column wider than most, unless its header is: a long
// cell is cut and keeps the others in view.
void FitColumns(QTableView& table, bool toContents, int most);

} // namespace corvendel::platform
