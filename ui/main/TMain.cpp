/*
 * Builds the main frame and carries out its commands on the documents in the MDI area. File
 * commands use ActiveDocument(), a pointer kept by the idle pass and CreateChild; Machine commands
 * use ShownDocument(), which asks the area each time. The idle pass refreshes what is enabled, but
 * does nothing while any document runs, so RunStarted, RunEnded and the menus' aboutToShow
 * handlers fill the gap. Shown follows the document in front and drives the machine's part of the
 * status bar. A close asked for during a run is remembered in exitPending_ and tried again when
 * the run ends.
 */
#include "ui/main/TMain.h"

#include "core/MachineStatus.h"
#include "files/MachineFiles.h"
#include "platform/Action.h"
#include "platform/Application.h"
#include "platform/BitBtn.h"
#include "platform/ContextMenuKey.h"
#include "platform/DocumentWindowKeys.h"
#include "platform/EditActions.h"
#include "platform/FocusFrame.h"
#include "platform/Fonts.h"
#include "platform/Hints.h"
#include "platform/Idle.h"
#include "platform/Keys.h"
#include "platform/MdiWindows.h"
#include "platform/ProgressBox.h"
#include "platform/SpeedButton.h"
#include "platform/SteadyText.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"
#include "files/RulesText.h"
#include "files/TestCases.h"
#include "ui/Copyright.h"
#include "ui/cases/TCases.h"
#include "ui/child/DocumentFollower.h"
#include "ui/child/RuleEditor.h"
#include "ui/child/TChild.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/main/MainPictures.h"
#include "ui/main/PathText.h"
#include "ui/main/GoToStepDialog.h"
#include "ui/main/RulesTextDialog.h"
#include "ui/main/StopStatesDialog.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

// The constructor does not set this. The destructor clears it only when it names the frame being
// destroyed, so the end of one frame cannot drop the pointer to another.
TMain* Main = nullptr;

namespace platform = corvendel::platform;
namespace files = corvendel::files;

namespace {

const QString kFilter = QStringLiteral("Turing Machine|*.tm|All Files (*.*)|*.*");
const QString kDefaultExt = QStringLiteral("tm");
const QString kReady = QStringLiteral("Ready");

// Items made here belong to neither action list, so the lists' Update() does not set their state.
// FileMenuClick and the idle pass do that by hand for those that need a document.
QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const QString& hint)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    platform::SetHint(item, hint);
    return item;
}

QAction* Separator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace

TMain::TMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Corvendel"));
    // Title bar with system menu, minimise and close, and no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(platform::FormFont());
    resize(570, 476);

    // Before CreateActions and CreateToolBar, which take their icons from this list by index.
    ImageList = DrawMainPictures();
    ApplicationEvents = new platform::HintRouter(this);
    ApplicationEvents->setObjectName(QStringLiteral("ApplicationEvents"));
    platform::RefuseSystemKeyTyping(*this);
    platform::OpenContextMenuOnShiftF10(*this);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CoolBar = new QFrame(client);
    MdiArea = new QMdiArea(client);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    // A document moved partly out of the area stays reachable.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(CoolBar);
    layout->addWidget(MdiArea, 1);
    setCentralWidget(client);

    // The order of these calls matters. CreateMenus hands the follower to the diagrams and puts
    // the actions into menus, CreateToolBar puts the same actions on buttons, and CreateActions
    // binds the window commands to MdiArea, so each needs what was made above it.
    Shown = new DocumentFollower(this);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateImportExport();

    OpenDialog.Filter = kFilter;
    OpenDialog.DefaultExt = kDefaultExt;
    SaveDialog.Filter = kFilter;
    SaveDialog.DefaultExt = kDefaultExt;
    SaveDialog.Title = QStringLiteral("Save As");
    SaveDialog.OverwritePrompt = true;

    // An exception must not pass out of a slot into Qt's event loop, so the work of the slot runs
    // inside Guard.
    connect(ApplicationEvents, &platform::HintRouter::HintChanged, this,
            [this] { platform::Guard([this] { ApplicationEventsHint(); }); });
    platform::OnIdle(this, [this] { ApplicationEventsIdle(); });

    connect(MdiArea, &QMdiArea::subWindowActivated, this,
            [this] { platform::Guard([this] { FollowShownDocument(); }); });
    // Two signals refresh the status: Switched when another document is followed, Changed when the
    // followed one itself changes. The second is filtered so that changes which cannot alter the
    // status text cost nothing.
    connect(Shown, &DocumentFollower::Switched, this, [this] { platform::Guard([this] { ShowMachineStatus(); }); });
    connect(Shown, &DocumentFollower::Changed, this, [this](corvendel::Changes changes) {
        // An edit of the cells or the Rules ends a loop found, which the
        // status shows.
        if (changes.Has(corvendel::Change::Place | corvendel::Change::Replaced | corvendel::Change::Running
                        | corvendel::Change::Cells | corvendel::Change::Rules))
            platform::Guard([this] { ShowMachineStatus(); });
    });
}

TMain::~TMain()
{
    // The area reports its windows' removal, and the follower the closing of
    // its document, while the frame's base class destroys its children: by
    // then there is no frame to show it.
    disconnect(MdiArea, nullptr, this, nullptr);
    disconnect(Shown, nullptr, this, nullptr);
    if (Main == this)
        Main = nullptr;
}

