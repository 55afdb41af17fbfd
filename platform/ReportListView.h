#pragma once

#include "platform/ReportListModel.h"

#include <QTreeView>

#include <optional>
#include <vector>

class QMenu;

namespace corvendel::platform {

// A list in report style over a ReportListModel: whole rows, at most one
// selected, the selection shown only while the list has the focus, column
// headers that do nothing when clicked, and in-place editing of a caption by
// clicking the caption of the row that is already selected (or F2).
class ReportListView : public QTreeView {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    void SetModel(ReportListModel* model, const std::vector<int>& columnWidths);
    // Shown on a right click or the menu key.
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

    // The key of the selected row, if a row is selected.
    std::optional<ReportListModel::Key> Selected() const;

signals:
    // A row became selected, by the mouse or the keyboard.
    void SelectItem(quint64 key);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void ShowSelection(bool shown);
    void RowsRemoved();

    ReportListModel* model_ = nullptr;
    QMenu* popup_ = nullptr;
    QPalette shownPalette_;
    // The current row was removed: the row that takes its place.
    int currentAfterRemoval_ = -1;
};

} // namespace corvendel::platform
