/*
 * Runs a document's test cases and shows the outcome in an editable table. Run all hands copies of
 * the rules and cases to a worker; its results are posted to a batch that CasesDone passes to the
 * table model, and a queued call to RunEnded closes the run. Meanwhile running_ decides which
 * buttons are enabled, and the model is locked. Changes to the document arrive in DocumentChanged,
 * which refreshes controls and summary, drops outdated coverage and, when the document closes,
 * stops the worker before closing the window.
 */
#include "ui/cases/TCases.h"

#include "batch/CaseStart.h"
#include "core/Error.h"
#include "files/TestCases.h"
#include "platform/Application.h"
#include "platform/CutCells.h"
#include "platform/Hints.h"
#include "platform/MessageBox.h"
#include "platform/ScreenFit.h"
#include "platform/Text1252.h"
#include "ui/cases/CaseTableModel.h"
#include "ui/cases/CasesKeys.h"
#include "ui/child/RuleEditor.h"
#include "ui/child/TChild.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using corvendel::platform::Guard;

namespace {

// A long input or read Track is cut at this width, so that a run's results
// stay in view beside it; its whole text is in the tool tip.
constexpr int kMostColumnWidth = 160;

QPushButton* Button(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    corvendel::platform::SetHint(button, hint);
    row->addWidget(button);
    return button;
}

} // namespace