void TMain::CreateActions()
{
    ActionList = new platform::ActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // Makes one action of the frame. A negative picture means no icon; any other number is an
    // index into ImageList.
    const auto add = [this](const char* name, const char* caption, const char* category, const QKeySequence& key,
                            int picture, const char* hint) {
        platform::Action* action =
            ActionList->Add(QLatin1String(name), QString::fromLatin1(caption), QString::fromLatin1(category), key,
                            picture < 0 ? QIcon() : ImageList[picture], QString::fromLatin1(hint));
        // Adding the action to the frame itself keeps its key working while the menus are closed
        // and the tool bar is hidden.
        addAction(action);
        return action;
    };
    NewAction = add("NewAction", "&New", "", QKeySequence(Qt::CTRL | Qt::Key_N), 0, "New |  Create a new document");
    OpenAction = add("OpenAction", "&Open", "", QKeySequence(Qt::CTRL | Qt::Key_O), 1,
                     "Open | Open an existing document");
    SaveAction = add("SaveAction", "&Save", "", QKeySequence(Qt::CTRL | Qt::Key_S), 2,
                     "Save | Save the current document");
    PrintAction = add("PrintAction", "&Print", "", QKeySequence(Qt::CTRL | Qt::Key_P), 6,
                      "Print | Print the active document");
    AboutAction = add("AboutAction", "&About", "", QKeySequence(), 7,
                      "About | Display program information, version number and copyright");
    UndoAction = add("UndoAction", "&Undo", "Edit", QKeySequence(Qt::CTRL | Qt::Key_Z), 9,
                     "Undo | Undo the last action");
    CutAction = add("CutAction", "Cu&t", "Edit", QKeySequence(Qt::CTRL | Qt::Key_X), 3,
                    "Cut | Cut the selection and put in on the Clipboard");
    CopyAction = add("CopyAction", "&Copy", "Edit", QKeySequence(Qt::CTRL | Qt::Key_C), 4,
                     "Copy | Copy the selection and put it on the Clipboard");
    PasteAction = add("PasteAction", "&Paste", "Edit", QKeySequence(Qt::CTRL | Qt::Key_V), 5,
                      "Paste | Insert Clipboard contents");
    CascadeAction = add("CascadeAction", "&Cascade", "Window", QKeySequence(), -1,
                        "Cascade | Arrange windows so they overlap");
    TileAction = add("TileAction", "&Tile", "Window", QKeySequence(), -1,
                     "Tile | Arrange windows as non-overlapping tiles");
    ArrangeAction = add("ArrangeAction", "&Arrange Icons", "Window", QKeySequence(), -1,
                        "Arrange icons at the bottom of the window");
    ContentsAction = add("ContentsAction", "&Help Topics", "Help", QKeySequence(Qt::Key_F1), -1,
                         "Help Topics | List Help topics");

    PrintAction->setEnabled(false);
    platform::OnClick(*NewAction, [this] { NewActionExecute(); });
    platform::OnClick(*OpenAction, [this] { OpenActionExecute(); });
    platform::OnClick(*SaveAction, [this] { SaveActionExecute(); });
    platform::OnClick(*PrintAction, [this] { PrintActionExecute(); });
    platform::OnClick(*AboutAction, [this] { AboutActionExecute(); });
    platform::BindEditAction(*UndoAction, platform::EditCommand::Undo);
    platform::BindEditAction(*CutAction, platform::EditCommand::Cut);
    platform::BindEditAction(*CopyAction, platform::EditCommand::Copy);
    platform::BindEditAction(*PasteAction, platform::EditCommand::Paste);
    // The window commands work on the area, not on a document, so they are bound to MdiArea here.
    // WindowMenuClick disables them when no document is open.
    platform::BindWindowAction(*CascadeAction, platform::WindowCommand::Cascade, *MdiArea);
    platform::BindWindowAction(*TileAction, platform::WindowCommand::TileHorizontal, *MdiArea);
    platform::BindWindowAction(*ArrangeAction, platform::WindowCommand::ArrangeIcons, *MdiArea);
    platform::AddDocumentSwitchKeys(*this, *MdiArea);
    platform::KeepDocumentsMaximised(*MdiArea);
    platform::AddSystemMenuKey(*this, *MdiArea);
    platform::ActivateNextOnMinimise(*MdiArea);
    // No help file comes with the program, so Help Topics has nothing to
    // show; the action stays enabled as the help system's command.
}

