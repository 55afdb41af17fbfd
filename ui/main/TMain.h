#pragma once

#include "core/Error.h"
#include "platform/FileDialogs.h"
#include "ui/child/ChildFrame.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenuBar;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class TChild;
class DiagramWindows;
class DocumentFollower;

namespace corvendel::platform {
class Action;
class ActionList;
class HintRouter;
} // namespace corvendel::platform

// The main frame: an MDI frame holding the document windows, with the
// commands' actions, the menus, the toolbar in its cool bar and the status
// bar that shows the current hint. It keeps which document the commands act
// on and the number of the next new document, and carries out the file
// commands.
class TMain : public QMainWindow, public ChildFrame {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    // Number in the caption of the next document New creates.
    std::int32_t NextDocNumber = 2;
    // The document the commands act on, refreshed at every idle pass.
    QPointer<TChild> ActiveChild;

    QMdiArea* MdiArea;
    QList<QIcon> ImageList;
    corvendel::platform::ActionList* ActionList;
    corvendel::platform::Action* NewAction;
    corvendel::platform::Action* OpenAction;
    corvendel::platform::Action* SaveAction;
    corvendel::platform::Action* PrintAction;
    corvendel::platform::Action* AboutAction;
    corvendel::platform::Action* UndoAction;
    corvendel::platform::Action* CutAction;
    corvendel::platform::Action* CopyAction;
    corvendel::platform::Action* PasteAction;
    corvendel::platform::Action* CascadeAction;
    corvendel::platform::Action* TileAction;
    corvendel::platform::Action* ArrangeAction;
    corvendel::platform::Action* ContentsAction;

    // The Machine menu's commands, which act on the document shown; updated
    // at idle with the others.
    corvendel::platform::ActionList* MachineActions;
    // The step and reset buttons of the shown document, by keyboard.
    corvendel::platform::Action* StepForwardAction; // F8
    corvendel::platform::Action* StepBackAction;    // Shift+F8
    corvendel::platform::Action* ResetAction;
    corvendel::platform::Action* FullSpeedAction;
    corvendel::platform::Action* Speed1000Action;
    corvendel::platform::Action* Speed100Action;
    corvendel::platform::Action* Speed10Action;
    corvendel::platform::Action* Speed1Action;
    corvendel::platform::Action* StopStatesAction;
    corvendel::platform::Action* RulesAsTextAction; // "Rules as &text..."
    corvendel::platform::Action* GoToStepAction;    // "&Go to step..."
    corvendel::platform::Action* StopOnLoopsAction; // "Stop on &loops"

    // The menu bar. Items bound to an action are that action.
    QMenuBar* MainMenu;
    QMenu* FileMenu;
    QAction* FileClose;
    QAction* FileSaveAs;
    QAction* FileImport;
    QAction* FileExport;
    QAction* FileExit;
    QMenu* EditMenu;
    QMenu* ViewMenu;
    QAction* ViewToolbar;
    QAction* ViewStatusBar;
    // The diagram windows with their View menu items.
    DiagramWindows* Diagrams;
    QMenu* MachineMenu;
    corvendel::platform::Action* MachineTestCases; // "Test &cases..."
    QMenu* WindowMenu;
    QMenu* HelpMenu;

    QMenu* MainPopupMenu;
    QAction* PopUpExit;
    QMenu* ToolBarPopupMenu;
    QAction* PopUpToolbar;
    QAction* PopUpStatusBar;

    QFrame* CoolBar;
    QToolBar* ToolBar1;
    QToolButton* HelpToolButton;
    QStatusBar* StatusBar;
    QLabel* StatusPanel;
    // The status bar's permanent section at the right: the shown document's
    // State, head, steps and History.
    QLabel* MachineStatus;
    // The document that the status section and the diagram windows show:
    // the one in front, told at every switch of documents.
    DocumentFollower* Shown;

    corvendel::platform::FileDialog OpenDialog{corvendel::platform::FileDialog::Kind::Open};
    corvendel::platform::FileDialog SaveDialog{corvendel::platform::FileDialog::Kind::Save};
    // Import and Export: files of the formats other tools share machines in.
    corvendel::platform::FileDialog ImportFileDialog{corvendel::platform::FileDialog::Kind::Open};
    corvendel::platform::FileDialog ExportFileDialog{corvendel::platform::FileDialog::Kind::Save};
    corvendel::platform::HintRouter* ApplicationEvents;

    // A new document window in the frame, maximised and active.
    TChild* CreateChild();
    // The document the frame shows as active right now, or null: unlike
    // ActiveChild, it follows a switch of documents during a run too.
    TChild* ShownDocument() const;

    // A modal warning box, printf-style, the text cut at 255 characters.
    template <class... Args>
    void ShowWarning(const char* format, Args... args)
    {
        ShowWarning(corvendel::FormatWarning(format, args...));
    }

    // Event handlers.
    void ApplicationEventsHint();
    void ApplicationEventsIdle();
    void NewActionExecute();
    void OpenActionExecute();
    void SaveActionExecute();
    void PrintActionExecute();
    void AboutActionExecute();
    void FileMenuClick();
    void FileCloseClick();
    void FileSaveAsClick();
    void FileImportClick();
    void FileExportClick();
    void FileExitClick();
    void ViewToolbarClick();
    void ViewStatusBarClick();
    void MachineTestCasesClick();
    void WindowMenuClick();
    void ToolbarPopupMenuPopup();
    void SpeedActionExecute(std::int32_t stepsPerSecond);
    void StopStatesActionExecute();
    void RulesAsTextActionExecute();
    void GoToStepActionExecute();
    void ShowMachineStatus();

    // ChildFrame
    void RunStarted(TChild& child) override;
    void RunEnded(TChild& child) override;
    void ShowWarning(const std::string& text) override;
    bool SaveForClose(TChild& child) override;
    void StopStateReached(TChild& child, std::int32_t state) override;
    void LoopStopped(TChild& child, const corvendel::Loop& loop) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveResult { Saved, Cancelled, Failed };

    void CreateActions();
    void CreateMenus();
    void CreateMachineMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateImportExport();
    // ActiveChild while it names a window that is still open.
    TChild* ActiveDocument() const;
    // The open documents, the most recently focused first.
    QList<TChild*> DocumentsByRecentFocus() const;
    bool AnyRunning() const;
    SaveResult SaveDocument(TChild& child);
    SaveResult SaveDocumentAs(TChild& child);
    // Reads the test cases beside a Machine file just opened, when there are
    // any; a cases file that cannot be read gives a warning naming its line.
    void ReadCasesBeside(TChild& child, const std::string& machinePath);
    // Asks whether Save may write over the cases file that Open could not
    // read; No keeps that file.
    bool ReplaceUnreadCases(TChild& child, const std::string& casesPath);

    // The views of the shown document follow the one in front now.
    void FollowShownDocument();

    // An exit asked during a run, carried out once no run is active.
    bool exitPending_ = false;
};

// The one main frame.
extern TMain* Main;
