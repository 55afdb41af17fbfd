#pragma once

#include "batch/CaseRun.h"
#include "files/TestCases.h"

#include <QAbstractTableModel>

#include <functional>
#include <optional>
#include <vector>

// The table of the test cases window: a view of a document's cases, one row
// a case, the file's columns editable in place, then what the last run
// gave. Every change of the cases goes through here.
class CaseTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns after the file's: what a run gave.
    enum ResultColumn {
        ResultCol = static_cast<int>(corvendel::files::kCaseColumns.size()),
        EndedCol,
        StepsCol,
        Read1Col,
        Read2Col,
        ReadDataCol,
        MessageCol,
        kColumns
    };

    explicit CaseTableModel(corvendel::files::TestCases& cases, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit that the cell cannot take (no single-byte form, a tab or line
    // break, an unknown outcome, a step limit that is no number) is refused
    // with the default beep.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void Append(const corvendel::files::TestCases& cases);
    // Removes the rows, given in any order.
    void Remove(std::vector<int> rows);

    // While locked (a run goes on) no cell can be edited.
    void SetLocked(bool locked) { locked_ = locked; }
    void ClearResults();
    // Results as the cases' rows and what each gave; the rows they span
    // are announced as changed once.
    void SetResults(std::vector<std::pair<std::size_t, corvendel::batch::CaseResult>>& results);
    const std::optional<corvendel::batch::CaseResult>& Result(std::size_t row) const { return results_[row]; }
    // The cases whose result is known, and those of them that passed.
    int Run() const { return run_; }
    int Passed() const { return passed_; }

    // Called after every change of the cases.
    std::function<void()> Edited;

private:
    // Puts the row's result in place, keeping the counts.
    void Store(std::size_t row, std::optional<corvendel::batch::CaseResult> result);

    corvendel::files::TestCases& cases_;
    std::vector<std::optional<corvendel::batch::CaseResult>> results_;
    int run_ = 0;
    int passed_ = 0;
    bool locked_ = false;
};