void TMain::CreateMenus()
{
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    platform::ShowMenuBarFocus(*MainMenu);

    FileMenu = MainMenu->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addAction(NewAction);
    FileMenu->addAction(OpenAction);
    FileClose = MenuItem(FileMenu, "FileClose", QStringLiteral("&Close"),
                         QStringLiteral("Close | Close the active document"));
    Separator(FileMenu, "N1");
    FileMenu->addAction(SaveAction);
    FileSaveAs = MenuItem(FileMenu, "FileSaveAs", QStringLiteral("Save &As..."),
                          QStringLiteral("Save As | Save the active document with a new name"));
    FileImport = MenuItem(FileMenu, "FileImport", QStringLiteral("&Import..."),
                          QStringLiteral("Import | Bring in a machine from a file of another tool"));
    FileExport = MenuItem(FileMenu, "FileExport", QStringLiteral("&Export..."),
                          QStringLiteral("Export | Write the active document in the format of another tool"));
    Separator(FileMenu, "N2");
    FileExit = MenuItem(FileMenu, "FileExit", QStringLiteral("E&xit"),
                        QStringLiteral("Exit | Quit the application; prompts to save the active documents"));
    FileExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Refreshed just before the menu shows, since the idle pass leaves these states alone during a
    // run and they may be out of date by then.
    connect(FileMenu, &QMenu::aboutToShow, this, [this] { platform::Guard([this] {
                ActionList->Update();
                FileMenuClick();
            }); });
    platform::OnClick(*FileClose, [this] { FileCloseClick(); });
    platform::OnClick(*FileSaveAs, [this] { FileSaveAsClick(); });
    platform::OnClick(*FileImport, [this] { FileImportClick(); });
    platform::OnClick(*FileExport, [this] { FileExportClick(); });
    platform::OnClick(*FileExit, [this] { FileExitClick(); });

    EditMenu = MainMenu->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    EditMenu->addAction(UndoAction);
    Separator(EditMenu, "N3");
    EditMenu->addAction(CutAction);
    EditMenu->addAction(CopyAction);
    EditMenu->addAction(PasteAction);
    connect(EditMenu, &QMenu::aboutToShow, this, [this] { platform::Guard([this] { ActionList->Update(); }); });

    ViewMenu = MainMenu->addMenu(QStringLiteral("&View"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ViewToolbar = MenuItem(ViewMenu, "ViewToolbar", QStringLiteral("&Toolbar"),
                           QStringLiteral("Toolbar | Show or hide the toolbar"));
    ViewStatusBar = MenuItem(ViewMenu, "ViewStatusBar", QStringLiteral("&Status Bar"),
                             QStringLiteral("Status Bar | Show or hide the status bar"));
    // Given a function rather than a document, so that the diagrams learn which document is active
    // at the time they ask.
    Diagrams = new DiagramWindows(*this, *ViewMenu, *Shown, [this] { return ActiveDocument(); });

    // Called here because the menu bar shows its menus in the order they are added: Machine comes
    // between View and Window.
    CreateMachineMenu();

    WindowMenu = MainMenu->addMenu(QStringLiteral("&Window"));
    WindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    WindowMenu->addAction(CascadeAction);
    WindowMenu->addAction(TileAction);
    WindowMenu->addAction(ArrangeAction);
    // The list of open documents and the actions' own refresh come first;
    // WindowMenuClick runs last, so its setting stands.
    platform::AttachWindowList(*WindowMenu, *MdiArea);
    connect(WindowMenu, &QMenu::aboutToShow, this, [this] { platform::Guard([this] {
                ActionList->Update();
                WindowMenuClick();
            }); });

    HelpMenu = MainMenu->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addAction(ContentsAction);
    Separator(HelpMenu, "N4");
    HelpMenu->addAction(AboutAction);

    MainPopupMenu = new QMenu(this);
    MainPopupMenu->setObjectName(QStringLiteral("MainPopupMenu"));
    // The same action objects as in the File menu, so their enabled state and hints need no second
    // upkeep.
    MainPopupMenu->addAction(NewAction);
    MainPopupMenu->addAction(OpenAction);
    Separator(MainPopupMenu, "N5");
    PopUpExit = MenuItem(MainPopupMenu, "PopUpExit", QStringLiteral("E&xit"), QStringLiteral("Quit the application"));
    PopUpExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    platform::OnClick(*PopUpExit, [this] { FileExitClick(); });

    ToolBarPopupMenu = new QMenu(this);
    ToolBarPopupMenu->setObjectName(QStringLiteral("ToolBarPopupMenu"));
    PopUpToolbar = MenuItem(ToolBarPopupMenu, "PopUpToolbar", QStringLiteral("&Toolbar"),
                            QStringLiteral("Toolbar | Show or hide the Toolbar"));
    PopUpStatusBar = MenuItem(ToolBarPopupMenu, "PopUpStatusBar", QStringLiteral("&Status Bar"),
                              QStringLiteral("Status Bar | Show or hide the status bar"));
    connect(ToolBarPopupMenu, &QMenu::aboutToShow, this,
            [this] { platform::Guard([this] { ToolbarPopupMenuPopup(); }); });

    // Both bars are visible at the start, so all four marks begin checked.
    for (QAction* toggle : {ViewToolbar, ViewStatusBar, PopUpToolbar, PopUpStatusBar}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    // Either copy of an item runs the same handler, which keeps its state in the View menu's item.
    // The popup's copies are brought into line when that menu opens.
    platform::OnClick(*ViewToolbar, [this] { ViewToolbarClick(); });
    platform::OnClick(*PopUpToolbar, [this] { ViewToolbarClick(); });
    platform::OnClick(*ViewStatusBar, [this] { ViewStatusBarClick(); });
    platform::OnClick(*PopUpStatusBar, [this] { ViewStatusBarClick(); });
}

void TMain::CreateMachineMenu()
{
    MachineMenu = MainMenu->addMenu(QStringLiteral("&Machine"));
    MachineMenu->setObjectName(QStringLiteral("MachineMenu"));
    // A list apart from ActionList: the idle pass updates both, but the Machine menu and the
    // handlers below can refresh this one alone.
    MachineActions = new platform::ActionList(this);
    MachineActions->setObjectName(QStringLiteral("MachineActions"));
    const auto add = [this](const char* name, const QString& caption, const QString& hint,
                            const QKeySequence& key = QKeySequence()) {
        platform::Action* action =
            MachineActions->Add(QLatin1String(name), caption, QStringLiteral("Machine"), key, QIcon(), hint);
        // On the frame as well as in the menu, so that keys such as F8 work while the menu is
        // closed.
        addAction(action);
        MachineMenu->addAction(action);
        return action;
    };

    // The step buttons take no focus: these items are their keys. Each is
    // enabled as its button and clicks it, so it does what the button does.
    using ButtonOf = QAbstractButton* (*)(const TChild&);
    // Ties an action to a button of whichever document is in front. Only the way to find the
    // button is kept, never the button itself, so the action follows a change of document and
    // holds no pointer to a closed one.
    const auto clicks = [this](platform::Action& action, ButtonOf button) {
        action.SetUpdate([this, button](platform::Action& a) {
            const TChild* child = ShownDocument();
            a.setEnabled(child && button(*child)->isEnabled());
        });
        // Qt ignores click() on a disabled button, so a key pressed before the action's state was
        // refreshed does nothing that the button would not do.
        platform::OnClick(action, [this, button] {
            if (TChild* child = ShownDocument())
                button(*child)->click();
        });
    };
    StepForwardAction = add("StepForwardAction", QStringLiteral("Step &forward"),
                            QStringLiteral("Step forward | Take one step with the Rule that matches"),
                            QKeySequence(Qt::Key_F8));
    // The numbers run against the menu order: SpeedButton2 steps forward and SpeedButton1 steps
    // back.
    clicks(*StepForwardAction, [](const TChild& c) -> QAbstractButton* { return c.SpeedButton2; });
    StepBackAction = add("StepBackAction", QStringLiteral("Step &back"),
                         QStringLiteral("Step back | Undo the last step of the History"),
                         QKeySequence(Qt::SHIFT | Qt::Key_F8));
    clicks(*StepBackAction, [](const TChild& c) -> QAbstractButton* { return c.SpeedButton1; });
    ResetAction = add("ResetAction", QStringLiteral("&Reset"),
                      QStringLiteral("Reset | Empty the History and put the head on column 0 in state 0"));
    clicks(*ResetAction, [](const TChild& c) -> QAbstractButton* { return c.ResetButton; });
    Separator(MachineMenu, "N8");

    // The run speeds: radio items, the shown document's speed checked.
    auto* speeds = new QActionGroup(this);
    // An ordinary exclusive group would not let its checked item be unchecked. Here no item may be
    // checked: when no document is shown, or when its speed is none of those listed.
    speeds->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto speed = [&](const char* name, const QString& caption, std::int32_t stepsPerSecond,
                           const QString& hint) {
        platform::Action* action = add(name, caption, hint);
        action->setCheckable(true);
        speeds->addAction(action);
        // The helper takes its surroundings by reference, but these inner functions live as long
        // as the action, so they copy the speed. A reference would point to a parameter that is
        // gone once the helper returns.
        action->SetUpdate([this, stepsPerSecond](platform::Action& a) {
            const TChild* child = ShownDocument();
            a.setEnabled(child != nullptr);
            a.setChecked(child && child->Machine().Pace.StepsPerSecond == stepsPerSecond);
        });
        platform::OnClick(*action, [this, stepsPerSecond] { SpeedActionExecute(stepsPerSecond); });
        return action;
    };
    // A speed of 0 means no pause at all, not a standstill.
    FullSpeedAction = speed("FullSpeedAction", QStringLiteral("F&ull speed"), 0,
                            QStringLiteral("Full speed | Run without a pause between steps"));
    Speed1000Action = speed("Speed1000Action", QStringLiteral("1000 steps per seco&nd"), 1000,
                            QStringLiteral("1000 steps per second | Run at 1000 steps per second, showing each step"));
    Speed100Action = speed("Speed100Action", QStringLiteral("100 st&eps per second"), 100,
                           QStringLiteral("100 steps per second | Run at 100 steps per second, showing each step"));
    Speed10Action = speed("Speed10Action", QStringLiteral("10 ste&ps per second"), 10,
                          QStringLiteral("10 steps per second | Run at 10 steps per second, showing each step"));
    Speed1Action = speed("Speed1Action", QStringLiteral("1 step per sec&ond"), 1,
                         QStringLiteral("1 step per second | Run at 1 step per second, showing each step"));
    Separator(MachineMenu, "N6");

    StopStatesAction = add("StopStatesAction", QStringLiteral("Stop at &states..."),
                           QStringLiteral("Stop at states | Stop a run when a step enters one of the given states"));
    StopStatesAction->SetUpdate([this](platform::Action& a) { a.setEnabled(ShownDocument() != nullptr); });
    platform::OnClick(*StopStatesAction, [this] { StopStatesActionExecute(); });
    // Checked per document, off for a new one and not saved.
    StopOnLoopsAction = add("StopOnLoopsAction", QStringLiteral("Stop on &loops"),
                            QStringLiteral("Stop on loops | Stop a run at the step that proves the machine never halts"));
    StopOnLoopsAction->setCheckable(true);
    // The mark is read from the machine in front, so it changes with the document although there
    // is only one action.
    StopOnLoopsAction->SetUpdate([this](platform::Action& a) {
        const TChild* child = ShownDocument();
        a.setEnabled(child != nullptr);
        a.setChecked(child && child->Machine().StopOnLoops);
    });
    platform::OnClick(*StopOnLoopsAction, [this] {
        if (TChild* child = ShownDocument())
            child->Machine().StopOnLoops = !child->Machine().StopOnLoops;
        // Sets the mark from the machine at once. The idle pass would not do it while a document
        // runs.
        MachineActions->Update();
    });

    RulesAsTextAction = add("RulesAsTextAction", QStringLiteral("Rules as &text..."),
                            QStringLiteral("Rules as text | Edit the whole Rule table as text, one Rule a line"));
    RulesAsTextAction->SetUpdate([this](platform::Action& a) { a.setEnabled(ShownDocument() != nullptr); });
    platform::OnClick(*RulesAsTextAction, [this] { RulesAsTextActionExecute(); });
    GoToStepAction = add("GoToStepAction", QStringLiteral("&Go to step..."),
                         QStringLiteral("Go to step | Step back or forward until the History holds a given number of steps"));
    // Disabled during a run, since the run itself is changing the History. GoToStepActionExecute
    // checks again, because a run may have begun after the last refresh.
    GoToStepAction->SetUpdate([this](platform::Action& a) {
        const TChild* child = ShownDocument();
        a.setEnabled(child != nullptr && !child->Running());
    });
    platform::OnClick(*GoToStepAction, [this] { GoToStepActionExecute(); });

    Separator(MachineMenu, "N7");
    MachineTestCases = add("MachineTestCases", QStringLiteral("Test &cases..."),
                           QStringLiteral("Test cases | Run the machine on a table of inputs and check each result"));
    MachineTestCases->SetUpdate([this](platform::Action& a) { a.setEnabled(ShownDocument() != nullptr); });
    platform::OnClick(*MachineTestCases, [this] { MachineTestCasesClick(); });

    connect(MachineMenu, &QMenu::aboutToShow, this, [this] { platform::Guard([this] { MachineActions->Update(); }); });
}

void TMain::CreateToolBar()
{
    CoolBar->setObjectName(QStringLiteral("CoolBar"));
    CoolBar->setFrameShape(QFrame::StyledPanel);
    CoolBar->setFixedHeight(29);
    CoolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives relative to the bar, while popup() wants it relative to the screen.
    connect(CoolBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ToolBarPopupMenu->popup(CoolBar->mapToGlobal(at)); });
    auto* band = new QHBoxLayout(CoolBar);
    band->setContentsMargins(2, 1, 2, 1);

    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), CoolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(25);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: none; spacing: 0px; }"));
    band->addWidget(ToolBar1);
    band->addStretch(1);

    // The tool bar makes the button widget when the action is added, so the widget can be named,
    // sized and filtered only after that.
    const auto button = [this](QAction* action, const char* name) {
        ToolBar1->addAction(action);
        QWidget* widget = ToolBar1->widgetForAction(action);
        widget->setObjectName(QLatin1String(name));
        widget->setFixedSize(23, 22);
        // Hints show in the status bar only, never as tooltips.
        widget->installEventFilter(this);
    };
    const auto separator = [this](const char* name) { ToolBar1->addSeparator()->setObjectName(QLatin1String(name)); };
    button(NewAction, "NewToolButton");
    button(OpenAction, "OpenToolButton");
    button(SaveAction, "SaveToolButton");
    separator("ToolButton1");
    button(CutAction, "CutToolButton");
    button(CopyAction, "CopyToolButton");
    button(PasteAction, "PasteToolButton");
    separator("ToolButton2");
    button(PrintAction, "PrintToolButton");
    separator("ToolButton3");
    button(AboutAction, "AboutToolButton");

    // Help for what is clicked on is not offered: the button stays disabled.
    HelpToolButton = new QToolButton(ToolBar1);
    HelpToolButton->setObjectName(QStringLiteral("HelpToolButton"));
    HelpToolButton->setText(QStringLiteral("&Help"));
    HelpToolButton->setIcon(ImageList[8]);
    HelpToolButton->setAutoRaise(true);
    HelpToolButton->setFixedSize(23, 22);
    HelpToolButton->setEnabled(false);
    HelpToolButton->installEventFilter(this);
    platform::SetHint(HelpToolButton, QStringLiteral("Help | Display help for clicked on buttons, menus and windows"));
    ToolBar1->addWidget(HelpToolButton);
}

