#include "platform/ReportListView.h"

#include "platform/FocusFrame.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <algorithm>

namespace corvendel::platform {

namespace {

// A small right-pointing triangle before the caption of the marked row.
QIcon MarkerIcon()
{
    QPixmap picture(8, 9);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    const QPointF corners[] = {{1, 0}, {7.5, 4.5}, {1, 9}};
    painter.drawPolygon(corners, 3);
    return QIcon(picture);
}

// Draws the marked row in bold, with the marker before its caption.
class MarkedRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(ReportListModel::kMarkedRole).toBool())
            return;
        option->font.setBold(true);
        option->fontMetrics = QFontMetrics(option->font);
        if (index.column() == 0) {
            static const QIcon marker = MarkerIcon();
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = marker;
            option->decorationSize = QSize(8, 9);
        }
    }
};

} // namespace

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItemDelegate(new MarkedRowDelegate(this));
    shownPalette_ = palette();
    ShowSelection(false);
}

void ReportListView::SetModel(ReportListModel* model, const std::vector<int>& columnWidths)
{
    model_ = model;
    setModel(model);
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (currentAfterRemoval_ >= 0)
            RowsRemoved();
    });
    for (std::size_t i = 0; i < columnWidths.size(); ++i)
        header()->resizeSection(static_cast<int>(i), columnWidths[i]);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                for (const QModelIndex& index : selected.indexes())
                    if (index.column() == 0)
                        emit SelectItem(model_->RowKey(index.row()));
            });
}

std::optional<ReportListModel::Key> ReportListView::Selected() const
{
    if (!model_ || !selectionModel())
        return std::nullopt;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return model_->RowKey(rows.front().row());
}

void ReportListView::ShowSelection(bool shown)
{
    QPalette p = shownPalette_;
    if (!shown)
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Highlight, shownPalette_.color(group, QPalette::Base));
            p.setColor(group, QPalette::HighlightedText, shownPalette_.color(group, QPalette::Text));
        }
    setPalette(p);
}

void ReportListView::focusInEvent(QFocusEvent* event)
{
    ShowSelection(true);
    const bool hadCurrent = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    // Without a current row the first arrow key selects the first row; the
    // tree view would make the first row current here, and Down would then
    // pass over it.
    if (!hadCurrent)
        selectionModel()->clearCurrentIndex();
    viewport()->update();
}

void ReportListView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // With no current row (none yet, or it was deleted) the rows show no
    // focus: the list's frame does.
    if (hasFocus() && !currentIndex().isValid()) {
        QPainter painter(viewport());
        corvendel::platform::DrawFocusFrame(painter, viewport()->rect(), palette());
    }
}

void ReportListView::focusOutEvent(QFocusEvent* event)
{
    // The caption editor takes the focus while it is open; the row it edits
    // stays marked.
    ShowSelection(state() == QAbstractItemView::EditingState);
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void ReportListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    ShowSelection(hasFocus());
}

void ReportListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Without a current row the view selects no neighbour of a removed row;
    // the row after the removed ones becomes current once they are gone.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() >= start && current.row() <= end) {
        selectionModel()->clearCurrentIndex();
        currentAfterRemoval_ = start;
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void ReportListView::RowsRemoved()
{
    const int row = std::min(currentAfterRemoval_, model_->rowCount() - 1);
    currentAfterRemoval_ = -1;
    // Current, not selected: the keys move on from there (End to the last
    // row, Up to the one before), and nothing is loaded.
    if (row >= 0)
        selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!popup_) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    popup_->popup(event->globalPos());
    event->accept();
}

} // namespace corvendel::platform
