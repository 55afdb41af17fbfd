#pragma once

#include "batch/CaseRun.h"
#include "batch/Coverage.h"
#include "document/Document.h"
#include "platform/FrameBatch.h"
#include "platform/Worker.h"

#include <QWidget>

#include <cstdint>
#include <set>

class CaseTableModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class TChild;

// The test cases window of one document: its cases in a table editable in
// place, Add, Delete, Paste, and Run all, which runs every case on a copy of
// the document's Rules in a worker thread while the window stays usable.
// Double-clicking a row, or Enter on it, puts that case's input on the
// document's band. The window follows its document's announcements, and
// closes with it.
class TCases : public QWidget, private corvendel::DocumentObserver {
    Q_OBJECT
public:
    explicit TCases(TChild& document);
    ~TCases() override;

    QTableView* CaseGrid;           // the cases and their results
    QPushButton* AddButton;         // "&Add"
    QPushButton* DeleteButton;      // "&Delete"
    QPushButton* PasteButton;       // "&Paste"
    QPushButton* RunAllButton;      // "&Run all"
    QPushButton* CancelButton;      // "&Cancel", while running
    QProgressBar* ProgressBar;      // cases run so far
    QLabel* SummaryLabel;           // "N passed, M failed"
    QLabel* CoverageLabel;          // "3 of 14 Rules never fired", after Run all

    CaseTableModel& Model() { return *model_; }
    TChild& Document() { return document_; }
    // Shows the window in front.
    void Present();
    bool Running() const { return running_; }

    // Event handlers.
    void AddButtonClick();
    void DeleteButtonClick();
    void PasteButtonClick();
    void RunAllButtonClick();
    void CancelButtonClick();
    void CaseGridDblClick(int row);

private:
    using RowResult = std::pair<std::size_t, corvendel::batch::CaseResult>;
    void DocumentChanged(corvendel::Document& document, corvendel::Changes changes) override;
    void CasesDone(std::vector<RowResult>& results);
    void RunEnded(const std::string& failure);
    void UpdateControls();
    void UpdateSummary();
    // Scrolls the table so that a run's results show.
    void ShowResultColumns();
    // Shows which Rules no case fired, greyed in the rule list, once every
    // case has run on the Rules as they still are; clears it for nothing.
    void ShowCoverage(const corvendel::batch::Coverage* coverage);

    TChild& document_;
    CaseTableModel* model_;
    bool running_ = false;
    // Run all was clicked at least once: the summary has something to say.
    bool haveRun_ = false;
    // The document has closed: its data is going or gone.
    bool closed_ = false;
    // The worker's results, into the table at most once a frame.
    corvendel::platform::FrameBatch<RowResult> results_;
    // The Rules the cases of the last run fired, and the Rules' version they
    // ran on.
    std::set<corvendel::RuleId> fired_;
    std::uint64_t firedRules_ = 0;
    // Last: its thread ends before the results and the table it posts to.
    corvendel::platform::Worker worker_;
};