void TMain::CreateStatusBar()
{
    StatusBar = statusBar();
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    StatusPanel = new QLabel(kReady, StatusBar);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    // The panel is 400 wide where the machine's section leaves room for it;
    // in a narrower frame it yields, but never below the width of its text,
    // so a hint shows whole and, without one, the section does.
    StatusPanel->setMaximumWidth(400);
    // Takes the spare width up to its maximum, as the stretch of 1 asks.
    StatusBar->addWidget(StatusPanel, 1);
    MachineStatus = new QLabel(StatusBar);
    MachineStatus->setObjectName(QStringLiteral("MachineStatus"));
    // The section may be cut when the frame is narrow; it never widens it.
    MachineStatus->setMinimumWidth(1);
    // A permanent widget sits at the right end and is not covered by the status bar's temporary
    // messages.
    StatusBar->addPermanentWidget(MachineStatus);
}

bool TMain::event(QEvent* event)
{
    // The status bar shows the hints of the hint router only, never Qt's
    // status tips.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

// Installed on the tool buttons by CreateToolBar. Returning true ends the tooltip event before the
// button sees it; other events go on as usual.
bool TMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Makes an empty document window and brings it to the front. New, Open and Import all start here;
// Open and Import close the window again if their reading fails.
TChild* TMain::CreateChild()
{
    auto* child = new TChild(this);
    MdiArea->addSubWindow(child);
    child->showMaximized();
    MdiArea->setActiveSubWindow(child);
    // Set at once, since the idle pass would do it only later and ActiveDocument() would name the
    // former document until then.
    ActiveChild = child;
    // The area told of the new window before it was shown.
    FollowShownDocument();
    return child;
}

TChild* TMain::ShownDocument() const
{
    // The cast gives null both for no window at all and for a window that is not a document. A
    // hidden one has been closed and only waits for its destruction.
    auto* child = qobject_cast<TChild*>(MdiArea->currentSubWindow());
    return child && !child->isHidden() ? child : nullptr;
}

// Answers from ActiveChild and does not ask the area. While any document runs the idle pass leaves
// that pointer alone, so it stays the document found by the last pass or made since by
// CreateChild.
TChild* TMain::ActiveDocument() const
{
    // A closed window may wait for its destruction: it is no longer a document.
    if (ActiveChild && !ActiveChild->isHidden())
        return ActiveChild;
    return nullptr;
}

QList<TChild*> TMain::DocumentsByRecentFocus() const
{
    QList<TChild*> documents;
    const QList<QMdiSubWindow*> windows = platform::OpenWindows(*MdiArea, QMdiArea::ActivationHistoryOrder);
    // The activation order has the latest window last, so the walk goes backwards: documents
    // activated as A, B, C come out as C, B, A.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* child = qobject_cast<TChild*>(*it))
            documents.append(child);
    return documents;
}

bool TMain::AnyRunning() const
{
    // Looks at every document, not just the one in front: a run in a window behind also holds back
    // the idle pass and the closing of the frame.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    return std::any_of(windows.begin(), windows.end(), [](QMdiSubWindow* window) {
        const auto* child = qobject_cast<TChild*>(window);
        return child && child->Running();
    });
}

