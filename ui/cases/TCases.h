#pragma once

#include "batch/CaseRun.h"

#include <QWidget>

#include <thread>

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
// document's band.
class TCases : public QWidget {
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
    void CaseDone(std::size_t row, const corvendel::batch::CaseResult& result);
    void RunEnded(const std::string& failure);
    void UpdateControls();
    void UpdateSummary();
    // Scrolls the table so that a run's results show.
    void ShowResultColumns();

    TChild& document_;
    CaseTableModel* model_;
    bool running_ = false;
    // Run all was clicked at least once: the summary has something to say.
    bool haveRun_ = false;
    std::jthread worker_;
};
