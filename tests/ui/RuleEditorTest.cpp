/*
 * Drives a TRuleEditor with simulated mouse, key, wheel and clipboard input and compares what
 * lands in the Machine's Rules with what the controls show. Before each test function a new
 * Document and editor are built inside a plain window, and they are torn down after it. Helpers
 * find controls by object name, act on them, and turn state into strings joined by "|": Rows reads
 * the table, Shown reads the boxes, so a test can tell which side changed. Calling Saved on the
 * Document clears its modified state, so that a later check of Modified covers just the steps in
 * between. The last test builds a whole TChild instead, to follow Enter and Esc through to a run.
 */
#include "ui/child/RuleEditor.h"

#include "platform/EditComboBox.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBox.h"
#include "platform/ReportListView.h"
#include "platform/SpeedButton.h"
#include "tests/platform/KeySink.h"
#include "platform/BitBtn.h"
#include "ui/child/TChild.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using corvendel::kNoRule;
using corvendel::Machine;
using corvendel::platform::EditComboBox;
using corvendel::platform::MaskEdit;
using corvendel::platform::ReportListView;
using corvendel::platform::Responder;
using corvendel::platform::SpeedButton;

// QTest calls the private slots by itself: init before and cleanup after each test function, and a
// slot whose name ends in _data first, to supply the rows for its namesake. The pointers below are
// therefore valid only between init and cleanup.
class RuleEditorTest : public QObject {
    Q_OBJECT

    KeySink* window = nullptr;
    // A child of window, which deletes it; cleanup must not delete it a second time.
    QGroupBox* box = nullptr;
    // The editor's document, shown by no window.
    struct NoView final : corvendel::MachineHost {
        // The empty overrides only satisfy the interface: these tests read the Machine directly
        // and need no reports from it.
        void ShowHead(std::int32_t) override {}
        void ShowWarning(const std::string&) override {}
    } view;
    // Owned here and deleted in cleanup, after the window whose editor holds on to it.
    corvendel::Document* document = nullptr;
    // Points into document, so it is not deleted by itself and must not be used once document is
    // gone.
    Machine* machine = nullptr;
    TRuleEditor* editor = nullptr;
    // Counts beeps and collects message boxes, so tests can check both without a person to answer
    // them.
    Responder* responder = nullptr;

    // Looks a control up by type and object name together, through all levels below window. A
    // control that has the name but another type is not found, so asking for a speed button as a
    // QPushButton ends the run.
    template <class T>
    T* Find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        // qFatal ends the whole program, so callers may use the result without a null check.
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    ReportListView* List() const { return Find<ReportListView>("StateListView"); }
    EditComboBox* StateBox() const { return Find<EditComboBox>("StateComboBox"); }
    EditComboBox* NewStateBox() const { return Find<EditComboBox>("NewStateComboBox"); }
    MaskEdit* InputBox() const { return Find<MaskEdit>("InputEdit"); }
    MaskEdit* OutputBox() const { return Find<MaskEdit>("OutputEdit"); }
    SpeedButton* Button(const char* name) const { return Find<SpeedButton>(name); }