void TMain::ApplicationEventsHint()
{
    // An empty hint brings back the ready text. This also replaces a message left by
    // StopStateReached or LoopStopped.
    const QString hint = ApplicationEvents->CurrentHint();
    StatusPanel->setText(hint.isEmpty() ? kReady : hint);
}

void TMain::ApplicationEventsIdle()
{
    // A run keeps Save and the run controls as it set them; the next pass
    // after it has ended recomputes them.
    if (AnyRunning())
        return;
    // Everything below depends on this pointer, so it is found anew first. It is null when no
    // document window is open.
    ActiveChild = qobject_cast<TChild*>(platform::ActiveOpenWindow(*MdiArea));
    FileExport->setEnabled(ActiveChild != nullptr);
    if (!ActiveChild) {
        SaveAction->setEnabled(false);
    } else {
        SaveAction->setEnabled(true);
        // Comes before MachineActions->Update(), because the step and reset actions copy the
        // enabled state of the buttons set here.
        ActiveChild->UpdateRunControls();
    }
    ActionList->Update();
    MachineActions->Update();
}

void TMain::NewActionExecute()
{
    TChild* child = CreateChild();
    // The counter names new documents only. OpenActionExecute knows an untouched first document by
    // this very title, so the two texts must stay alike.
    child->setWindowTitle(QStringLiteral("Turing Machine%1").arg(NextDocNumber));
    ++NextDocNumber;
}

