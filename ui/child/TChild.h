#pragma once

#include "core/Machine.h"
#include "core/MachineHost.h"
#include "files/TestCases.h"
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
// machine owns every datum; the window is its view and its MachineHost.
// Every event handler runs inside platform::Guard.
class TChild : public QMdiSubWindow, public corvendel::MachineHost {
    Q_OBJECT
public:
    explicit TChild(ChildFrame* frame, QWidget* parent = nullptr);
    ~TChild() override;

    corvendel::Machine& Machine() { return machine_; }
    const corvendel::Machine& Machine() const { return machine_; }

    // The document's Machine file path.
    QString FilePath;
    // The document's test cases, kept in a cases file beside the Machine
    // file. Save writes that file while KeepCasesFile: the document has had
    // cases, read from the file or added, so that deleting them all is saved
    // too, and a cases file that could not be read is left alone.
    corvendel::files::TestCases Cases;
    bool KeepCasesFile = false;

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
    bool Running() const { return machine_.Running(); }
    // After the machine's data was replaced from outside: the band rows
    // take the current width and repaint, the rule list reloads, and the
    // other views follow.
    void Refresh();
    // The save prompt; true when the window may close.
    bool FormCloseQuery();

    // MachineHost
    void ShowHead(std::int32_t column) override;
    void BandWidened() override;
    void StateChanged() override;
    void ShowWarning(const std::string& text) override;
    void Beep() override;
    void ProcessMessages() override;
    void EnterRunningLook() override;
    void LeaveRunningLook() override;
    void Wait(std::chrono::nanoseconds most) override;
    void StopStateReached(std::int32_t state) override;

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
    // Puts the three cursors on the last column ShowHead named, and lets
    // the other views follow a machine that changed.
    void FlushView();
    // The views beyond the band rows follow the machine: the Rule that
    // fired is marked (at every step, but at full speed only once the run
    // is over) and the frame is told.
    void MachineShown();

    ChildFrame* frame_;
    corvendel::Machine machine_;
    std::array<std::unique_ptr<TrackCells>, 3> cells_;
    std::int32_t headColumn_ = 0;
    bool headPending_ = false;
    bool statePending_ = false;
    // Closed during its own run: released once the run loop has returned.
    bool releasePending_ = false;
};
