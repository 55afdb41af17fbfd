// The main frame: idle enabling, hints in the status bar, the view toggles,
// exit with its questions, the warning and error boxes, About.

#include "tests/ui/FrameTestSupport.h"

#include "core/Error.h"
#include "platform/Action.h"
#include "platform/BitBtn.h"
#include "platform/Hints.h"
#include "platform/MessageBox.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "platform/ReportListView.h"
#include "ui/child/RuleEditor.h"
#include "ui/splash/TSplash.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

using corvendel::platform::Responder;

// Each test drives a real, visible TMain and checks what it shows: enabled states, panel text,
// menus, window geometry and recorded boxes. init() builds a fresh Responder and frame for each
// test function and each data row, so no state passes between them through the frame. The
// Responder records message boxes in Boxes and file dialogs in FileDialogs, and answers questions
// from Answers in order. Enabled states are not refreshed at once: a test calls IdlePass() or
// emits a menu's aboutToShow() first and checks afterwards.
class MainFrameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Responder> responder;
    // Declared after responder, so even without cleanup() the frame would be destroyed first.
    std::unique_ptr<TMain> frame;

    QString Panel() const { return frame->StatusPanel->text(); }
    // True when all three controls are enabled, and false as soon as one of them is disabled.
    // ResetButton is left out because it stays enabled in a document without Rules.
    bool RunControlsEnabled(const TChild& child) const
    {
        return child.RunButton->isEnabled() && child.SpeedButton1->isEnabled() && child.SpeedButton2->isEnabled();
    }
    // Moves the pointer to the widget's centre and then runs the pending events, so that the panel
    // has its new text when the caller reads it.
    void Hover(QWidget* widget)
    {
        QTest::mouseMove(widget, widget->rect().center());
        QCoreApplication::processEvents();
    }
    // Passes the document through Edit with an empty body, so no content is changed by the call
    // itself. The same child is returned, which lets a test wrap the active document and keep the
    // pointer in one line.
    TChild* Modified(TChild* child)
    {
        child->Document().Edit(corvendel::Change::None, [] {});
        return child;
    }