void TMain::OpenActionExecute()
{
    if (!OpenDialog.Execute(this))
        return;
    const QString path = OpenDialog.FileName;
    // Taken before CreateChild, which makes the new window the active one. The guarded pointer
    // turns null if that window is destroyed while the file is being read.
    const QPointer<TChild> previous = qobject_cast<TChild*>(platform::ActiveOpenWindow(*MdiArea));
    TChild* child = CreateChild();
    // Both reading stages run before anything else changes, so that a file
    // that cannot be read, or is malformed, leaves every other document, the
    // counter and the save dialog as they were.
    try {
        platform::ProgressBox progress(this, QStringLiteral("Opening %1").arg(FileNameOf(path)));
        // Throwing is how Cancel stops the reader: the exception unwinds it from within its own
        // progress call.
        const auto tell = [&progress](std::uint64_t done, std::uint64_t total) {
            if (!progress.Update(done, total))
                throw files::Cancelled();
        };
        corvendel::Machine& machine = child->Machine();
        child->Document().Update(corvendel::Change::Replaced, [&] {
            // The inner call finishes before the outer one starts, and it alone reports progress
            // and can be cancelled.
            files::ReadMachineFile(files::OpenMachineFiles(PathBytes(path), machine, tell), machine);
        });
    } catch (const files::Cancelled&) {
        // Cancel closes the new window as a failed Open does, unasked.
        child->close();
        return;
    } catch (const corvendel::Error&) {
        // The user sees one fixed warning for every kind of unreadable file, not the text of the
        // error caught.
        ShowWarning(files::kOpenWarning);
        // The new window has no changes of the user's: it closes unasked.
        child->close();
        return;
    } catch (...) {
        // Any other failure (out of memory) must not leave a half-read
        // document behind either; the error box reports it.
        child->close();
        throw;
    }
    // An unused first document gives way to the opened one. Its number is given back: with only
    // that document made so far the counter goes from 2 to 1, and the next New is Turing Machine1
    // again. A changed document, or one with another title, stays.
    if (previous && previous->windowTitle() == QLatin1String("Turing Machine1") && !previous->Document().Modified()) {
        previous->close();
        --NextDocNumber;
    }
    child->setWindowTitle(FileNameOf(path));
    // The path is set only after a good read, so a document that failed to load never has a file
    // that Save could overwrite.
    child->Document().SetPath(PathBytes(path));
    // Save As then starts from the file just opened.
    SaveDialog.FileName = path;
    child->Machine().ShowHead(child->Machine().HeadPos);
    // Comes last because it cannot undo the opening: test cases that do not read give a warning,
    // and the machine stays open.
    ReadCasesBeside(*child, PathBytes(path));
}

void TMain::ReadCasesBeside(TChild& child, const std::string& machinePath)
{
    const std::string path = files::CasesPathOf(machinePath);
    // With an error code the check does not throw. A path that cannot be examined counts as no
    // test cases file, which is no reason for a warning.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return;
    try {
        child.Document().CasesRead(files::ReadTestCasesFile(path));
    } catch (const corvendel::Error& e) {
        // Remembered so that SaveDocument asks before it writes over a file whose contents the
        // user has never seen in this document.
        child.UnreadCasesPath = path;
        platform::ShowWarningBox(platform::Application::MessageText(
            corvendel::Error::Around("The test cases were not read: ", e, ". The machine opens without them.")));
    }
}

