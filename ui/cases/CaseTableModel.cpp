/*
 * Presents a list of test cases, owned elsewhere, as an editable table with the results of the
 * last run beside it. cases_ and results_ run in parallel: the same row number means the same case
 * in both, so the two must grow and shrink together and the list must outlive the model. Changing
 * a case drops its result, since that result belonged to the old contents, and then calls Edited
 * if it is set. run_ and passed_ count the filled entries of results_ and are adjusted along with
 * them.
 */
#include "ui/cases/CaseTableModel.h"

#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

using corvendel::files::TestCase;
using corvendel::platform::FromBytes;

namespace {

constexpr int kFileColumns = static_cast<int>(corvendel::files::kCaseColumns.size());
// In the order of ResultColumn, because headerData picks the entry by section - kFileColumns.
const char* const kResultHeaders[] = {"result", "ended", "steps", "read1", "read2", "read-data", "message"};

QString Steps(std::uint64_t steps)
{
    return QString::number(static_cast<qulonglong>(steps));
}

} // namespace

CaseTableModel::CaseTableModel(corvendel::files::TestCases& cases, QObject* parent)
    : QAbstractTableModel(parent), cases_(cases), results_(cases.size())
{
}

int CaseTableModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children in a flat table, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(cases_.size());
}

int CaseTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant CaseTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    // The edit role gets the same text as the display, so an editor opens with the cell's present
    // contents.
    if (column < kFileColumns)
        return role == Qt::DisplayRole || role == Qt::EditRole
            ? FromBytes(corvendel::files::CaseCellText(cases_[row], static_cast<std::size_t>(column)))
            : QVariant();
    const std::optional<corvendel::batch::CaseResult>& r = results_[row];
    // A case without a result leaves its result columns blank.
    if (!r)
        return {};
    if (role == Qt::ForegroundRole && column == ResultCol)
        return QBrush(r->Pass ? QColor(0, 128, 0) : QColor(192, 0, 0));
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case ResultCol:
        return r->Pass ? QStringLiteral("\u2713") : QStringLiteral("\u2717");
    case EndedCol:
        return QString::fromLatin1(corvendel::OutcomeName(r->Ended));
    case StepsCol:
        return Steps(r->Steps);
    case Read1Col:
    case Read2Col:
    case ReadDataCol:
        // Read1Col, Read2Col and ReadDataCol become 0, 1 and 2, so these three must stay next to
        // each other and in the order of Tracks.
        return FromBytes(r->Tracks[static_cast<std::size_t>(column - Read1Col)]);
    default:
        return FromBytes(r->Message);
    }
}

QVariant CaseTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < kFileColumns)
        return QString::fromLatin1(corvendel::files::kCaseColumns[static_cast<std::size_t>(section)]);
    return QString::fromLatin1(kResultHeaders[section - kFileColumns]);
}

Qt::ItemFlags CaseTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() < kFileColumns && !locked_)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CaseTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() >= kFileColumns || locked_)
        return false;
    const std::optional<std::string> bytes = corvendel::platform::ToBytes(value.toString());
    // The edit is tried on a copy, so a refused value leaves the case as it was. SetCaseCell
    // returns a text that is empty when the value was accepted.
    TestCase changed = cases_[static_cast<std::size_t>(index.row())];
    if (!bytes || !corvendel::files::SetCaseCell(changed, static_cast<std::size_t>(index.column()), *bytes).empty()) {
        corvendel::platform::Beep();
        return false;
    }
    // Confirming a cell without changing it succeeds but keeps the result and does not call
    // Edited.
    if (changed == cases_[static_cast<std::size_t>(index.row())])
        return true;
    cases_[static_cast<std::size_t>(index.row())] = std::move(changed);
    Store(static_cast<std::size_t>(index.row()), std::nullopt);
    // The whole row is announced, as the result columns have just gone blank too.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumns - 1));
    if (Edited)
        Edited();
    return true;
}

void CaseTableModel::Append(const corvendel::files::TestCases& cases)
{
    if (cases.empty())
        return;
    const int first = rowCount();
    // Qt wants the last new row, not the one past it: 3 cases added to 5 rows are rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(cases.size()) - 1);
    cases_.insert(cases_.end(), cases.begin(), cases.end());
    results_.resize(cases_.size());
    endInsertRows();
    if (Edited)
        Edited();
}

void CaseTableModel::Remove(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // A row named twice would otherwise take the following case with it on the second pass.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    // From the last row up, so that the rows still to go keep their numbers.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        beginRemoveRows({}, *it, *it);
        // Emptying the entry first takes it out of run_ and passed_; the erase alone would leave
        // the counts too high.
        Store(static_cast<std::size_t>(*it), std::nullopt);
        cases_.erase(cases_.begin() + *it);
        results_.erase(results_.begin() + *it);
        endRemoveRows();
    }
    if (Edited)
        Edited();
}

void CaseTableModel::Store(std::size_t row, std::optional<corvendel::batch::CaseResult> result)
{
    std::optional<corvendel::batch::CaseResult>& slot = results_[row];
    if (slot) {
        --run_;
        // Pass counts as 1 or 0, so only a passed case lowers the number.
        passed_ -= slot->Pass;
    }
    slot = std::move(result);
    if (slot) {
        ++run_;
        passed_ += slot->Pass;
    }
}

void CaseTableModel::ClearResults()
{
    std::fill(results_.begin(), results_.end(), std::nullopt);
    // Set directly, as the fill above bypasses Store.
    run_ = 0;
    passed_ = 0;
    if (!results_.empty())
        emit dataChanged(index(0, ResultCol), index(rowCount() - 1, kColumns - 1));
}

void CaseTableModel::SetResults(std::vector<std::pair<std::size_t, corvendel::batch::CaseResult>>& results)
{
    if (results.empty())
        return;
    // Finds the span for one signal: results for rows 7, 2 and 5 announce rows 2 to 7. The results
    // are moved out of the caller's vector on the way.
    std::size_t first = results.front().first;
    std::size_t last = first;
    for (auto& [row, result] : results) {
        first = std::min(first, row);
        last = std::max(last, row);
        Store(row, std::move(result));
    }
    emit dataChanged(index(static_cast<int>(first), ResultCol), index(static_cast<int>(last), kColumns - 1));
}
