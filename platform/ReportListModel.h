#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace corvendel::platform {

// The rows of a report list: a caption and its sub-items per row, each row
// known by a key that stays with it when the rows change order. A subclass
// supplies the rows and makes every change through the helpers below, which
// tell the views what kind of change it is, so that their selection, current
// row and open editor follow the rows' keys. One row may be marked; the
// mark follows its key and touches neither the selection nor the current row.
class ReportListModel : public QAbstractTableModel {
public:
    using Key = std::uint64_t;
    // True for every cell of the marked row.
    static constexpr int kMarkedRole = Qt::UserRole + 1;

    explicit ReportListModel(QStringList headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An in-place edit of a caption (column 0) hands the typed text to CaptionEdited.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    virtual int Count() const = 0;
    virtual Key RowKey(int row) const = 0;
    // The row of a key, or -1.
    int RowOf(Key key) const;

    // Marks the row of the key, or none; the views repaint the rows concerned.
    void SetMarked(std::optional<Key> key);
    std::optional<Key> Marked() const { return marked_; }

protected:
    // The text of a cell; column 0 is the caption.
    virtual QString Text(int row, int column) const = 0;
    // The user confirmed an in-place edit of the caption of a row.
    virtual void CaptionEdited(Key key, const QString& text) = 0;

    // Each runs a change of the rows and reports it to the views, also when
    // the change raises (the error then goes on).
    void Appending(const std::function<void()>& appendOneRow);
    void Removing(int row, const std::function<void()>& removeIt);
    void Resetting(const std::function<void()>& replaceAll);
    // Any change that may move rows, but keeps the same rows.
    void Reordering(const std::function<void()>& change);
    void RowChanged(int row);

private:
    QStringList headers_;
    std::optional<Key> marked_;
};

} // namespace corvendel::platform