TMain::SaveResult TMain::SaveDocument(TChild& child)
{
    corvendel::Document& document = child.Document();
    // SaveDocumentAs sets a path and calls back here, so the second pass gets beyond this test. If
    // its dialog is cancelled nothing is written.
    if (!document.HasFileName())
        return SaveDocumentAs(child);
    child.setWindowTitle(FileNameOf(child.FilePath()));
    const std::string casesPath = files::CasesPathOf(document.Path());
    // Settled before the progress box opens, so that the question about replacing is not asked on
    // top of it. Answering No leaves the test cases file alone while the machine is still saved.
    bool saveCases = document.KeepCasesFile();
    if (saveCases && casesPath == child.UnreadCasesPath)
        saveCases = ReplaceUnreadCases(child, casesPath);
    try {
        const QString name = FileNameOf(child.FilePath());
        platform::ProgressBox progress(this, QStringLiteral("Saving %1").arg(name));
        files::SaveMachineFiles(
            document.Path(), document.Machine(),
            [&progress](std::uint64_t done, std::uint64_t total) {
                // The same means of cancelling as in Open: the exception leaves the writer and is
                // caught below as a save that did not happen.
                if (!progress.Update(done, total))
                    throw files::Cancelled();
            },
            [&progress, &name] { progress.FinalPart(QStringLiteral("Saving %1: putting the files in place").arg(name)); });
        // The test cases follow the machine, so a machine that fails to save leaves their file
        // untouched. If they fail themselves, the result is Failed and the document still counts
        // as changed, although the machine's files are written.
        if (saveCases) {
            files::SaveTestCasesFile(casesPath, document.Cases());
            // The file now holds this document's own test cases, so later saves replace it without
            // asking.
            child.UnreadCasesPath.clear();
        }
    } catch (const files::Cancelled&) {
        // The old files are as they were and the changes still unsaved; a
        // close waiting for this save does not go on.
        return SaveResult::Failed;
    } catch (const std::exception& error) {
        // Reported here and not thrown further, because the caller needs a result: a close waiting
        // for this save must learn that it failed.
        platform::Application::HandleException(error);
        return SaveResult::Failed;
    }
    // Reached only when every write has succeeded. Any earlier return leaves the document marked
    // as changed.
    document.Saved();
    return SaveResult::Saved;
}

