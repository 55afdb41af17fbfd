#pragma once

#include "core/Machine.h"
#include "core/MachineHost.h"
#include "document/Document.h"
#include "ui/child/ChildFrame.h"

#include <QMdiSubWindow>
#include <QString>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class TRuleEditor;

namespace corvendel::platform {
class StringGrid;
class BitBtn;
class SpeedButton;
class Animate;
} // namespace corvendel::platform

// The document window of one machine: an MDI child whose content widget
// (the designed 562 x 385 client area) holds the three band rows, the rule
// editor's group box and the run controls at their designed places. The
// document owns every datum; the window is its view, observing it, and the
// host of its machine. Every event handler runs inside platform::Guard.
class TChild : public QMdiSubWindow, public corvendel::MachineHost, private corvendel::DocumentObserver {
    Q_OBJECT
public:
    explicit TChild(ChildFrame* frame, QWidget* parent = nullptr);
    ~TChild() override;

    corvendel::Document& Document() { return document_; }
    const corvendel::Document& Document() const { return document_; }
    corvendel::Machine& Machine() { return document_.Machine(); }
    const corvendel::Machine& Machine() const { return document_.Machine(); }
    // The document's Machine file path.
    QString FilePath() const;
    // The path of the cases file that Open could not read, until Save has
    // replaced it: Save asks first.
    std::string UnreadCasesPath;

    // The controls; each carries its member name as object name.
    corvendel::platform::StringGrid* StringGrid1 = nullptr;
    corvendel::platform::StringGrid* StringGrid2 = nullptr;
    corvendel::platform::StringGrid* DataGrid = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    corvendel::platform::BitBtn* RunButton = nullptr;
    QLabel* Label6 = nullptr;
    corvendel::platform::SpeedButton* SpeedButton1 = nullptr;
    corvendel::platform::SpeedButton* SpeedButton2 = nullptr;
    corvendel::platform::BitBtn* ResetButton = nullptr;
    corvendel::platform::Animate* Animate = nullptr;
    QMenu* BandPopup = nullptr;
    QAction* ClearBand = nullptr;
    QMenu* ChildPopUpMenu = nullptr;
    TRuleEditor* RuleEditor = nullptr;

    // The band row of this window that last received the focus, or null.
    corvendel::platform::StringGrid* LastBandRow = nullptr;

    // RunButton, SpeedButton1 and SpeedButton2 enabled exactly while the
    // Rule table holds a Rule; ResetButton always. Nothing while running.
    void UpdateRunControls();
    bool Running() const { return document_.Running(); }
    // The save prompt; true when the window may close.
    bool FormCloseQuery();

    // MachineHost
    void ShowHead(std::int32_t column) override;
    void ShowWarning(const std::string& text) override;
    std::string DocumentName() const override;
    void Beep() override;
    void ProcessMessages() override;
    void EnterRunningLook() override;
    void LeaveRunningLook() override;
    void Wait(std::chrono::nanoseconds most) override;
    void StopStateReached(std::int32_t state) override;
    void LoopStopped(const corvendel::Loop& loop) override;

    // Event handlers.
    void FormCreate();
    void FormClose();
    void GridKeyPress(corvendel::platform::StringGrid& grid, char key);
    void GridEnter(corvendel::platform::StringGrid& grid);
    QString GridGetEditMask(corvendel::platform::StringGrid& grid, std::int32_t column);
    void ClearBandClick();
    void RunButtonClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ResetButtonClick();
    // Goes to the step of the History, with the progress box and its Cancel
    // once it lasts.
    void GoToStep(std::uint64_t step);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class TrackCells;

    corvendel::platform::StringGrid* MakeGrid(QWidget* content, const char* name, int track, int top);
    // Sets every cell of the row, over the Data track's width, to " ".
    void BlankRow(corvendel::platform::StringGrid& grid);
    // Puts the three cursors on the last column ShowHead named, and marks
    // the Rule that fired when the machine has moved since.
    void FlushView();
    // The Rule that fired is marked: at every step, but at full speed only
    // once the run is over.
    void MarkFiredRule();
    void DocumentChanged(corvendel::Document& document, corvendel::Changes changes) override;

    ChildFrame* frame_;
    corvendel::Document document_{*this};
    std::array<std::unique_ptr<TrackCells>, 3> cells_;
    std::int32_t headColumn_ = 0;
    bool headPending_ = false;
    bool statePending_ = false;
    // Closed during its own run: released once the run loop has returned.
    bool releasePending_ = false;
};