TCases::TCases(TChild& document)
    : QWidget(&document, Qt::Window), document_(document),
      results_(this, [this](std::vector<RowResult>& results) { Guard([&] { CasesDone(results); }); })
{
    setObjectName(QStringLiteral("Cases"));
    corvendel::platform::ResizeToScreen(*this, QSize(900, 380));

    model_ = new CaseTableModel(document.Document().Cases(), this);
    // Edit gets an empty action: nothing is left to change here, the call just reports a change to
    // the cases.
    model_->Edited = [this] { document_.Document().Edit(corvendel::Change::Cases, [] {}); };

    auto* layout = new QVBoxLayout(this);
    CaseGrid = new QTableView(this);
    CaseGrid->setObjectName(QStringLiteral("CaseGrid"));
    CaseGrid->setModel(model_);
    // A double click loads the case; a click on the selected cell, F2 or
    // typing edits it.
    CaseGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
    CaseGrid->horizontalHeader()->setDefaultSectionSize(64);
    CaseGrid->horizontalHeader()->setStretchLastSection(true);
    CaseGrid->setItemDelegate(new corvendel::platform::CutCellDelegate(CaseGrid));
    corvendel::platform::FitColumns(*CaseGrid, false, kMostColumnWidth);
    CaseGrid->verticalHeader()->setDefaultSectionSize(20);
    corvendel::platform::SetHint(CaseGrid, QStringLiteral(
        "Test cases | Edit a cell in place; double-click a row or press Enter to put its input on the band"));
    layout->addWidget(CaseGrid, 1);

    auto* row = new QHBoxLayout;
    AddButton = Button(this, row, "AddButton", QStringLiteral("&Add"), QStringLiteral("Add | Add an empty case"));
    DeleteButton = Button(this, row, "DeleteButton", QStringLiteral("&Delete"),
                          QStringLiteral("Delete | Delete the selected cases"));
    PasteButton = Button(this, row, "PasteButton", QStringLiteral("&Paste"),
                         QStringLiteral("Paste | Add the rows of tab-separated text on the Clipboard as cases"));
    RunAllButton = Button(this, row, "RunAllButton", QStringLiteral("&Run all"),
                          QStringLiteral("Run all | Run every case on the machine's rules"));
    CancelButton = Button(this, row, "CancelButton", QStringLiteral("&Cancel"),
                          QStringLiteral("Cancel | Stop running the cases"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 0 would make QProgressBar show its busy animation, so the idle bar gets 0 to
    // 1.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    row->addWidget(ProgressBar, 1);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    row->addWidget(SummaryLabel);
    CoverageLabel = new QLabel(this);
    CoverageLabel->setObjectName(QStringLiteral("CoverageLabel"));
    row->addWidget(CoverageLabel);
    layout->addLayout(row);

    connect(AddButton, &QPushButton::clicked, this, [this] { Guard([this] { AddButtonClick(); }); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { Guard([this] { DeleteButtonClick(); }); });
    connect(PasteButton, &QPushButton::clicked, this, [this] { Guard([this] { PasteButtonClick(); }); });
    connect(RunAllButton, &QPushButton::clicked, this, [this] { Guard([this] { RunAllButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Guard([this] { CancelButtonClick(); }); });
    // Captioned after the document, also once Save As has renamed it.
    const auto caption = [this] { setWindowTitle(QStringLiteral("Test cases - %1").arg(document_.windowTitle())); };
    // Called once by hand, because windowTitleChanged first comes with the next change of the
    // title.
    caption();
    connect(&document, &QWidget::windowTitleChanged, this, caption);
    connect(CaseGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Guard([this, index] { CaseGridDblClick(index.row()); }); });
    AddCasesKeys(*this);
    UpdateControls();
    // Observing starts last, when the model, the buttons and the labels that DocumentChanged uses
    // exist.
    document.Document().Observe(*this);
}

TCases::~TCases()
{
    // After Closed the document may be gone already, so Forget is called just for one that is
    // still open.
    if (!closed_)
        document_.Document().Forget(*this);
}

void TCases::DocumentChanged(corvendel::Document&, corvendel::Changes changes)
{
    if (changes.Has(corvendel::Change::Closed)) {
        // Set before close(), so that the destructor leaves the document alone whenever it runs.
        closed_ = true;
        // The run reads copies, but posts to this window: it ends first.
        worker_.Stop();
        close();
        // Returning here keeps the code below from reading a document that is going away.
        return;
    }
    if (changes.Has(corvendel::Change::Cases)) {
        UpdateControls();
        UpdateSummary();
    }
    // What the cases fired no longer tells about other Rules or cases.
    if (changes.Has(corvendel::Change::Rules) || changes.Has(corvendel::Change::Cases))
        ShowCoverage(nullptr);
}

void TCases::Present()
{
    show();
    raise();
    activateWindow();
}

void TCases::AddButtonClick()
{
    model_->Append({corvendel::files::TestCase{}});
    // The new case is taken to be the last row: with three cases before, rowCount() is now 4 and
    // row 3 becomes current.
    const QModelIndex name = model_->index(model_->rowCount() - 1, 0);
    CaseGrid->setCurrentIndex(name);
    CaseGrid->scrollTo(name);
}

void TCases::DeleteButtonClick()
{
    // A row is listed once for each of its selected cells and in the order of the selection, so
    // Remove can receive a list such as {3, 3, 1}.
    std::vector<int> rows;
    for (const QModelIndex& index : CaseGrid->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    if (rows.empty() && CaseGrid->currentIndex().isValid())
        rows.push_back(CaseGrid->currentIndex().row());
    if (rows.empty()) {
        corvendel::platform::Beep();
        return;
    }
    model_->Remove(std::move(rows));
}

void TCases::PasteButtonClick()
{
    const std::optional<std::string> text = corvendel::platform::ToBytes(QApplication::clipboard()->text());
    // No value means that the text holds a character without a single-byte form; this and an empty
    // clipboard both add nothing.
    if (!text || text->empty()) {
        corvendel::platform::Beep();
        return;
    }
    model_->Append(corvendel::files::ParsePastedTestCases(*text));
}

void TCases::RunAllButtonClick()
{
    // The button is disabled in these cases, but the handler is public and can be called directly.
    if (running_ || document_.Document().Cases().empty()) {
        corvendel::platform::Beep();
        return;
    }
    // The worker has copies: the document's Rules and cases may change
    // while it runs.
    auto rules = std::make_shared<const corvendel::RuleTable>(document_.Machine().Rules());
    // The shared pointers let the worker's closure own both copies after this function has
    // returned.
    auto cases = std::make_shared<const corvendel::files::TestCases>(document_.Document().Cases());
    // What the last run left in the table, the coverage and fired_ goes before the worker starts,
    // or it would mix with the new results.
    model_->ClearResults();
    ShowCoverage(nullptr);
    fired_.clear();
    // The version at the start of the run; RunEnded compares it with the current one to see
    // whether the coverage still applies.
    firedRules_ = document_.Machine().Rules().Version();
    ProgressBar->setRange(0, static_cast<int>(cases->size()));
    ProgressBar->setValue(0);
    // Both flags are set before UpdateControls and UpdateSummary, which read them.
    running_ = true;
    haveRun_ = true;
    model_->SetLocked(true);
    UpdateControls();
    UpdateSummary();
    // This body runs on the worker's thread and touches no widget: results leave through Post, the
    // end of the run through a queued call.
    worker_.Start([this, rules, cases](std::stop_token stop, std::uint64_t) {
        std::string failure;
        // The exception is caught here because it must not leave the thread; its text travels to
        // RunEnded, which throws it again in the window's thread.
        try {
            // RunCases takes a list of rule tables; here it has one entry, so the callback ignores
            // its first argument.
            const corvendel::RuleTable* machines[] = {rules.get()};
            corvendel::batch::RunCases(
                machines, *cases, corvendel::batch::DefaultJobs(),
                [this](std::size_t, std::size_t row, const corvendel::batch::CaseResult& result) {
                    results_.Post({row, result});
                },
                stop, true);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Queued, so that RunEnded runs from the event loop of the window's thread; Qt drops the
        // call if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, failure] { Guard([&] { RunEnded(failure); }); }, Qt::QueuedConnection);
    });
}

void TCases::CancelButtonClick()
{
    // Nothing is reset here: running_ and the lock stay as they are until RunEnded arrives.
    worker_.Cancel();
}

void TCases::CasesDone(std::vector<RowResult>& results)
{
    // fired_ grows to the union over the whole run: results that fired {1, 2} and {2, 5} leave {1,
    // 2, 5}, from which RunEnded works out the coverage.
    for (const RowResult& r : results)
        fired_.insert(r.second.Fired.begin(), r.second.Fired.end());
    model_->SetResults(results);
    // The bar takes its value from the model's own count, the same one that the summary and
    // RunEnded use.
    ProgressBar->setValue(model_->Run());
    UpdateSummary();
}

void TCases::RunEnded(const std::string& failure)
{
    // Results still waiting in the batch go into the table first, since the count and the coverage
    // below need them.
    results_.Flush();
    // Cleared before UpdateControls and UpdateSummary: the buttons come back, and the summary may
    // now mention cases that were not run.
    running_ = false;
    model_->SetLocked(false);
    corvendel::platform::FitColumns(*CaseGrid, true, kMostColumnWidth);
    ShowResultColumns();
    UpdateControls();
    UpdateSummary();
    const corvendel::RuleTable& rules = document_.Machine().Rules();
    // Coverage is shown when every case has run on the rules as they still are. A failure, a
    // cancelled run with 7 of 10 cases done, or a rule edited meanwhile leaves the label empty.
    if (failure.empty() && model_->Run() == model_->rowCount() && rules.Version() == firedRules_) {
        const corvendel::batch::Coverage coverage = corvendel::batch::CoverageOf(rules, fired_);
        ShowCoverage(&coverage);
    }
    // Thrown last, so that the table is unlocked and the controls are up to date before the Guard
    // around this call gets the error.
    if (!failure.empty())
        throw corvendel::Error(failure);
}

void TCases::ShowResultColumns()
{
    if (model_->rowCount() == 0)
        return;
    // As many of the result columns as fit, the verdict always among them.
    const int row = std::max(0, CaseGrid->rowAt(0));
    CaseGrid->scrollTo(model_->index(row, CaseTableModel::MessageCol - 1));
    // This call comes second because the last one wins when both columns do not fit.
    CaseGrid->scrollTo(model_->index(row, CaseTableModel::ResultCol));
}

void TCases::CaseGridDblClick(int row)
{
    corvendel::Machine& m = document_.Machine();
    // The row must be checked before it indexes the cases, as Enter passes -1 when there is no
    // current cell. A running machine keeps its band.
    if (m.Running() || row < 0 || row >= model_->rowCount()) {
        corvendel::platform::Beep();
        return;
    }
    // As a case starts: the input on a blank band from its head column on,
    // the head there, state 0, no History.
    const corvendel::files::TestCase& c = document_.Document().Cases()[static_cast<std::size_t>(row)];
    // Band, place and History change within one Edit, reported as a change of both Cells and
    // Place.
    document_.Document().Edit(corvendel::Change::Cells | corvendel::Change::Place, [&] {
        corvendel::batch::PutCase(m, c);
        m.History.Clear();
    });
    m.ShowHead(c.Head);
}

void TCases::ShowCoverage(const corvendel::batch::Coverage* coverage)
{
    // Null stands for nothing to show: label and rule list are cleared together, so that they
    // cannot tell different things.
    if (!coverage) {
        CoverageLabel->clear();
        document_.RuleEditor->ShowNeverFired({});
        return;
    }
    document_.RuleEditor->ShowNeverFired({coverage->neverFired.begin(), coverage->neverFired.end()});
    CoverageLabel->setText(QString::fromLatin1(corvendel::batch::CoverageText(*coverage)));
}

void TCases::UpdateControls()
{
    // Delete and Run all need at least one row. Cancel is enabled during a run, just when the
    // other four are not.
    const bool any = model_->rowCount() > 0;
    AddButton->setEnabled(!running_);
    DeleteButton->setEnabled(!running_ && any);
    PasteButton->setEnabled(!running_);
    RunAllButton->setEnabled(!running_ && any);
    CancelButton->setEnabled(running_);
}

void TCases::UpdateSummary()
{
    const int run = model_->Run();
    const int passed = model_->Passed();
    if (!haveRun_) {
        SummaryLabel->clear();
        return;
    }
    // What ran without passing counts as failed: of 10 cases with 7 run and 5 passed, the text is
    // "5 passed, 2 failed", and ", 3 not run" follows once the run is over.
    QString text = QStringLiteral("%1 passed, %2 failed").arg(passed).arg(run - passed);
    if (!running_ && run < model_->rowCount())
        text += QStringLiteral(", %1 not run").arg(model_->rowCount() - run);
    SummaryLabel->setText(text);
}
