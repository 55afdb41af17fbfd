#pragma once

#include "core/RuleTable.h"
#include "document/Document.h"
#include "platform/ReportListModel.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// The rule list's rows: a view of the machine's Rule table, one row per Rule
// in table order, the State as the caption and the fields as sub-items. Every
// edit of the table goes through here and is announced by the document, so
// that the other views follow the Rules.
class RuleListModel : public corvendel::platform::ReportListModel {
public:
    explicit RuleListModel(corvendel::Document& document, QObject* parent = nullptr);

    int Count() const override;
    Key RowKey(int row) const override;

    corvendel::RuleId Append();
    void SetState(corvendel::RuleId id, std::string state);
    void SetField(corvendel::RuleId id, int position, std::string text);
    void SetFields(corvendel::RuleId id, std::vector<std::string> fields);
    void Remove(corvendel::RuleId id);
    void Clear();
    // The table becomes these Rules, sorted as the list sorts them.
    void ReplaceAll(std::vector<corvendel::Rule> rules);
    // Adds the Rules, each at its sorted place.
    void AddAll(std::vector<corvendel::Rule> rules);
    // The table was replaced from outside.
    void Reload();

    // Greys the Rules of the ids (those no test case fired) until the next
    // change of the table.
    void SetNeverFired(std::set<corvendel::RuleId> ids);
    bool NeverFired(corvendel::RuleId id) const { return neverFired_.contains(id); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Receives a confirmed in-place edit of a State caption.
    std::function<void(corvendel::RuleId id, const QString& text)> StateEdited;

protected:
    QString Text(int row, int column) const override;
    void CaptionEdited(Key key, const QString& text) override;

private:
    void EndNeverFired();

    corvendel::Document& document_;
    corvendel::RuleTable& rules_;
    std::set<corvendel::RuleId> neverFired_;
};
