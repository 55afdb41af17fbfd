/*
 * Decides by measuring whether a cell's text is cut, shows its tool tip accordingly, and sets
 * column widths within a limit that makes such cuts likely for long texts.
 */
#include "platform/CutCells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include <algorithm>

namespace corvendel::platform {

bool CutCellDelegate::IsCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    // Fills in the cell's text and font, which the measuring below reads.
    initStyleOption(&item, index);
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    // The style keeps a margin on either side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    // With a margin of 3, a text area 100 wide leaves 94: a text 94 wide fits, one of 95 is cut.
    return item.fontMetrics.horizontalAdvance(item.text) > text.width() - 2 * margin;
}

bool CutCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The cell's rectangle bounds the tip, which goes away once the mouse leaves the cell.
    if (IsCut(option, index))
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                           option.rect);
    else
        QToolTip::hideText();
    return true;
}

void FitColumns(QTableView& table, bool toContents, int most)
{
    QHeaderView& header = *table.horizontalHeader();
    if (toContents)
        table.resizeColumnsToContents();
    for (int column = 0; column < header.count(); ++column) {
        const int title = header.sectionSizeHint(column);
        const int width = toContents ? header.sectionSize(column) : header.defaultSectionSize();
        // With most at 200 and a title needing 80, contents of 500 give 200 and contents of 50
        // give 80. A title needing 250 gets 250.
        header.resizeSection(column, std::max(title, std::min(width, most)));
    }
}

} // namespace corvendel::platform