    // For the push buttons New, Copy and Del; the movement buttons are of another type and go
    // through Button.
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    // visualRect answers in the coordinates of the list's viewport, so the point fits only events
    // sent to the viewport, not to the list itself.
    QPoint CellCentre(int row, int column) const
    {
        return List()->visualRect(List()->model()->index(row, column)).center();
    }
    // The default column is Input, because a second click on the State column of a selected row
    // opens the in-place editor, which most tests do not want.
    void ClickRow(int row, int column = 1)
    {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    }
    // A wheel turned over the widget, as the window system delivers it.
    void Wheel(QWidget* w, int delta)
    {
        // The event goes to the deepest child under the centre of w, which may be a part inside
        // the box, as a real wheel would. The position is converted to that child's coordinates to
        // match.
        const QPoint at = w->mapTo(window, w->rect().center());
        QWidget* under = window->childAt(at);
        const QPointF local = under->mapFrom(window, at);
        QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Qt gives focus by wheel only for events marked as coming from the window system. Without
        // the mark a box that wrongly takes the focus would go unnoticed.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
    }
    // Past the double-click interval, so that the next click counts alone.
    void Pause() { QTest::qWait(QApplication::doubleClickInterval() + 50); }
    // Waits in the event loop until the focus has really arrived, since focus depends on the
    // window being active. Failing here returns from this helper only; the calling test goes on
    // with its next line.
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
    }
    void TypeInto(QWidget* w, const QString& text)
    {
        Focus(w);
        QTest::keyClicks(w, text);
    }
    // Empties the box before typing, so an attached Rule passes through each text on the way:
    // going from "0" to "12" it holds "", "1" and then "12", and may change its row each time.
    void ReplaceText(EditComboBox* combo, const QString& text)
    {
        Focus(combo);
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Backspace);
        QTest::keyClicks(combo, text);
    }
    // The rows as "State|Input|Output|Movement|New State".
    QStringList Rows() const
    {
        QStringList rows;
        // Takes as many Fields as the Rule has, so a short Rule gives a short row, such as
        // "1|abc|def", instead of being padded.
        for (std::size_t i = 0; i < machine->Rules().Count(); ++i) {
            const corvendel::Rule& r = machine->Rules().At(i);
            QStringList texts{QString::fromStdString(r.State)};
            for (const std::string& f : r.Fields)
                texts << QString::fromStdString(f);
            rows << texts.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Gives the same layout as Rows but from the controls. With no movement button down the fourth
    // part is "-", which is how both "N" and an empty Movement look.
    QString Shown() const
    {
        QString down = Button("LeftSpeedButton")->isChecked()    ? QStringLiteral("L")
                       : Button("StopSpeedButton")->isChecked()  ? QStringLiteral("S")
                       : Button("RightSpeedButton")->isChecked() ? QStringLiteral("R")
                                                                 : QStringLiteral("-");
        return QStringList{StateBox()->Text(), InputBox()->Text(), OutputBox()->Text(), down, NewStateBox()->Text()}
            .join(QLatin1Char('|'));
    }
    // A Rule made with New and then edited through the boxes.
    void MakeRule(const QString& state, const QString& input, const char* movement = nullptr)
    {
        // New makes its Rule the current one, and the edits that follow go to that Rule even
        // though its row is not selected.
        Click("NewButton");
        ReplaceText(StateBox(), state);
        // Only the typed positions change: over the "###" of a new Rule, "a" gives "a##".
        InputBox()->selectAll();
        TypeInto(InputBox(), input);
        if (movement)
            QTest::mouseClick(Button(movement), Qt::LeftButton);
    }
    // The list remembers the selection by the Rule's key, not by its position, so the row is
    // looked up afresh and follows the Rule when sorting moves it. Without a selection the result
    // is -1.
    int SelectedRow() const
    {
        const auto key = List()->Selected();
        return key ? static_cast<int>(machine->Rules().IndexOf(*key)) : -1;
    }

private slots:
    // The Document comes before the editor, which takes a reference to it, and the Responder comes
    // first so that it is in place for whatever the rest may report.
    void init()
    {
        responder = new Responder;
        window = new KeySink;
        window->resize(562, 385);
        box = new QGroupBox(QStringLiteral("State &Editor"), window);
        box->setGeometry(16, 176, 377, 193);
        document = new corvendel::Document(view);
        machine = &document->Machine();
        editor = new TRuleEditor(box, *document, window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // The window goes first and takes the box and its controls along while the Document they work
    // on still exists. Swapping the first two deletes would leave live controls with a dead
    // Document.
    void cleanup()
    {
        delete window;
        delete document;
        delete responder;
    }

    void PlacesTheControlsWithTheirTagsAndTabOrder()
    {
        // The rectangles are relative to the group box, since geometry is measured from the
        // parent; the loop checks that parent too.
        const std::vector<std::pair<const char*, QRect>> places = {
            {"StateListView", {24, 24, 273, 89}},   {"NewButton", {304, 24, 49, 25}},
            {"CopyButton", {304, 56, 49, 25}},      {"DelButton", {304, 87, 49, 25}},
            {"Label2", {96, 128, 30, 13}},          {"StateComboBox", {24, 144, 57, 21}},
            {"InputEdit", {96, 144, 33, 21}},       {"OutputEdit", {152, 144, 33, 21}},
            {"LeftSpeedButton", {200, 144, 23, 22}}, {"StopSpeedButton", {224, 144, 23, 22}},
            {"RightSpeedButton", {248, 144, 23, 22}}, {"NewStateComboBox", {296, 144, 57, 21}},
        };
        for (const auto& [name, rect] : places) {
            QCOMPARE(Find<QWidget>(name)->parentWidget(), box);
            QCOMPARE(Find<QWidget>(name)->geometry(), rect);
        }
        QCOMPARE(Find<QLabel>("Label2")->text(), QStringLiteral(" Input:"));
        const std::vector<std::pair<const char*, int>> tags = {
            {"StateComboBox", 0}, {"InputEdit", 1}, {"OutputEdit", 2}, {"NewStateComboBox", 3},
            {"LeftSpeedButton", 76}, {"StopSpeedButton", 83}, {"RightSpeedButton", 82}};
        for (const auto& [name, tag] : tags)
            QCOMPARE(Find<QWidget>(name)->property("Tag").toInt(), tag);
        // Before any Rule exists the symbol boxes hold three blanks, not the "###" that New
        // brings.
        QCOMPARE(Shown(), QStringLiteral("0|   |   |-|0"));
        QCOMPARE(List()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("New State"));
        QCOMPARE(List()->columnWidth(3), 64);

        // Starts from the list and presses Tab seven times. The three movement buttons are missing
        // from the expected order: Tab passes over them from Output to New State.
        Focus(List());
        QStringList order;
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            // The focus may sit in an unnamed inner widget, so the search climbs to the nearest
            // parent with a name and records that.
            while (w && w->objectName().isEmpty())
                w = w->parentWidget();
            order << (w ? w->objectName() : QString());
        }
        QCOMPARE(order,
                 (QStringList{QStringLiteral("NewButton"), QStringLiteral("CopyButton"), QStringLiteral("DelButton"),
                              QStringLiteral("StateComboBox"), QStringLiteral("InputEdit"),
                              QStringLiteral("OutputEdit"), QStringLiteral("NewStateComboBox")}));

        QCOMPARE(editor->ClearList->text(), QStringLiteral("&Clear list"));
        QCOMPARE(editor->ClearList->property("hint").toString(),
                 QStringLiteral("Clears the ENTIRE list! No undo possible!"));
        QCOMPARE(List()->PopupMenu(), editor->ListPopup);
    }

    void NewOnAnEmptyListLoadsTheNewRuleWithoutSelectingIt()
    {
        Click("NewButton");
        QCOMPARE(Rows(), QStringList{QStringLiteral("0|###|###|N|0")});
        QCOMPARE(Shown(), QStringLiteral("0|###|###|-|0"));
        QVERIFY(document->Modified());
        // Current and selected are two things: the current Rule receives edits from the boxes,
        // while the selected row is what Del removes. New sets the first and leaves the second
        // alone.
        QCOMPARE(machine->CurrentRule, machine->Rules().At(0).Id);
        QCOMPARE(SelectedRow(), -1);
    }

    void KeepsTheListSortedByStateText()
    {
        MakeRule(QStringLiteral("2"), QStringLiteral("a"));
        MakeRule(QStringLiteral("10"), QStringLiteral("b"));
        MakeRule(QStringLiteral("1"), QStringLiteral("c"));
        // States compare as text, not as numbers, so "10" stands before "2".
        QCOMPARE(Rows(), (QStringList{QStringLiteral("1|c##|###|N|0"), QStringLiteral("10|b##|###|N|0"),
                                      QStringLiteral("2|a##|###|N|0")}));

        // New puts its Rule behind the Rules whose State is "0".
        MakeRule(QStringLiteral("0"), QStringLiteral("d"));
        Click("NewButton");
        // The row made earlier with "d" keeps its place ahead of the new one, so equal States stay
        // in the order they were added.
        QCOMPARE(Rows().first(2), (QStringList{QStringLiteral("0|d##|###|N|0"), QStringLiteral("0|###|###|N|0")}));

        // Emptying the State box moves the Rule to the top at once; 7 moves
        // it behind every State starting with 0 to 6; a letter beeps.
        ClickRow(3); // "10"
        Focus(StateBox());
        StateBox()->lineEdit()->selectAll();
        QTest::keyClick(StateBox(), Qt::Key_Backspace);
        QCOMPARE(Rows().first(), QStringLiteral("|b##|###|N|0"));
        // The selection travels with the Rule: from row 3 to row 0 when its State is empty, then
        // to row 4, the last of five, when it becomes "7".
        QCOMPARE(SelectedRow(), 0);
        QTest::keyClicks(StateBox(), QStringLiteral("7"));
        QCOMPARE(Rows().last(), QStringLiteral("7|b##|###|N|0"));
        QCOMPARE(SelectedRow(), 4);
        // Moving the row must not take the focus from the box, or the next key typed would go
        // elsewhere.
        QVERIFY(StateBox()->hasFocus());
        QTest::keyClicks(StateBox(), QStringLiteral("x"));
        QCOMPARE(responder->Beeps, 1);
        QCOMPARE(Rows().last(), QStringLiteral("7|b##|###|N|0"));
    }

    void SelectingARuleLoadsItAndEditsGoBack()
    {
        machine->Rules().Add("4", {"1 #", "0", "S", "12"});
        machine->Rules().Add("3", {"###", "###", "", "3"});
        // Rules added straight to the table bypass the editor, so the list has to be reloaded
        // before a row can be clicked.
        editor->Reload();
        ClickRow(1);
        // Row 1 is the Rule added first, as "3" sorts before "4". Its one-character Output "0"
        // fills the box up to three positions, giving "0  ".
        QCOMPARE(Shown(), QStringLiteral("4|1 #|0  |S|12"));
        // The short Output came back padded, which counts as an edit.
        QCOMPARE(Rows(), (QStringList{QStringLiteral("3|###|###||3"), QStringLiteral("4|1 #|0  |S|12")}));
        QVERIFY(document->Modified());
        QVERIFY(List()->hasFocus());

        document->Saved();
        ClickRow(0);
        QCOMPARE(Shown(), QStringLiteral("3|###|###|-|3"));
        QVERIFY(document->Modified()); // the Input box's text changed
        document->Saved();
        ClickRow(1);
        ClickRow(0);
        QCOMPARE(document->Modified(), true);
        MakeRule(QStringLiteral("3"), QStringLiteral("###")); // Input and Output equal to what the boxes show
        document->Saved();
        // Row 1 is the Rule just made; the older one with State "3" stays at row 0. Its Input and
        // Output equal the texts already in the boxes, so loading it alters no symbol box and
        // nothing is written back.
        ClickRow(1);
        QVERIFY(!document->Modified());

        // Movement buttons: pressed Left raises to "N"; Right while Left is
        // down gives "R"; the focus goes to the New State box.
        ClickRow(0);
        QTest::mouseClick(Button("LeftSpeedButton"), Qt::LeftButton);
        QCOMPARE(Rows()[0], QStringLiteral("3|###|###|L|3"));
        QTest::mouseClick(Button("LeftSpeedButton"), Qt::LeftButton);
        QCOMPARE(Rows()[0], QStringLiteral("3|###|###|N|3"));
        QTest::mouseClick(Button("LeftSpeedButton"), Qt::LeftButton);
        // Left is down again after the third click, so this one checks that Right releases it and
        // that the Rule goes from "L" straight to "R".
        QTest::mouseClick(Button("RightSpeedButton"), Qt::LeftButton);
        QCOMPARE(Rows()[0], QStringLiteral("3|###|###|R|3"));
        QCOMPARE(Shown(), QStringLiteral("3|###|###|R|3"));
        QVERIFY(NewStateBox()->hasFocus());

        ReplaceText(NewStateBox(), QStringLiteral("45"));
        // Typing in a symbol box overwrites instead of inserting: "x" at position 0 turns "###"
        // into "x##".
        OutputBox()->setCursorPosition(0);
        TypeInto(OutputBox(), QStringLiteral("x"));
        QCOMPARE(Rows()[0], QStringLiteral("3|###|x##|R|45"));
    }

    // "_" is a symbol like any other: typed into a symbol box it is what the
    // box shows and what the Rule holds; an empty position is a blank.
    void UnderscoreTypedIntoASymbolBoxIsKept()
    {
        Click("NewButton");
        Focus(InputBox());
        InputBox()->setCursorPosition(0);
        QTest::keyClicks(InputBox(), QStringLiteral("_"));
        QCOMPARE(InputBox()->displayText(), QStringLiteral("_##"));
        QCOMPARE(Rows(), QStringList{QStringLiteral("0|_##|###|N|0")});
        Focus(OutputBox());
        OutputBox()->setCursorPosition(1);
        // The cursor moves on after each character, so two typed from position 1 fill positions 1
        // and 2 and leave the "#" at 0.
        QTest::keyClicks(OutputBox(), QStringLiteral("__"));
        QCOMPARE(OutputBox()->displayText(), QStringLiteral("#__"));
        QCOMPARE(Rows(), QStringList{QStringLiteral("0|_##|#__|N|0")});
        // Deleted, a position is empty: shown apart from "_", held as " ".
        QTest::keyClick(OutputBox(), Qt::Key_Backspace);
        QCOMPARE(Rows(), QStringList{QStringLiteral("0|_##|#_ |N|0")});
        QVERIFY(OutputBox()->displayText()[2] != QLatin1Char('_'));

        // Loaded from the table, "_" shows as itself.
        machine->Rules().Add("1", {"a_b", "___", "R", "1"});
        editor->Reload();
        ClickRow(1);
        QCOMPARE(InputBox()->displayText(), QStringLiteral("a_b"));
        QCOMPARE(OutputBox()->displayText(), QStringLiteral("___"));
        QCOMPARE(Rows()[1], QStringLiteral("1|a_b|___|R|1"));
    }

    void SelectingARuleKeepsItsControlBytes()
    {
        // The first literal is split because a hex escape takes all hex digits that follow, and
        // "ab" would become part of it. The second needs its length, 3, as it begins with a NUL
        // that would otherwise end it at once.
        const std::vector<std::string> first{std::string("\x01" "ab"), std::string("\0_\x9d", 3), "N", "1"};
        // Shares Input and Output with the first Rule, so moving between the two rows leaves the
        // symbol boxes' texts unchanged.
        const std::vector<std::string> second{first[0], first[1], "S", "2"};
        machine->Rules().Add("1", first);
        machine->Rules().Add("2", second);
        editor->Reload();
        ClickRow(0); // sets Modified, as the boxes' texts changed
        // Compares the raw Fields instead of Rows: a lone \x9d is not valid UTF-8 and would not
        // survive the conversion to QString.
        QCOMPARE(machine->Rules().At(0).Fields, first);
        // Loading what the boxes already show writes nothing new.
        document->Saved();
        ClickRow(1);
        ClickRow(0);
        QCOMPARE(machine->Rules().At(0).Fields, first);
        QCOMPARE(machine->Rules().At(1).Fields, second);
        QVERIFY(!document->Modified());

        // An edit writes back the box's bytes, the control bytes included.
        Focus(InputBox());
        InputBox()->setCursorPosition(1);
        QTest::keyClicks(InputBox(), QStringLiteral("x"));
        // The "x" typed at position 1 replaces the "a", and the control byte at position 0 comes
        // back unchanged.
        QCOMPARE(machine->Rules().At(0).Fields[corvendel::InputField], std::string("\x01" "xb"));
        QCOMPARE(machine->Rules().At(0).Fields[corvendel::OutputField], first[1]);
    }

    void CopyDuplicatesTheCurrentRuleAndStaysOnIt()
    {
        // With no current Rule there is nothing to copy, so neither the table nor the modified
        // state may change.
        Click("CopyButton");
        QVERIFY(Rows().isEmpty());
        QVERIFY(!document->Modified());

        machine->Rules().Add("1", {"a##", "###", "R", "2"});
        machine->Rules().Add("2", {"###", "###", "S", "2"});
        editor->Reload();
        ClickRow(0);
        document->Saved();
        Click("CopyButton");
        QCOMPARE(Rows(), (QStringList{QStringLiteral("1|a##|###|R|2"), QStringLiteral("1|a##|###|R|2"),
                                      QStringLiteral("2|###|###|S|2")}));
        QVERIFY(document->Modified());
        QCOMPARE(machine->CurrentRule, machine->Rules().At(0).Id);
        QCOMPARE(SelectedRow(), 0);
        Focus(NewStateBox());
        // Both rows read the same after Copy, so an edit has to show which one is current. End
        // puts the cursor behind the "2", which makes the "7" an addition: only row 0 turns into
        // "27".
        QTest::keyClick(NewStateBox(), Qt::Key_End);
        QTest::keyClicks(NewStateBox(), QStringLiteral("7"));
        QCOMPARE(Rows()[0], QStringLiteral("1|a##|###|R|27"));
        QCOMPARE(Rows()[1], QStringLiteral("1|a##|###|R|2"));
    }

    void DelDeletesTheSelectedRule()
    {
        Click("NewButton");
        document->Saved();
        Click("DelButton"); // the new Rule is not selected
        QCOMPARE(Rows().size(), 1);
        QVERIFY(!document->Modified());
        ClickRow(0);
        Click("DelButton");
        QVERIFY(Rows().isEmpty());
        QVERIFY(document->Modified());
        // Deleting the selected Rule, here also the current one, leaves the boxes attached to no
        // Rule.
        QCOMPARE(machine->CurrentRule, kNoRule);

        // With a row selected, New loads its Rule but Del deletes the row.
        MakeRule(QStringLiteral("5"), QStringLiteral("a"));
        ClickRow(0);
        Pause();
        Click("NewButton");
        // The new "0" sorts above the "5", pushing the selected Rule from row 0 to row 1 while the
        // selection stays on it.
        QCOMPARE(SelectedRow(), 1);
        // Clicking the selected row does not load it again.
        ClickRow(1);
        QCOMPARE(StateBox()->Text(), QStringLiteral("0"));
        QCOMPARE(machine->CurrentRule, machine->Rules().At(0).Id);
        // Removes the selected "5", not the current "0" that the boxes show. Afterwards no Rule is
        // current, although the "0" still exists.
        Click("DelButton");
        QCOMPARE(Rows(), QStringList{QStringLiteral("0|###|###|N|0")});
        QCOMPARE(machine->CurrentRule, kNoRule);
        QCOMPARE(SelectedRow(), -1);
        // The boxes keep what they show; editing them writes nothing.
        QCOMPARE(Shown(), QStringLiteral("0|###|###|-|0"));
        document->Saved();
        TypeInto(NewStateBox(), QStringLiteral("9"));
        QTest::mouseClick(Button("StopSpeedButton"), Qt::LeftButton);
        QCOMPARE(Rows(), QStringList{QStringLiteral("0|###|###|N|0")});
        QVERIFY(!document->Modified());
    }

    // After Del the row after the deleted Rule is current (the new last
    // one after deleting the last), unselected: the keys move on from it.
    void AfterDelTheKeysMoveOnFromTheDeletedRow()
    {
        for (const char* state : {"1", "2", "3", "4"})
            MakeRule(QLatin1String(state), QStringLiteral("a"));
        Focus(List());
        ClickRow(1);
        Click("DelButton");
        QCOMPARE(Rows().size(), 3);
        QCOMPARE(Rows()[1], QStringLiteral("3|a##|###|N|0"));
        // Qt keeps the list's current index apart from its selection. After "2" is deleted from
        // row 1 the index stays there, now on "3", with nothing selected.
        QCOMPARE(List()->currentIndex().row(), 1);
        QCOMPARE(SelectedRow(), -1);
        Focus(List());
        QTest::keyClick(List(), Qt::Key_End);
        QCOMPARE(SelectedRow(), 2);
        Click("DelButton");
        QCOMPARE(Rows(), (QStringList{QStringLiteral("1|a##|###|N|0"), QStringLiteral("3|a##|###|N|0")}));
        // Deleting "4", the last row, moves the index back to the new last row, 1.
        QCOMPARE(List()->currentIndex().row(), 1);
        Focus(List());
        // Up goes from row 1 to row 0, which proves that the keys start from the kept index and
        // not from the top or from nowhere.
        QTest::keyClick(List(), Qt::Key_Up);
        QCOMPARE(SelectedRow(), 0);
        Click("DelButton");
        QCOMPARE(Rows(), QStringList{QStringLiteral("3|a##|###|N|0")});
    }

    void ClearListEmptiesTheListOnly()
    {
        MakeRule(QStringLiteral("1"), QStringLiteral("a"), "LeftSpeedButton");
        MakeRule(QStringLiteral("2"), QStringLiteral("b"));
        document->Saved();
        // The texts remembered in the drop-down list are separate from the Rules and have to
        // outlive the clearing, so their number is noted first.
        const int remembered = StateBox()->count();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, CellCentre(0, 0),
                                List()->viewport()->mapToGlobal(CellCentre(0, 0)));
        // The menu has to open without blocking: the test needs this call to return while the menu
        // is still visible, so that it can click in it.
        QApplication::sendEvent(List()->viewport(), &event);
        QTRY_VERIFY(editor->ListPopup->isVisible());
        // Clicks the entry's own place in the menu instead of triggering the action, so the route
        // a user takes is covered too.
        QTest::mouseClick(editor->ListPopup, Qt::LeftButton, {},
                          editor->ListPopup->actionGeometry(editor->ClearList).center());
        QTRY_VERIFY(Rows().isEmpty());
        QCOMPARE(machine->CurrentRule, kNoRule);
        // A change of the machine: closing the window asks to save it.
        QVERIFY(document->Modified());
        QCOMPARE(Shown(), QStringLiteral("2|b##|###|-|0"));
        QCOMPARE(StateBox()->count(), remembered);
        document->Saved();
        // The boxes still show the cleared Rule, but none is current, so typing must neither write
        // nor mark the Document as modified.
        TypeInto(InputBox(), QStringLiteral("z"));
        QVERIFY(Rows().isEmpty());
        QVERIFY(!document->Modified());
    }

    void StateBoxesTakeDigitsOnly()
    {
        for (EditComboBox* combo : {StateBox(), NewStateBox()}) {
            ReplaceText(combo, QStringLiteral("1a2.-3"));
            QCOMPARE(combo->Text(), QStringLiteral("123"));
        }
        // Of "1a2.-3" the box refuses "a", "." and "-", one beep each; three for each of the two
        // boxes make 6.
        QCOMPARE(responder->Beeps, 6);
        // Enter passes the filter and goes on to the window.
        QTest::keyClick(StateBox(), Qt::Key_Return);
        QCOMPARE(window->Keys, std::vector<int>{Qt::Key_Return});
        QCOMPARE(responder->Beeps, 6);
    }

    // Both boxes share what they remember: a text left in either one appears in both lists, in the
    // order first left. The second "5" is not added again, while the empty text counts as an
    // entry, which gives "5", "" and "8".
    void LeavingAStateBoxRemembersItsText()
    {
        ReplaceText(StateBox(), QStringLiteral("5"));
        Focus(InputBox());
        ReplaceText(NewStateBox(), QStringLiteral("5"));
        Focus(InputBox());
        ReplaceText(StateBox(), QStringLiteral(""));
        Focus(InputBox());
        ReplaceText(NewStateBox(), QStringLiteral("8"));
        Focus(InputBox());
        for (EditComboBox* combo : {StateBox(), NewStateBox()}) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QCOMPARE(items, (QStringList{QStringLiteral("5"), QStringLiteral(""), QStringLiteral("8")}));
        }
        QCOMPARE(NewStateBox()->Text(), QStringLiteral("8"));
        QVERIFY(!document->Modified());
    }

    // A Machine file holds one State per line: CR, LF and NUL never reach a
    // State or New State, pasted or typed; everything else is kept.
    void StateBoxesDropLineBreaksAndNul_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("lf") << "1\n2" << "12";
        QTest::newRow("crlf") << "3\r\n" << "3";
        // Joined from QString parts because a plain C string would be read only up to the NUL.
        QTest::newRow("nul") << QStringLiteral("4") + QChar(0) + QStringLiteral("5") << QStringLiteral("45");
        QTest::newRow("letters and tab kept") << "x\t6" << "x\t6";
    }
    void StateBoxesDropLineBreaksAndNul()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        Click("NewButton");
        for (EditComboBox* combo : {StateBox(), NewStateBox()}) {
            Focus(combo);
            combo->lineEdit()->selectAll();
            QApplication::clipboard()->setText(pasted);
            // Pasting does not go through the digits-only filter for typed keys: "x" and the tab
            // get in without a beep, and only the line breaks and the NUL are dropped.
            QTest::keyClick(combo, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(combo->Text(), kept);
        }
        QCOMPARE(Rows(), QStringList{kept + QStringLiteral("|###|###|N|") + kept});
        QCOMPARE(responder->Beeps, 0);
        // Typed, Ctrl+J and Ctrl+M store nothing either.
        QTest::keyClick(NewStateBox(), Qt::Key_End);
        // The text is given explicitly so that the key event carries the line break itself, which
        // is the character the box has to drop.
        QTest::sendKeyEvent(QTest::Click, NewStateBox(), Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, NewStateBox(), Qt::Key_M, QStringLiteral("\r"), Qt::ControlModifier);
        QCOMPARE(NewStateBox()->Text(), kept);

        // A State edited in the list keeps the same characters.
        ClickRow(0);
        Pause();
        // A second, separate click on the State of a selected row opens the in-place editor.
        // Without the pause before it the two clicks would count as a double click.
        ClickRow(0, 0);
        QLineEdit* caption = nullptr;
        // The editor opens a little later, as a line edit inside the viewport, so the search is
        // repeated until one is found and visible.
        QTRY_VERIFY((caption = List()->viewport()->findChild<QLineEdit*>()) && caption->isVisible());
        caption->selectAll();
        QTest::keyClicks(caption, QStringLiteral("9"));
        // The clipboard still holds the text pasted above. After the "9" it gives, for the crlf
        // row, "93": the caption drops the same characters as the boxes.
        QTest::keyClick(caption, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(caption, Qt::Key_Return);
        QTRY_COMPARE(Rows(), QStringList{QStringLiteral("9") + kept + QStringLiteral("|###|###|N|") + kept});
    }

    // A wheel turned over a state box that has not got the focus leaves the
    // box, the current Rule and the focus as they were.
    void WheelOverAnUnfocusedStateBoxChangesNothing()
    {
        MakeRule(QStringLiteral("5"), QStringLiteral("a"));
        MakeRule(QStringLiteral("8"), QStringLiteral("b"));
        Focus(InputBox());
        // Leaving the State box in MakeRule remembered "5" and "8". Without entries to choose
        // from, a wheel that changes nothing would prove nothing.
        QCOMPARE(StateBox()->count(), 2);
        const QStringList rows = Rows();
        document->Saved();
        for (EditComboBox* combo : {StateBox(), NewStateBox()}) {
            // Both directions are tried, because at one end of the list a turn the wrong way would
            // have no effect anyway.
            for (int delta : {120, -120}) {
                Wheel(combo, delta);
                QCOMPARE(Shown(), QStringLiteral("8|b##|###|-|0"));
            }
            QVERIFY(InputBox()->hasFocus());
        }
        QCOMPARE(Rows(), rows);
        QVERIFY(!document->Modified());

        // With the focus, the wheel chooses from the list like the arrow keys.
        Focus(NewStateBox());
        Wheel(NewStateBox(), -120);
        // The box shows "0", which is not among the remembered texts, so the test accepts either
        // entry and then checks that the Rule took the one shown.
        QVERIFY(NewStateBox()->Text() == QStringLiteral("5") || NewStateBox()->Text() == QStringLiteral("8"));
        QCOMPARE(Rows()[1], QStringLiteral("8|b##|###|N|") + NewStateBox()->Text());
        QVERIFY(document->Modified());
    }

    void InPlaceEditSetsTheStateOnly()
    {
        MakeRule(QStringLiteral("1"), QStringLiteral("a"));
        MakeRule(QStringLiteral("2"), QStringLiteral("b"));
        ClickRow(0);
        QCOMPARE(StateBox()->Text(), QStringLiteral("1"));
        document->Saved();
        Pause();
        ClickRow(0, 0);
        QLineEdit* caption = nullptr;
        QTRY_VERIFY((caption = List()->viewport()->findChild<QLineEdit*>()) && caption->isVisible());
        caption->selectAll();
        QTest::keyClicks(caption, QStringLiteral("3x"));
        QTest::keyClick(caption, Qt::Key_Return);
        // The caption takes letters that the State box refuses when typed. "3x" sorts behind "2",
        // so the edited Rule moves from row 0 to row 1 and the selection follows.
        QTRY_COMPARE(Rows(), (QStringList{QStringLiteral("2|b##|###|N|0"), QStringLiteral("3x|a##|###|N|0")}));
        QCOMPARE(SelectedRow(), 1);
        // A change of the machine: closing the window asks to save it.
        QVERIFY(document->Modified());
        // The in-place edit writes to the Rule only; the State box keeps the text it had loaded
        // before.
        QCOMPARE(StateBox()->Text(), QStringLiteral("1"));
        // The caption uses up Enter itself. If it went on to the window, finishing an edit would
        // also count as Enter there.
        QVERIFY(window->Keys.empty());

        // A cancelled edit changes nothing.
        document->Saved();
        Pause();
        ClickRow(1, 0);
        QTRY_VERIFY((caption = List()->viewport()->findChild<QLineEdit*>()) && caption->isVisible());
        caption->selectAll();
        // If this were kept, "0" would sort to the top, so a wrongly stored edit would show in the
        // order as well as in the text.
        QTest::keyClicks(caption, QStringLiteral("0"));
        QTest::keyClick(caption, Qt::Key_Escape);
        QTRY_VERIFY(!caption->isVisible());
        QCOMPARE(Rows(), (QStringList{QStringLiteral("2|b##|###|N|0"), QStringLiteral("3x|a##|###|N|0")}));
        QVERIFY(!document->Modified());
    }

    void EscRestoresASymbolBoxTypedInto()
    {
        MakeRule(QStringLiteral("1"), QStringLiteral("abc"));
        Focus(OutputBox());
        OutputBox()->setCursorPosition(0);
        QTest::keyClicks(OutputBox(), QStringLiteral("12"));
        // Each key is written to the Rule at once, so Esc has to put back the Rule's Output as
        // well as the text in the box.
        QCOMPARE(Rows()[0], QStringLiteral("1|abc|12#|N|0"));
        QTest::keyClick(OutputBox(), Qt::Key_Escape);
        QCOMPARE(Rows()[0], QStringLiteral("1|abc|###|N|0"));
        // The first Esc is used up by the restore and does not reach the window; the next one
        // finds nothing to restore and does.
        QVERIFY(window->Keys.empty());
        // Not typed into since: Esc and Enter go on to the window.
        QTest::keyClick(OutputBox(), Qt::Key_Escape);
        QTest::keyClick(InputBox(), Qt::Key_Return);
        QCOMPARE(window->Keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return}));
    }

    void ShortRulesReportTheMissingField()
    {
        // Only Input and Output are there, at positions 0 and 1; Movement (2) and New State (3)
        // are missing.
        machine->Rules().Add("1", {"abc", "def"});
        editor->Reload();
        ClickRow(0);
        // One message, not two: loading reports the missing Movement at 2 and does not go on to
        // report New State at 3. The Rule is current all the same, and the two fields it has are
        // shown.
        QCOMPARE(responder->Boxes.size(), 1u);
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].text, QStringLiteral("List index out of bounds (2)"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(machine->CurrentRule, machine->Rules().At(0).Id);
        QCOMPARE(InputBox()->Text(), QStringLiteral("abc"));
        QCOMPARE(OutputBox()->Text(), QStringLiteral("def"));

        document->Saved();
        // A single key, so a single further message, this time for position 3. The Document counts
        // as modified although the row stays as it was.
        TypeInto(NewStateBox(), QStringLiteral("4"));
        QCOMPARE(responder->Boxes.size(), 2u);
        QCOMPARE(responder->Boxes[1].text, QStringLiteral("List index out of bounds (3)"));
        QVERIFY(document->Modified());
        QCOMPARE(Rows(), QStringList{QStringLiteral("1|abc|def")});
        // The fields that exist still take edits.
        InputBox()->setCursorPosition(0);
        TypeInto(InputBox(), QStringLiteral("x"));
        QCOMPARE(Rows(), QStringList{QStringLiteral("1|xbc|def")});
    }

    // In the document window, Enter and Esc that the boxes leave alone
    // reach the Run button.
    void EnterRunsAndEscStopsFromTheEditorInTheWindow()
    {
        TChild child(nullptr);
        child.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        TRuleEditor* e = child.RuleEditor;
        QCOMPARE(e->StateListView->parentWidget(), child.GroupBox1);

        // A focused push button takes Enter for itself.
        e->NewButton->setFocus();
        QTest::keyClick(e->NewButton, Qt::Key_Return);
        // Enter on the focused New button presses it, so there is one Rule now and no run has
        // started.
        QCOMPARE(child.Machine().Rules().Count(), 1u);
        // Gives the new Rule the movement "S", with which the run started by Enter below ends in
        // the halted state.
        QTest::mouseClick(e->StopSpeedButton, Qt::LeftButton);
        child.UpdateRunControls();
        e->InputEdit->setFocus();
        QTest::keyClick(e->InputEdit, Qt::Key_Return);
        QCOMPARE(child.Machine().State, corvendel::kHalted);

        // A Rule that never halts; Esc in the State box stops the run.
        child.ResetButton->click();
        // The button is still down from before, so this click releases it and the movement goes
        // back to "N". The Rule then leads from State "0" to "0" again and again.
        QTest::mouseClick(e->StopSpeedButton, Qt::LeftButton);
        QCOMPARE(child.Machine().Rules().At(0).Fields[corvendel::MovementField], std::string("N"));
        bool escSent = false;
        // The Enter sent below returns only after the run has ended, so Esc must be queued
        // beforehand. The run lets timers through, and escSent records that it was still going
        // when Esc came.
        QTimer::singleShot(50, [&] {
            escSent = child.Machine().Running();
            QTest::keyClick(e->StateComboBox, Qt::Key_Escape);
        });
        QTimer::singleShot(5000, [&] { child.Machine().RequestStop(); }); // never hang
        e->StateComboBox->setFocus();
        QTest::keyClick(e->StateComboBox, Qt::Key_Return);
        QVERIFY(escSent);
        QVERIFY(!child.Machine().Running());
        // A stopped run keeps the State it had reached, 0, instead of the halted one, and the
        // steps done so far remain in History.
        QCOMPARE(child.Machine().State, 0);
        QVERIFY(child.Machine().History.Size() > 0);
        QCOMPARE(responder->Beeps, 0);
        QVERIFY(responder->Boxes.empty());
    }
};

// Supplies a main that creates the QApplication the widgets need. The moc file has to be included
// here because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RuleEditorTest)
#include "RuleEditorTest.moc"
