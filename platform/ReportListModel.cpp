/*
 * Presents the rows a subclass holds as a Qt table and wraps changes to them in the notifications
 * Qt requires. Views read cells through data, which asks the subclass for the text and compares
 * row keys for the mark; edits go back through setData to CaptionEdited. Appending, Removing,
 * Resetting and Reordering run the caller's change between the matching signals.
 */
#include "platform/ReportListModel.h"

#include <unordered_map>
#include <vector>

namespace corvendel::platform {

ReportListModel::ReportListModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers))
{
}

int ReportListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : Count();
}

int ReportListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == kMarkedRole)
        return marked_ && RowKey(index.row()) == *marked_;
    // The edit role gets the same text, so an in-place editor opens with the present caption.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return Text(index.row(), index.column());
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size())
        return {};
    return headers_[section];
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ReportListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || index.row() >= Count())
        return false;
    // No dataChanged is emitted here: storing the text and reporting the changed row are left to
    // the subclass.
    CaptionEdited(RowKey(index.row()), value.toString());
    return true;
}

int ReportListModel::RowOf(Key key) const
{
    for (int row = 0, n = Count(); row < n; ++row)
        if (RowKey(row) == key)
            return row;
    return -1;
}

void ReportListModel::SetMarked(std::optional<Key> key)
{
    if (key == marked_)
        return;
    // The old row is looked up while marked_ still holds its key. The new mark is stored before
    // either signal, so a view that reads back at once sees it.
    const int before = marked_ ? RowOf(*marked_) : -1;
    marked_ = key;
    RowChanged(before);
    RowChanged(key ? RowOf(*key) : -1);
}

void ReportListModel::Appending(const std::function<void()>& appendOneRow)
{
    // The announced row is the count before the change, so the function must add exactly one row,
    // at the end: with 3 rows, row 3 is announced.
    const int row = Count();
    beginInsertRows({}, row, row);
    try {
        appendOneRow();
    } catch (...) {
        endInsertRows();
        throw;
    }
    endInsertRows();
}

void ReportListModel::Removing(int row, const std::function<void()>& removeIt)
{
    beginRemoveRows({}, row, row);
    try {
        removeIt();
    } catch (...) {
        endRemoveRows();
        throw;
    }
    endRemoveRows();
}

void ReportListModel::Resetting(const std::function<void()>& replaceAll)
{
    beginResetModel();
    try {
        replaceAll();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void ReportListModel::Reordering(const std::function<void()>& change)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Row numbers lose their meaning once the change runs, so the keys behind the views'
    // persistent indexes are taken first.
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        keys.push_back(RowKey(index.row()));

    auto finish = [&] {
        std::unordered_map<Key, int> rows;
        for (int row = 0, n = Count(); row < n; ++row)
            rows.emplace(RowKey(row), row);
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const auto found = rows.find(keys[static_cast<std::size_t>(i)]);
            // An index follows its key and keeps its column: if keys 7, 9, 4 become 4, 7, 9, an
            // index on row 2 moves to row 0. A key no longer found makes its index invalid.
            after.push_back(found == rows.end() ? QModelIndex() : index(found->second, before[i].column()));
        }
        changePersistentIndexList(before, after);
        emit layoutChanged();
    };
    try {
        change();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void ReportListModel::RowChanged(int row)
{
    // The range test lets callers pass RowOf's -1 without checking it.
    if (row >= 0 && row < Count())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace corvendel::platform