bool TMain::ReplaceUnreadCases(TChild& child, const std::string& casesPath)
{
    const QString text = QStringLiteral("The test cases file %1 could not be read when the machine was opened.\n"
                                        "Replace it with the %2 test cases of this document?")
                             .arg(QFile::decodeName(QByteArray::fromStdString(casesPath)))
                             .arg(child.Document().Cases().size());
    // No is the default button, so pressing Enter without reading keeps the old file.
    return platform::MessageBox(platform::Application::Title(), text, QMessageBox::Warning,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

TMain::SaveResult TMain::SaveDocumentAs(TChild& child)
{
    if (!SaveDialog.Execute(this))
        return SaveResult::Cancelled;
    // Must come first: SaveDocument writes to the document's own path, and without one it would
    // call this method again.
    child.Document().SetPath(PathBytes(SaveDialog.FileName));
    return SaveDocument(child);
}

void TMain::SaveActionExecute()
{
    if (TChild* child = ActiveDocument())
        SaveDocument(*child);
}

void TMain::FileSaveAsClick()
{
    if (TChild* child = ActiveDocument())
        SaveDocumentAs(*child);
}

void TMain::FileCloseClick()
{
    if (TChild* child = ActiveDocument())
        child->close();
}

bool TMain::SaveForClose(TChild& child)
{
    return SaveDocument(child) != SaveResult::Failed;
}

void TMain::PrintActionExecute() {}

void TMain::AboutActionExecute()
{
    platform::MessageBox(QStringLiteral("About Corvendel"),
                         QStringLiteral("Corvendel %1 - %2").arg(QLatin1String(kProgramVersion),
                                                                QLatin1String(kCopyrightNotice)),
                         QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
}

void TMain::FileMenuClick()
{
    // One answer for all three items, so they cannot disagree within one opening of the menu.
    const bool active = ActiveDocument() != nullptr;
    FileSaveAs->setEnabled(active);
    FileClose->setEnabled(active);
    FileExport->setEnabled(active);
}

void TMain::WindowMenuClick()
{
    const bool active = ActiveDocument() != nullptr;
    CascadeAction->setEnabled(active);
    TileAction->setEnabled(active);
    ArrangeAction->setEnabled(active);
}

void TMain::MachineTestCasesClick()
{
    TChild* child = ShownDocument();
    if (!child)
        return;
    // Each document has at most one test cases window, looked for among its direct children. A
    // second click presents the one already there instead of making another.
    TCases* window = child->findChild<TCases*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new TCases(*child);
    window->Present();
}

void TMain::ViewToolbarClick()
{
    ViewToolbar->setChecked(!ViewToolbar->isChecked());
    // The bar follows the mark just set, so the two cannot drift apart whichever menu the click
    // came from.
    CoolBar->setVisible(ViewToolbar->isChecked());
}

void TMain::ViewStatusBarClick()
{
    ViewStatusBar->setChecked(!ViewStatusBar->isChecked());
    StatusBar->setVisible(ViewStatusBar->isChecked());
}

void TMain::ToolbarPopupMenuPopup()
{
    // The popup's marks are only copies. The View menu's items hold the real state, and a click on
    // either menu changes those alone, so the copies are renewed at each opening.
    PopUpToolbar->setChecked(ViewToolbar->isChecked());
    PopUpStatusBar->setChecked(ViewStatusBar->isChecked());
}

void TMain::FileExitClick()
{
    // Goes through closeEvent, so Exit asks the same questions as the close button of the title
    // bar.
    close();
}

void TMain::closeEvent(QCloseEvent* event)
{
    // Refused from the start and accepted only on the last line, so an early return, or an
    // exception that Guard catches, leaves the frame open.
    event->ignore();
    platform::Guard([this, event] {
        if (AnyRunning()) {
            // The close is put off, not dropped: RunEnded tries it again. Nobody is asked about
            // saving yet, since a document that is running is still changing.
            exitPending_ = true;
            return;
        }
        // Cleared before the questions, so that a refusal there also ends the waiting exit and a
        // later run does not close the frame by surprise when it stops.
        exitPending_ = false;
        // The document used last is asked about first, and the first refusal stops the rest.
        // Documents already asked stay open too, because only the frame's own acceptance closes
        // anything.
        for (TChild* child : DocumentsByRecentFocus())
            if (!child->FormCloseQuery())
                return;
        // The frame is the application's last window: once it is closed the
        // message loop ends.
        event->accept();
    });
}

// Looks from the widget under the pointer up through its parents. A document window or the menu
// bar on the way means the click is not the frame's; a click on no child widget goes straight to
// the menu.
void TMain::contextMenuEvent(QContextMenuEvent* event)
{
    // The frame's own area only: document windows have their menus.
    for (QWidget* w = childAt(mapFromGlobal(event->globalPos())); w && w != this; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w) || qobject_cast<QMenuBar*>(w))
            return;
    MainPopupMenu->popup(event->globalPos());
}

void TMain::RunStarted(TChild&)
{
    // Set by hand, because the idle pass stops updating Save as soon as a document runs.
    SaveAction->setEnabled(false);
}

void TMain::RunEnded(TChild&)
{
    SaveAction->setEnabled(true);
    // A close was asked for during the run. The timer lets the code that ended the run return
    // before its window can be closed. The flag is tested again when the timer fires, since
    // another close may have been answered meanwhile. If a second document still runs, closeEvent
    // simply waits once more.
    if (exitPending_)
        QTimer::singleShot(0, this, [this] {
            if (exitPending_)
                close();
        });
}

void TMain::SpeedActionExecute(std::int32_t stepsPerSecond)
{
    if (TChild* child = ShownDocument())
        child->Machine().Pace.StepsPerSecond = stepsPerSecond;
    // Moves the check mark at once, even during a run, when the idle pass does not refresh the
    // menu.
    MachineActions->Update();
}

void TMain::StopStatesActionExecute()
{
    // A guarded pointer, which turns null when the window is destroyed. The test after exec()
    // relies on that; a plain pointer would be left dangling.
    const QPointer<TChild> child = ShownDocument();
    if (!child)
        return;
    TStopStatesDialog dialog(child->Machine().Pace.Stops, this);
    // The document may close while the dialog is open, during a run.
    if (dialog.exec() == QDialog::Accepted && child)
        child->Machine().Pace.Stops = dialog.States();
}

void TMain::RulesAsTextActionExecute()
{
    const QPointer<TChild> child = ShownDocument();
    if (!child)
        return;
    // The text is taken once, when the dialog opens. OK then replaces the whole table with what
    // was read, so a Rule deleted from the text is gone from the table as well.
    TRulesTextDialog dialog(files::RulesText(child->Machine().Rules()), this);
    // The document may close while the dialog is open, during a run.
    if (dialog.exec() == QDialog::Accepted && child)
        child->RuleEditor->ReplaceRules(dialog.Rules());
}

void TMain::GoToStepActionExecute()
{
    const QPointer<TChild> child = ShownDocument();
    // Both conditions are tested before the dialog and again after it, since exec() goes on
    // handling events and the document may close or start to run in the meantime.
    if (!child || child->Running())
        return;
    // The present number of steps in the History is shown in the dialog. A smaller number typed
    // goes back and a larger one goes forward.
    TGoToStepDialog dialog(child->Machine().History.Size(), this);
    if (dialog.exec() == QDialog::Accepted && child && !child->Running())
        child->GoToStep(dialog.Step());
}

void TMain::FollowShownDocument()
{
    // With the focus in a window of its own (a diagram), no document is in
    // front: the views go on showing the one they follow, until it closes.
    if (TChild* child = ShownDocument())
        Shown->Follow(child);
}

void TMain::ShowMachineStatus()
{
    // Uses the followed document, not the one in front, so the status stays when the focus moves
    // to a diagram. With no document followed the text is empty.
    const TChild* child = Shown->Followed();
    // During a run the text changes every frame: the section keeps its
    // width while the text fits, and fits the text again once the run ends.
    platform::SetSteadyText(*MachineStatus,
                            child ? QString::fromLatin1(corvendel::MachineStatusLine(child->Machine())) : QString(),
                            child && child->Running());
}

void TMain::StopStateReached(TChild& child, std::int32_t state)
{
    // Until the next hint takes the left part of the status bar.
    StatusPanel->setText(QStringLiteral("%1 stopped at state %2").arg(child.windowTitle()).arg(state));
}

void TMain::LoopStopped(TChild& child, const corvendel::Loop& loop)
{
    // Both texts go into a single arg() call, so a % sign in the window title is not taken for a
    // place to fill in.
    StatusPanel->setText(QStringLiteral("%1 loops from step %2")
                             .arg(child.windowTitle(),
                                  QString::fromLatin1(corvendel::GroupedDigits(static_cast<std::int64_t>(loop.First)))));
}

void TMain::ShowWarning(const std::string& text)
{
    // The message comes as single-byte text, as the file layer holds it, and is converted for
    // display.
    platform::ShowWarningBox(platform::FromBytes(text));
}