private slots:
    // Qt Test calls this before each test function and before each data row; when a check in here
    // fails, the test itself is skipped. The Responder is made first so that it is in place while
    // the frame is constructed and shown.
    void init()
    {
        responder = std::make_unique<Responder>();
        frame = std::make_unique<TMain>();
        frame->show();
        // Hovering, popups and key clicks need a window that is really on screen, so no test
        // starts before the frame is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    }
    void cleanup()
    {
        // The frame goes first, so that a box raised while it is being torn down still finds the
        // Responder alive.
        frame.reset();
        responder.reset();
    }

    void startsWithDefaults()
    {
        QCOMPARE(frame->windowTitle(), QStringLiteral("Corvendel"));
        // The first new document takes this number: the tests below expect the titles "Turing
        // Machine2" and then "Turing Machine3".
        QCOMPARE(frame->NextDocNumber, 2);
        QVERIFY(frame->ActiveChild.isNull());
        QCOMPARE(Panel(), QStringLiteral("Ready"));
        QVERIFY(!frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // The comparison covers the order as well as the content of the action list, so an action
        // that is added or moved needs its place changed here too.
        const QStringList order = {
            QStringLiteral("NewAction"),     QStringLiteral("OpenAction"),  QStringLiteral("SaveAction"),
            QStringLiteral("PrintAction"),   QStringLiteral("AboutAction"), QStringLiteral("UndoAction"),
            QStringLiteral("CutAction"),     QStringLiteral("CopyAction"),  QStringLiteral("PasteAction"),
            QStringLiteral("CascadeAction"), QStringLiteral("TileAction"),  QStringLiteral("ArrangeAction"),
            QStringLiteral("ContentsAction")};
        QStringList names;
        for (const corvendel::platform::Action* action : frame->ActionList->Actions())
            names.append(action->objectName());
        QCOMPARE(names, order);
        QCOMPARE(frame->CutAction->Category(), QStringLiteral("Edit"));
        QCOMPARE(frame->NewAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(frame->ContentsAction->shortcut(), QKeySequence(QStringLiteral("F1")));
        QStringList buttons;
        // Buttons that Qt makes for itself inside a toolbar, such as the one for overflowing
        // items, have names starting with "qt_" and are skipped. Separators are not found here;
        // menusListTheirItemsInOrder() checks where they stand.
        for (QObject* item : frame->ToolBar1->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (!item->objectName().startsWith(QLatin1String("qt_")))
                buttons.append(item->objectName());
        QCOMPARE(buttons, QStringList({QStringLiteral("NewToolButton"), QStringLiteral("OpenToolButton"),
                                       QStringLiteral("SaveToolButton"), QStringLiteral("CutToolButton"),
                                       QStringLiteral("CopyToolButton"), QStringLiteral("PasteToolButton"),
                                       QStringLiteral("PrintToolButton"), QStringLiteral("AboutToolButton"),
                                       QStringLiteral("HelpToolButton")}));
    }

    // picture is an index into frame->ImageList, with -1 for an action without an icon. hint is
    // the complete string: a short part, a bar, then the long part that the status panel shows.
    // Blanks around the bar count, as in "New |  Create a new document", which has two after it.
    void actionsCarryTheirSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("hint");
        QTest::newRow("New") << "NewAction" << "&New" << "" << "Ctrl+N" << 0 << "New |  Create a new document";
        QTest::newRow("Open") << "OpenAction" << "&Open" << "" << "Ctrl+O" << 1 << "Open | Open an existing document";
        QTest::newRow("Save") << "SaveAction" << "&Save" << "" << "Ctrl+S" << 2 << "Save | Save the current document";
        QTest::newRow("Print") << "PrintAction" << "&Print" << "" << "Ctrl+P" << 6
                               << "Print | Print the active document";
        QTest::newRow("About") << "AboutAction" << "&About" << "" << "" << 7
                               << "About | Display program information, version number and copyright";
        QTest::newRow("Undo") << "UndoAction" << "&Undo" << "Edit" << "Ctrl+Z" << 9 << "Undo | Undo the last action";
        QTest::newRow("Cut") << "CutAction" << "Cu&t" << "Edit" << "Ctrl+X" << 3
                             << "Cut | Cut the selection and put in on the Clipboard";
        QTest::newRow("Copy") << "CopyAction" << "&Copy" << "Edit" << "Ctrl+C" << 4
                              << "Copy | Copy the selection and put it on the Clipboard";
        QTest::newRow("Paste") << "PasteAction" << "&Paste" << "Edit" << "Ctrl+V" << 5
                               << "Paste | Insert Clipboard contents";
        QTest::newRow("Cascade") << "CascadeAction" << "&Cascade" << "Window" << "" << -1
                                 << "Cascade | Arrange windows so they overlap";
        QTest::newRow("Tile") << "TileAction" << "&Tile" << "Window" << "" << -1
                              << "Tile | Arrange windows as non-overlapping tiles";
        QTest::newRow("Arrange") << "ArrangeAction" << "&Arrange Icons" << "Window" << "" << -1
                                 << "Arrange icons at the bottom of the window";
        QTest::newRow("Help Topics") << "ContentsAction" << "&Help Topics" << "Help" << "F1" << -1
                                     << "Help Topics | List Help topics";
    }
    void actionsCarryTheirSettings()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, category);
        QFETCH(QString, shortcut);
        QFETCH(int, picture);
        QFETCH(QString, hint);
        const auto* action = frame->findChild<corvendel::platform::Action*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->Category(), category);
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        // Copies of one QIcon share a cache key, while the same picture loaded twice has two keys.
        // Equal keys therefore show that the action's icon was taken from this very entry of the
        // image list.
        if (picture < 0)
            QVERIFY(action->icon().isNull());
        else
            QCOMPARE(action->icon().cacheKey(), frame->ImageList[picture].cacheKey());
        QCOMPARE(corvendel::platform::HintOf(action), hint);
    }

    void menusListTheirItemsInOrder()
    {
        // Turns a menu, menu bar or toolbar into a list of captions that can be compared in one
        // step. A separator becomes "-", and the ampersand of a mnemonic is kept, so a changed
        // access key fails the comparison too.
        const auto texts = [](const QWidget* menu) {
            QStringList items;
            for (const QAction* item : menu->actions())
                items.append(item->isSeparator() ? QStringLiteral("-") : item->text());
            return items;
        };
        QCOMPARE(texts(frame->MainMenu),
                 QStringList({QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                              QStringLiteral("&Machine"), QStringLiteral("&Window"), QStringLiteral("&Help")}));
        QCOMPARE(
            texts(frame->FileMenu),
            QStringList({QStringLiteral("&New"), QStringLiteral("&Open"), QStringLiteral("&Close"), QStringLiteral("-"),
                         QStringLiteral("&Save"), QStringLiteral("Save &As..."), QStringLiteral("&Import..."),
                         QStringLiteral("&Export..."), QStringLiteral("-"), QStringLiteral("E&xit")}));
        QCOMPARE(texts(frame->EditMenu),
                 QStringList({QStringLiteral("&Undo"), QStringLiteral("-"), QStringLiteral("Cu&t"),
                              QStringLiteral("&Copy"), QStringLiteral("&Paste")}));
        QCOMPARE(texts(frame->ViewMenu),
                 QStringList({QStringLiteral("&Toolbar"), QStringLiteral("&Status Bar"), QStringLiteral("-"),
                              QStringLiteral("State &diagram"), QStringLiteral("S&pace-time diagram")}));
        QCOMPARE(texts(frame->MachineMenu),
                 QStringList(
                     {QStringLiteral("Step &forward"), QStringLiteral("Step &back"), QStringLiteral("&Reset"),
                      QStringLiteral("-"), QStringLiteral("F&ull speed"), QStringLiteral("1000 steps per seco&nd"),
                      QStringLiteral("100 st&eps per second"), QStringLiteral("10 ste&ps per second"),
                      QStringLiteral("1 step per sec&ond"), QStringLiteral("-"), QStringLiteral("Stop at &states..."),
                      QStringLiteral("Stop on &loops"), QStringLiteral("Rules as &text..."),
                      QStringLiteral("&Go to step..."), QStringLiteral("-"), QStringLiteral("Test &cases...")}));
        QCOMPARE(texts(frame->WindowMenu),
                 QStringList({QStringLiteral("&Cascade"), QStringLiteral("&Tile"), QStringLiteral("&Arrange Icons")}));
        QCOMPARE(texts(frame->HelpMenu),
                 QStringList({QStringLiteral("&Help Topics"), QStringLiteral("-"), QStringLiteral("&About")}));
        QCOMPARE(texts(frame->MainPopupMenu), QStringList({QStringLiteral("&New"), QStringLiteral("&Open"),
                                                           QStringLiteral("-"), QStringLiteral("E&xit")}));
        QCOMPARE(texts(frame->ToolBarPopupMenu),
                 QStringList({QStringLiteral("&Toolbar"), QStringLiteral("&Status Bar")}));
        // The last entry is empty because the Help button sits in the bar as a widget, and the
        // action that stands for it has no text. The button's own caption and icon are checked
        // further down.
        QCOMPARE(
            texts(frame->ToolBar1),
            QStringList({QStringLiteral("&New"), QStringLiteral("&Open"), QStringLiteral("&Save"), QStringLiteral("-"),
                         QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste"), QStringLiteral("-"),
                         QStringLiteral("&Print"), QStringLiteral("-"), QStringLiteral("&About"), QStringLiteral("")}));
        // The marks start set because both bars are visible at first; viewTogglesShowAndHide()
        // relies on that starting point.
        for (const QAction* toggle : {frame->ViewToolbar, frame->ViewStatusBar, frame->PopUpToolbar,
                                      frame->PopUpStatusBar})
            QVERIFY(toggle->isChecked());
        // The View items and their popup twins carry separate strings, and the comparison is
        // case-sensitive: "the toolbar" in one, "the Toolbar" in the other. A hint without a bar,
        // such as that of PopUpExit, is shown whole in the panel.
        const std::pair<QAction*, QString> hints[] = {
            {frame->FileClose, QStringLiteral("Close | Close the active document")},
            {frame->FileSaveAs, QStringLiteral("Save As | Save the active document with a new name")},
            {frame->FileExit, QStringLiteral("Exit | Quit the application; prompts to save the active documents")},
            {frame->ViewToolbar, QStringLiteral("Toolbar | Show or hide the toolbar")},
            {frame->ViewStatusBar, QStringLiteral("Status Bar | Show or hide the status bar")},
            {frame->MachineTestCases,
             QStringLiteral("Test cases | Run the machine on a table of inputs and check each result")},
            {frame->PopUpExit, QStringLiteral("Quit the application")},
            {frame->PopUpToolbar, QStringLiteral("Toolbar | Show or hide the Toolbar")},
            {frame->PopUpStatusBar, QStringLiteral("Status Bar | Show or hide the status bar")},
        };
        for (const auto& [item, hint] : hints)
            QCOMPARE(corvendel::platform::HintOf(item), hint);
        QCOMPARE(frame->FileExit->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
        QCOMPARE(frame->PopUpExit->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
        QCOMPARE(frame->HelpToolButton->text(), QStringLiteral("&Help"));
        QCOMPARE(frame->HelpToolButton->icon().cacheKey(), frame->ImageList[8].cacheKey());
        // Actions use the entries 0 to 7 and 9, and the Help button uses 8, so each of the ten
        // pictures has a user.
        QCOMPARE(frame->ImageList.size(), 10);
    }

    // Enabling happens at two moments. Save and the run controls follow the idle pass, while
    // Close, Save As and the window arrangement follow the aboutToShow() of their menu. Emitting
    // that signal gives the same update without opening a popup.
    void idleEnablesSaveAndTheRunControls()
    {
        IdlePass();
        QVERIFY(!frame->SaveAction->isEnabled());
        emit frame->FileMenu->aboutToShow();
        QVERIFY(!frame->FileClose->isEnabled());
        QVERIFY(!frame->FileSaveAs->isEnabled());
        emit frame->WindowMenu->aboutToShow();
        QVERIFY(!frame->CascadeAction->isEnabled());
        QVERIFY(!frame->TileAction->isEnabled());
        QVERIFY(!frame->ArrangeAction->isEnabled());
        // Ctrl+S does nothing while Save is disabled: no save dialog.
        QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(responder->FileDialogs.empty());

        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        QVERIFY(child);
        IdlePass();
        QVERIFY(frame->SaveAction->isEnabled());
        // A new document has no Rules yet, so there is nothing to run, but it can be reset.
        QVERIFY(!RunControlsEnabled(*child));
        QVERIFY(child->ResetButton->isEnabled());
        emit frame->FileMenu->aboutToShow();
        QVERIFY(frame->FileClose->isEnabled());
        QVERIFY(frame->FileSaveAs->isEnabled());
        emit frame->WindowMenu->aboutToShow();
        QVERIFY(frame->CascadeAction->isEnabled());

        // The button is looked up by object name inside the child, so its name is part of what
        // this test depends on. One click must add exactly one Rule.
        auto* newButton = child->findChild<QPushButton*>(QStringLiteral("NewButton"));
        QVERIFY(newButton);
        QTest::mouseClick(newButton, Qt::LeftButton);
        QCOMPARE(child->Machine().Rules().Count(), std::size_t{1});
        QVERIFY(!RunControlsEnabled(*child)); // not before the next idle pass
        IdlePass();
        QVERIFY(RunControlsEnabled(*child));

        // Deleting the last Rule disables them again.
        QAbstractItemView* list = child->RuleEditor->StateListView;
        // An item view receives its mouse events on the viewport, and the position must lie inside
        // the row's rectangle. The click selects the Rule that DelButton then removes.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTest::mouseClick(child->RuleEditor->DelButton, Qt::LeftButton);
        IdlePass();
        QCOMPARE(child->Machine().Rules().Count(), std::size_t{0});
        QVERIFY(!RunControlsEnabled(*child));

        // Closed, the document is no longer what the commands act on.
        frame->FileClose->trigger();
        // The checks from here to the last one do not wait: the commands must let go of the
        // document as soon as it is closed, even if the object itself still exists.
        emit frame->FileMenu->aboutToShow();
        QVERIFY(!frame->FileSaveAs->isEnabled());
        IdlePass();
        QVERIFY(!frame->SaveAction->isEnabled());
        // The child may be destroyed only when the event loop runs again, so this check keeps
        // processing events until the guarded pointer turns null or the time runs out.
        QTRY_VERIFY(frame->ActiveChild.isNull());
    }

    void onlyTheActiveDocumentIsUpdated()
    {
        frame->NewAction->trigger();
        TChild* first = frame->ActiveChild;
        IdlePass();
        QVERIFY(!RunControlsEnabled(*first));
        // The Rule goes straight into the machine after the first document's idle pass. The
        // buttons of that document are now out of step with its Rules, which is what makes an
        // update of the wrong document visible below.
        first->Machine().Rules().Add("0", {"###", "###", "S", "0"});
        frame->NewAction->trigger();
        TChild* second = frame->ActiveChild;
        IdlePass();
        // The inactive document keeps its buttons as they were.
        QVERIFY(!RunControlsEnabled(*second));
        QVERIFY(!RunControlsEnabled(*first));
        // Activation alone is not enough: the idle pass after it finds the first document active
        // with one Rule and enables its controls.
        frame->MdiArea->setActiveSubWindow(first);
        IdlePass();
        QCOMPARE(frame->ActiveChild.data(), first);
        QVERIFY(RunControlsEnabled(*first));
    }

    // The expected text is what follows the bar in the hint, with leading blanks kept: "Print |
    // Print the active document" gives one blank, and the hint of New gives two. A control without
    // a hint must bring back "Ready".
    void hintsOfControlsShowInThePanel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("New button, two blanks kept") << "NewToolButton" << "  Create a new document";
        QTest::newRow("Print button, disabled") << "PrintToolButton" << " Print the active document";
        QTest::newRow("Help button, disabled")
            << "HelpToolButton" << " Display help for clicked on buttons, menus and windows";
        QTest::newRow("no hint") << "StatusBar" << "Ready";
    }
    void hintsOfControlsShowInThePanel()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        // About is hovered first so that the panel holds a known other text. Without this step the
        // "no hint" row would pass even if nothing happened, because the panel already starts with
        // "Ready".
        Hover(frame->findChild<QToolButton*>(QStringLiteral("AboutToolButton")));
        QCOMPARE(Panel(), QStringLiteral(" Display program information, version number and copyright"));
        auto* widget = frame->findChild<QWidget*>(control);
        QVERIFY(widget);
        Hover(widget);
        QCOMPARE(Panel(), text);
    }

    void hintsOfHighlightedMenuItems()
    {
        // The last case uses the band popup of a document, so one must be open.
        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        // One entry names the menu to open, the item to highlight and the text expected in the
        // panel. The items come from the frame's menus, the two context menus and a document's
        // popup, so the hint display has to work for menus of the child as well.
        struct Case {
            QMenu* menu;
            QAction* item;
            QString text;
        } cases[] = {
            {frame->FileMenu, frame->FileExit,
             QStringLiteral(" Quit the application; prompts to save the active documents")},
            {frame->FileMenu, frame->NewAction, QStringLiteral("  Create a new document")},
            {frame->WindowMenu, frame->ArrangeAction, QStringLiteral("Arrange icons at the bottom of the window")},
            {frame->MainPopupMenu, frame->PopUpExit, QStringLiteral("Quit the application")},
            {frame->ToolBarPopupMenu, frame->PopUpToolbar, QStringLiteral(" Show or hide the Toolbar")},
            {child->BandPopup, child->ClearBand, QStringLiteral("Clears the ENTIRE band! No undo possible!")},
        };
        for (const Case& c : cases) {
            // popup() returns at once, whereas exec() would block until the menu closes and leave
            // the test no chance to highlight an item.
            c.menu->popup(frame->mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(c.menu));
            // Highlights the item without depending on where the real pointer happens to be.
            c.menu->setActiveAction(c.item);
            QCOMPARE(Panel(), c.text);
            // The pointer grab makes the window system report the pointer
            // leaving the control below: the item's hint stays.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(frame->StatusBar, &leave);
            QCOMPARE(Panel(), c.text);
            c.menu->close();
            // Closing the menu must clear the hint; otherwise the text of an item that is no
            // longer visible would stay in the panel.
            QCOMPARE(Panel(), QStringLiteral("Ready"));
        }
        // Keyboard highlighting counts too: Up from nothing reaches the last item.
        frame->FileMenu->popup(frame->mapToGlobal(QPoint(40, 40)));
        // The key is sent to the menu itself, so the menu has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(frame->FileMenu));
        QTest::keyClick(frame->FileMenu, Qt::Key_Up);
        QCOMPARE(Panel(), QStringLiteral(" Quit the application; prompts to save the active documents"));
        frame->FileMenu->close();

        // Opening a menu from the keyboard highlights its first item.
        QTest::keyClick(frame.get(), Qt::Key_W, Qt::AltModifier);
        // Alt+W is the mnemonic of "&Window". The menu may open some events later, so its
        // visibility is waited for before the panel is read.
        QTRY_VERIFY(frame->WindowMenu->isVisible());
        QCOMPARE(Panel(), QStringLiteral(" Arrange windows so they overlap"));
        frame->WindowMenu->close();
    }

    // For the toolbar pair the widget that hides is CoolBar, the container, and not ToolBar1. Each
    // turn of the loop ends with the bar shown and the View item checked, as it began.
    void viewTogglesShowAndHide()
    {
        struct Toggle {
            QAction* viewItem;
            QAction* popUpItem;
            QWidget* bar;
        } toggles[] = {{frame->ViewToolbar, frame->PopUpToolbar, frame->CoolBar},
                       {frame->ViewStatusBar, frame->PopUpStatusBar, frame->StatusBar}};
        for (const Toggle& t : toggles) {
            t.viewItem->trigger();
            QVERIFY(!t.viewItem->isChecked());
            // isHidden() tells whether this bar itself was hidden, while isVisible() would also
            // depend on the state of the frame around it.
            QVERIFY(t.bar->isHidden());
            t.viewItem->trigger();
            QVERIFY(t.viewItem->isChecked());
            QVERIFY(!t.bar->isHidden());
            // The popup's item inverts the View item's mark, and the popup
            // shows that mark when it opens.
            t.popUpItem->trigger();
            QVERIFY(!t.viewItem->isChecked());
            QVERIFY(t.bar->isHidden());
            // The popup's own mark is brought up to date by this signal, so it must be emitted
            // before the mark is read. The second trigger then inverts the View item again, from
            // unchecked to checked.
            emit frame->ToolBarPopupMenu->aboutToShow();
            QVERIFY(!t.popUpItem->isChecked());
            t.popUpItem->trigger();
            QVERIFY(t.viewItem->isChecked());
            QVERIFY(!t.bar->isHidden());
        }
    }

    // over is the object name of the widget that receives the click, and empty means the document
    // window itself. menu is the name of the popup expected to open, and empty means that none may
    // open.
    void rightClicksOpenTheFrameMenus_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<QString>("menu");
        QTest::newRow("cool bar") << "CoolBar" << "ToolBarPopupMenu";
        QTest::newRow("toolbar button") << "NewToolButton" << "ToolBarPopupMenu";
        QTest::newRow("status bar") << "StatusBar" << "MainPopupMenu";
        QTest::newRow("area behind the documents") << "MdiArea" << "MainPopupMenu";
        QTest::newRow("inside a document") << "GroupBox1" << "";
        QTest::newRow("a document's border") << "" << "";
    }
    void rightClicksOpenTheFrameMenus()
    {
        QFETCH(QString, over);
        QFETCH(QString, menu);
        frame->NewAction->trigger();
        // A small document leaves the area behind it free.
        frame->ActiveChild->showNormal();
        // The geometry is set after showNormal(), so that it applies to a normal window and not to
        // a maximized one.
        frame->ActiveChild->setGeometry(0, 0, 120, 80);
        QWidget* widget = over.isEmpty() ? frame->ActiveChild : frame->findChild<QWidget*>(over);
        QVERIFY(widget);
        // A QMdiArea is a scroll area: what lies behind the documents is its viewport, and clicks
        // there arrive at the viewport.
        if (auto* area = qobject_cast<QMdiArea*>(widget))
            widget = area->viewport();
        // On the document itself, one pixel in from the left edge at half height lies on the
        // border. Elsewhere the point is five pixels in from the bottom right corner, which in the
        // area is well clear of the 120 by 80 document at the top left.
        const QPoint at = over.isEmpty() ? QPoint(1, widget->height() / 2)
                                         : QPoint(widget->width() - 5, widget->height() - 5);
        // A context menu event that a widget ignores goes on to its parent, so a click on a
        // toolbar button can end at the menu of the bar around it. The global position is passed
        // as well because popups are placed in screen coordinates.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &click);
        QCoreApplication::processEvents();
        // Null when no popup is open; the comparison then uses an empty name, which is what the
        // rows without a menu expect.
        QWidget* shown = QApplication::activePopupWidget();
        QCOMPARE(shown ? shown->objectName() : QString(), menu);
        // An open popup holds the mouse and keyboard, so it is closed before the next row.
        if (shown)
            shown->close();
    }

    void exitAsksEveryDocumentMostRecentFirst()
    {
        frame->NewAction->trigger();
        TChild* older = Modified(frame->ActiveChild);
        frame->NewAction->trigger();
        TChild* newer = Modified(frame->ActiveChild);
        // Activating the older document makes it the most recent one. Its question must therefore
        // come first, although it was created first: the order follows activation and not
        // creation.
        frame->MdiArea->setActiveSubWindow(older);
        const QString olderQuestion =
            QStringLiteral("Do you want to save the changes you made to \"Turing Machine2\"?");
        const QString newerQuestion =
            QStringLiteral("Do you want to save the changes you made to \"Turing Machine3\"?");

        // The second refuses: the frame stays open with both documents.
        responder->Answers = {QMessageBox::No, QMessageBox::Cancel};
        QVERIFY(!frame->close());
        QCOMPARE(responder->Boxes.size(), std::size_t{2});
        QCOMPARE(responder->Boxes[0].text, olderQuestion);
        QCOMPARE(responder->Boxes[1].text, newerQuestion);
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(responder->Boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(responder->Boxes[0].defaultButton, QMessageBox::Yes);
        QVERIFY(frame->isVisible());
        QCOMPARE(OpenDocuments(*frame).size(), 2);

        // The first refuses: nothing more is asked.
        responder->Boxes.clear();
        // A single answer is enough: after Cancel there must be no second question. Boxes is
        // cleared before each attempt because the Responder keeps adding to it.
        responder->Answers = {QMessageBox::Cancel};
        QTest::keyClick(frame.get(), Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QVERIFY(frame->isVisible());
        // The context menu's Exit asks the same way.
        responder->Boxes.clear();
        responder->Answers = {QMessageBox::Cancel};
        frame->PopUpExit->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QVERIFY(frame->isVisible());

        // Both agree: the frame closes. Alt+F4 reaches it from a band row too.
        responder->Boxes.clear();
        responder->Answers = {QMessageBox::No, QMessageBox::No};
        // The newer document is made active and the focus put into its band row, so the key has to
        // get past the grid to reach the frame's shortcut.
        frame->MdiArea->setActiveSubWindow(newer);
        newer->StringGrid1->setFocus();
        QTest::keyClick(newer->StringGrid1, Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(responder->Boxes.size(), std::size_t{2});
        QVERIFY(!frame->isVisible());
    }

    void saveIsDisabledForTheLengthOfARun()
    {
        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        // A machine with this Rule does not halt by itself, so the run lasts until the button is
        // clicked again.
        child->Machine().Rules().Add("0", {"###", "###", "N", "0"});
        IdlePass();
        QVERIFY(frame->SaveAction->isEnabled());
        bool disabledDuringRun = false;
        // The timer has to be started before the click below, because that click does not return
        // until the run is over. The lambda fires inside the run and may use the local variables
        // by reference, as they are still alive then.
        QTimer::singleShot(20, frame.get(), [&] {
            // A nested loop that waits (a box opened during the run) makes
            // no idle pass that would enable Save again.
            IdlePass();
            disabledDuringRun = !frame->SaveAction->isEnabled();
            child->RunButton->click(); // Stop
        });
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QVERIFY(disabledDuringRun);
        // Checked without another idle pass: Save must come back with the end of the run itself.
        QVERIFY(frame->SaveAction->isEnabled());
    }

    void exitDuringARunWaitsForItsEnd()
    {
        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        // A machine that never halts: it stays in state 0 without moving.
        child->Machine().Rules().Add("0", {"###", "###", "N", "0"});
        IdlePass();
        bool stillOpenDuringRun = false;
        // Asks for the exit from inside the run. At that moment the frame must stay visible and
        // ask nothing; then the run is stopped, and the exit that was held back goes ahead.
        QTimer::singleShot(20, frame.get(), [&] {
            frame->close();
            QCoreApplication::processEvents();
            stillOpenDuringRun = frame->isVisible() && responder->Boxes.empty();
            child->RunButton->click(); // Stop
        });
        // The answer is set before the run starts, since the question may come as soon as the run
        // ends, possibly before mouseClick() returns.
        responder->Answers = {QMessageBox::No};
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QVERIFY(stillOpenDuringRun);
        // The delayed exit may need further events after the run, so the test waits for it.
        // Exactly one box shows that the question was asked once, and not a second time for the
        // attempt made during the run.
        QTRY_VERIFY(!frame->isVisible());
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
    }

    // ShowWarning takes a printf-style format with its arguments. Of 300 characters the first 255
    // are shown, and a shorter text such as the second one arrives whole.
    void showWarningFormatsAndCutsAt255()
    {
        const std::string longText(300, 'x');
        frame->ShowWarning("%s", longText.c_str());
        frame->ShowWarning("state=[%d], input=[%s]", 7, "1 #");
        QCOMPARE(responder->Boxes.size(), std::size_t{2});
        QCOMPARE(responder->Boxes[0].text, QString(255, QLatin1Char('x')));
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(responder->Boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(responder->Boxes[1].text, QStringLiteral("state=[7], input=[1 #]"));
    }

    // A full stop is added when the last character has a higher code than the full stop, which is
    // 46. The digit 1 (49) and the letter r (114) get one; an exclamation mark (33), a closing
    // parenthesis (41) and the full stop itself do not. An empty message stays empty.
    void errorBoxAddsAFullStopAfterHigherCharacters_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Stream write error" << "Stream write error.";
        QTest::newRow("digit") << "Cannot create file /x/a.tm.1" << "Cannot create file /x/a.tm.1.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
        QTest::newRow("parenthesis") << "List index out of bounds (3)" << "List index out of bounds (3)";
        QTest::newRow("empty") << "" << "";
    }
    void errorBoxAddsAFullStopAfterHigherCharacters()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Any menu item's handler runs in the guard that shows the box.
        QAction item;
        // The exception must not leave trigger(): the wrapper made by OnClick catches it and shows
        // the message as a box, which the Responder records.
        corvendel::platform::OnClick(item, [&] { throw corvendel::Error(message.toStdString()); });
        item.trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text, shown);
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
    }

    void aboutPrintAndHelp()
    {
        frame->AboutAction->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("About Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Information);
        QCOMPARE(responder->Boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The project's version, the one the package carries too.
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("Corvendel " CORVENDEL_VERSION " - Copyright (C) 2026 the Corvendel developers"));

        frame->NewAction->trigger();
        IdlePass();
        // Print and Help stay disabled even with a document open and after an idle pass.
        QVERIFY(!frame->PrintAction->isEnabled());
        QVERIFY(!frame->HelpToolButton->isEnabled());
        // The spy counts how often Print is triggered. The shortcut of a disabled action must not
        // trigger it, and the box count stays at one, the About box from above.
        QSignalSpy printed(frame->PrintAction, &QAction::triggered);
        QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(frame.get(), Qt::Key_F1);
        QCOMPARE(printed.count(), 0);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QVERIFY(responder->FileDialogs.empty());
    }

    void splashIsABorderlessPictureGoneAtItsFirstTick()
    {
        // Splash is a guarded pointer that turns null when the window is destroyed. Nothing here
        // deletes the window: it has to go by itself after its tick.
        Splash = new TSplash;
        Splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(Splash.data()));
        QCOMPARE(Splash->size(), QSize(520, 317));
        QCOMPARE(Splash->Image->pixmap().size(), QSize(520, 317));
        QVERIFY(Splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(Splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(Splash->Timer->isActive());
        QCOMPARE(Splash->Timer->interval(), 3000);
        // A click does nothing.
        QTest::mouseClick(Splash->Image, Qt::LeftButton);
        QVERIFY(Splash && Splash->isVisible());
        // The tick is called directly, which spares the test the 3000 ms of the timer. The timer
        // must be stopped right away, while the window itself may disappear a little later.
        Splash->TimerTimer();
        QVERIFY(!Splash->Timer->isActive());
        QTRY_VERIFY(Splash.isNull());
    }

    void windowMenuListsTheDocuments()
    {
        frame->NewAction->trigger();
        frame->NewAction->trigger();
        // The document entries are brought up to date when the menu is about to show, so without
        // this signal the list could be out of date.
        emit frame->WindowMenu->aboutToShow();
        QStringList listed;
        QAction* checked = nullptr;
        for (QAction* item : frame->WindowMenu->actions())
            if (item->isCheckable()) {
                listed.append(item->text());
                if (item->isChecked())
                    checked = item;
            }
        QCOMPARE(listed, QStringList({QStringLiteral("&1 Turing Machine2"), QStringLiteral("&2 Turing Machine3")}));
        QVERIFY(checked && checked->text() == QStringLiteral("&2 Turing Machine3"));
        // The action just before the checked one is "&1 Turing Machine2"; triggering it must bring
        // that document to the front.
        frame->WindowMenu->actions()[frame->WindowMenu->actions().indexOf(checked) - 1]->trigger();
        QCOMPARE(frame->MdiArea->currentSubWindow()->windowTitle(), QStringLiteral("Turing Machine2"));
    }

    void windowActionsArrangeTheDocuments()
    {
        frame->NewAction->trigger();
        TChild* first = frame->ActiveChild;
        frame->NewAction->trigger();
        TChild* second = frame->ActiveChild;
        // Child windows are placed in viewport coordinates, so this rectangle can be compared
        // directly with their geometry.
        const QRect space = frame->MdiArea->viewport()->rect();

        frame->TileAction->trigger();
        // Together the three checks describe two rows: the windows fill the space, do not overlap,
        // and each is as wide as the area, so one lies above the other.
        QCOMPARE(first->geometry().united(second->geometry()), space);
        QVERIFY(!first->geometry().intersects(second->geometry()));
        QCOMPARE(first->width(), space.width());

        frame->CascadeAction->trigger();
        QVERIFY(first->geometry().intersects(second->geometry()));
        // Overlapping is not enough for a cascade: the corners must differ, or one window would
        // hide the other's title.
        QVERIFY(first->geometry().topLeft() != second->geometry().topLeft());

        first->showMinimized();
        second->showMinimized();
        frame->ArrangeAction->trigger();
        QCOMPARE(first->geometry().bottom(), space.bottom());
        QCOMPARE(second->geometry().bottom(), space.bottom());
        QCOMPARE(first->geometry().left(), space.left());
        // right() is the last pixel inside a QRect, so a neighbour without a gap starts one
        // further. With left 0 and a width of 160, right() is 159 and the next window starts at
        // 160.
        QCOMPARE(second->geometry().left(), first->geometry().right() + 1);
    }

    void editActionsFollowTheFocusedField()
    {
        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        // Any text field: one in the document window.
        auto* field = new QLineEdit(child->widget());
        field->show();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        // The clipboard is shared with the rest of the desktop and may hold text from elsewhere,
        // which would enable Paste in the next check.
        QApplication::clipboard()->clear();
        IdlePass();
        QVERIFY(!frame->CutAction->isEnabled());
        QVERIFY(!frame->CopyAction->isEnabled());
        QVERIFY(!frame->PasteAction->isEnabled());

        // Typing gives the field something to undo, and selecting gives it something to cut and
        // copy. The actions pick this up at the idle pass.
        QTest::keyClicks(field, QStringLiteral("1"));
        field->selectAll();
        IdlePass();
        QVERIFY(frame->CutAction->isEnabled());
        QVERIFY(frame->UndoAction->isEnabled());
        frame->CopyAction->trigger();
        QCOMPARE(QApplication::clipboard()->text(), field->selectedText());
        // Copying has put text on the clipboard, but Paste follows only at the next idle pass.
        IdlePass();
        QVERIFY(frame->PasteAction->isEnabled());

        // No text field has the focus: all four are disabled.
        child->ResetButton->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(child->ResetButton));
        IdlePass();
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (QAction* action : {static_cast<QAction*>(frame->UndoAction), static_cast<QAction*>(frame->CutAction),
                                static_cast<QAction*>(frame->CopyAction), static_cast<QAction*>(frame->PasteAction)})
            QVERIFY(!action->isEnabled());
    }
};

// QTEST_MAIN creates the QApplication that widgets need and runs the private slots as tests. The
// .moc include below is required because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
