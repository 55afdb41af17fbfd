/*
 * Presents the document's Rule table as list rows and carries edits from the list back into it.
 * Reads go straight to the table, so no copy of the Rules has to be kept in step. Each method that
 * changes Rules first drops the greying, then wraps the table call in the row notification that
 * fits it: append, reorder, remove, reset or a single changed row. Single edits and Clear also run
 * inside the document's Update, while the bulk loads only reset the rows and leave announcing to
 * their caller.
 */
#include "ui/child/RuleListModel.h"

#include "platform/Text1252.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <utility>

using corvendel::Change;
using corvendel::RuleId;
namespace platform = corvendel::platform;

RuleListModel::RuleListModel(corvendel::Document& document, QObject* parent)
    : ReportListModel({QStringLiteral("State"), QStringLiteral("Input"), QStringLiteral("Output"),
                       QStringLiteral("Movement"), QStringLiteral("New State")},
                      parent), document_(document),
      rules_(document.Machine().Rules())
{
}

int RuleListModel::Count() const
{
    return static_cast<int>(rules_.Count());
}

RuleListModel::Key RuleListModel::RowKey(int row) const
{
    return rules_.At(static_cast<std::size_t>(row)).Id;
}

QString RuleListModel::Text(int row, int column) const
{
    const corvendel::Rule& rule = rules_.At(static_cast<std::size_t>(row));
    if (column == 0)
        return platform::FromBytes(rule.State);
    // Column 0 is the State, so the fields sit one lower: column 3, Movement, reads Fields[2]. A
    // Rule with fewer fields shows empty text there.
    const auto field = static_cast<std::size_t>(column - 1);
    return field < rule.Fields.size() ? platform::FromBytes(rule.Fields[field]) : QString();
}

void RuleListModel::CaptionEdited(Key key, const QString& text)
{
    // The table is not touched here; without a receiver the edit is dropped, as calling an empty
    // std::function would throw.
    if (StateEdited)
        StateEdited(key, text);
}

QVariant RuleListModel::data(const QModelIndex& index, int role) const
{
    // The row is checked before RowKey looks it up in the table.
    if (role == Qt::ForegroundRole && index.isValid() && index.row() < Count() && NeverFired(RowKey(index.row())))
        return QBrush(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
    return ReportListModel::data(index, role);
}

void RuleListModel::SetNeverFired(std::set<RuleId> ids)
{
    EndNeverFired();
    neverFired_ = std::move(ids);
    // With no rows the last index would be row -1, so nothing is announced.
    if (!neverFired_.empty() && Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

void RuleListModel::EndNeverFired()
{
    if (neverFired_.empty())
        return;
    neverFired_.clear();
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

RuleId RuleListModel::Append()
{
    EndNeverFired();
    RuleId id = corvendel::kNoRule;
    // The id is filled in by the inner call and read once Update returns.
    document_.Update(Change::Rules, [&] { Appending([&] { id = rules_.Append(); }); });
    return id;
}

void RuleListModel::SetState(RuleId id, std::string state)
{
    EndNeverFired();
    // A new State can move the Rule to another row, hence Reordering rather than RowChanged.
    document_.Update(Change::Rules, [&] { Reordering([&] { rules_.SetState(id, std::move(state)); }); });
}

void RuleListModel::SetField(RuleId id, int position, std::string text)
{
    EndNeverFired();
    document_.Update(Change::Rules, [&] {
        rules_.SetField(id, position, std::move(text));
        RowChanged(RowOf(id));
    });
}

void RuleListModel::SetFields(RuleId id, std::vector<std::string> fields)
{
    EndNeverFired();
    document_.Update(Change::Rules, [&] {
        rules_.SetFields(id, std::move(fields));
        RowChanged(RowOf(id));
    });
}

void RuleListModel::Remove(RuleId id)
{
    EndNeverFired();
    // The row is looked up while the Rule still exists; an unknown id gives a negative row and no
    // document change.
    const int row = RowOf(id);
    if (row >= 0)
        document_.Update(Change::Rules, [&] { Removing(row, [&] { rules_.Remove(id); }); });
}

void RuleListModel::Clear()
{
    EndNeverFired();
    document_.Update(Change::Rules, [&] { Resetting([&] { rules_.Clear(); }); });
}

void RuleListModel::ReplaceAll(std::vector<corvendel::Rule> rules)
{
    EndNeverFired();
    Resetting([&] {
        rules_.Clear();
        rules_.AddAll(std::move(rules));
    });
}

void RuleListModel::AddAll(std::vector<corvendel::Rule> rules)
{
    EndNeverFired();
    Resetting([&] { rules_.AddAll(std::move(rules)); });
}

void RuleListModel::Reload()
{
    EndNeverFired();
    // The table already holds its new content, so the reset has nothing to do but make views read
    // it again.
    Resetting([] {});
}
