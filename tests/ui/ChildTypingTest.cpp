// Typing into the band rows, the cell editor and Clear band, through real
// key events and mouse clicks.
#include "tests/ui/ChildTestSupport.h"

#include "platform/Hints.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

using namespace childtest;
using corvendel::platform::Responder;
using corvendel::platform::StringGrid;

// Drives the band rows of a document window with keys and mouse clicks, then compares the
// machine's cell, the grid's cursor column, the document's modified flag and the state of the cell
// editor. Tests that need a visible window build a ShownChild, which starts with the focus in the
// first row, so they can press keys at once. Press sends to whichever widget has the focus at that
// moment, so a key that opens the editor or moves the focus also redirects the next key. Tests
// that expect a beep or an error box create a Responder first and read its records afterwards.
class ChildTypingTest : public QObject {
    Q_OBJECT
private slots:
    // Each key of the typing table, pressed on column 5 of Track 1 with the
    // editor closed.
    void KeyOnAClosedEditor_data()
    {
        // The values in each row below must follow the order of these columns, while
        // KeyOnAClosedEditor fetches them by name, so a renamed column must be renamed there too.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");     // column 5 afterwards
        QTest::addColumn<int>("column");       // the cursor afterwards
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("editor");
        // Kept as int because the column is declared as int; KeyOnAClosedEditor turns the value
        // back into Qt::KeyboardModifiers.
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        // The 1 replaces the x that the test puts on column 5, and the cursor moves on from 5 to
        // 6.
        QTest::newRow("printable") << int(Qt::Key_1) << none << "1" << "1" << 6 << true << false;
        QTest::newRow("space") << int(Qt::Key_Space) << none << " " << " " << 6 << true << false;
        // With the editor closed Backspace erases nothing: its control character is stored like a
        // printable one.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << "\b" << 6 << true << false;
        // Esc is the Stop key: not even an idle window's row stores it.
        QTest::newRow("esc idle") << int(Qt::Key_Escape) << none << "\x1b"
                                  << "x" << 5 << false << false;
        QTest::newRow("ctrl+a") << int(Qt::Key_A) << ctrl << "\x01" << "\x01" << 6 << true << false;
        // The key code is 0, so only the text tells what was typed. U+20AC has a single byte in
        // Windows-1252, and FromBytes turns the stored byte back for the comparison.
        QTest::newRow("1252 euro") << 0 << none << QString(QChar(0x20AC)) << QString(QChar(0x20AC)) << 6 << true
                                   << false;
        // CR, LF and NUL are not stored: a Band file could not keep them.
        QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r" << "x" << 6 << true << true;
        // The x stays, yet the cursor moves on and Modified is set as if a character had been
        // stored. Unlike Enter, it leaves the editor closed.
        QTest::newRow("ctrl+j") << int(Qt::Key_J) << ctrl << "\n" << "x" << 6 << true << false;
        // QString(QChar(0)) is a text of length one that holds NUL; an empty literal would test a
        // key without text instead.
        QTest::newRow("nul") << int(Qt::Key_At) << ctrl << QString(QChar(0)) << "x" << 6 << true << false;
        QTest::newRow("left") << int(Qt::Key_Left) << none << "" << "x" << 4 << false << false;
        QTest::newRow("right") << int(Qt::Key_Right) << none << "" << "x" << 6 << false << false;
        QTest::newRow("home") << int(Qt::Key_Home) << none << "" << "x" << 0 << false << false;
        // A new band has 100 columns, so the last one is 99.
        QTest::newRow("end") << int(Qt::Key_End) << none << "" << "x" << 99 << false << false;
        // Paging left from column 5 stops at column 0.
        QTest::newRow("ctrl+left") << int(Qt::Key_Left) << ctrl << "" << "x" << 0 << false << false;
        QTest::newRow("up") << int(Qt::Key_Up) << none << "" << "x" << 5 << false << false;
        QTest::newRow("down") << int(Qt::Key_Down) << none << "" << "x" << 5 << false << false;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << "" << "x" << 5 << false << false;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << "" << "x" << 5 << false << false;
        // Delete arrives with a text of its own, \x7f, but in a closed editor it neither stores
        // that character nor blanks the cell.
        QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << "x" << 5 << false << false;
        QTest::newRow("f2") << int(Qt::Key_F2) << none << "" << "x" << 5 << false << true;
    }
    void KeyOnAClosedEditor()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(int, column);
        QFETCH(bool, modified);
        QFETCH(bool, editor);
        ShownChild w;
        auto& m = w.child->Machine();
        // A known x tells a key that stores nothing from one that stores a blank. WriteCell leaves
        // Modified alone, which the rows that expect false rely on.
        m.WriteCell(corvendel::Track1, 5, "x");
        w.child->StringGrid1->SetCol(5);
        Press(key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(corvendel::platform::FromBytes(m.ReadCell(corvendel::Track1, 5)), cell);
        QCOMPARE(w.child->StringGrid1->Col(), column);
        QCOMPARE(w.child->Document().Modified(), modified);
        QCOMPARE(w.child->StringGrid1->EditorMode(), editor);
        // The other rows are untouched.
        QCOMPARE(w.child->StringGrid2->Col(), 0);
        QCOMPARE(m.ReadCell(corvendel::Track2, 5), " ");
        // Two rows of the table open the editor: Enter does so with the text selected, F2 with
        // nothing selected.
        if (editor)
            QCOMPARE(w.child->StringGrid1->Editor()->hasSelectedText(), key == Qt::Key_Return);
    }

    // Typing 101 from column 0 fills columns 0 to 2 and leaves the cursor on 3, from where one
    // page to the right is measured.
    void TypingMovesOnAndCtrlRightPages()
    {
        ShownChild w;
        for (char c : std::string("101"))
            Type(c);
        auto& m = w.child->Machine();
        QCOMPARE(m.ReadCell(corvendel::Track1, 0), "1");
        QCOMPARE(m.ReadCell(corvendel::Track1, 1), "0");
        QCOMPARE(m.ReadCell(corvendel::Track1, 2), "1");
        QCOMPARE(w.child->StringGrid1->Col(), 3);
        const int page = w.child->StringGrid1->VisibleColCount();
        // With a page of one column Ctrl+Right could not be told from Right.
        QVERIFY(page > 1);
        Press(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w.child->StringGrid1->Col(), 3 + page);
        // The view follows the cursor.
        QTRY_VERIFY(w.child->StringGrid1->LeftCol() + page > 3 + page - 1);
        // Together with the check before it this keeps LeftCol between 3 and the cursor's own
        // column, 3 + page.
        QVERIFY(w.child->StringGrid1->LeftCol() <= 3 + page);
    }

    // U+03A9 has no byte in Windows-1252. The key gives one beep and leaves the cell, the cursor
    // and Modified as they were, unlike Ctrl+J, which moves on without storing.
    void CharacterWithoutASingleByteFormBeeps()
    {
        ShownChild w;
        Responder responder;
        Press(0, Qt::NoModifier, QString(QChar(0x03A9)));
        QCOMPARE(responder.Beeps, 1);
        QCOMPARE(w.child->StringGrid1->Col(), 0);
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 0), " ");
        QVERIFY(!w.child->Document().Modified());
    }

    void TabMovesTheFocusAndStoresNothing()
    {
        ShownChild w;
        // Tab carries the text \t, which must not end up in the cell the way \b does.
        Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QVERIFY(w.child->StringGrid2->hasFocus());
        QCOMPARE(w.child->StringGrid1->Col(), 0);
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 0), " ");
        QCOMPARE(w.child->LastBandRow, w.child->StringGrid2);
    }

    // The last column: the character is stored, the error box shows, the
    // cursor stays and the editor is open on the stored character.
    void TypingOnTheLastColumnFails()
    {
        ShownChild w;
        Responder responder;
        StringGrid* grid = w.child->StringGrid1;
        // End goes to column 99, the last of 100. The q is written before the move to column 100
        // fails, so the cell and Modified change although the box appears.
        Press(Qt::Key_End);
        Type('q');
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 99), "q");
        QVERIFY(w.child->Document().Modified());
        QCOMPARE(grid->Col(), 99);
        QVERIFY(grid->EditorMode());
        QCOMPARE(grid->Editor()->text(), QStringLiteral("q"));
        QCOMPARE(responder.Boxes.size(), 1u);
        QCOMPARE(responder.Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder.Boxes[0].text, QStringLiteral("Grid index out of range."));
        QCOMPARE(responder.Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(responder.Boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The failed move must not have widened the band.
        QCOMPARE(grid->ColCount(), 100);
        // Enter fails the same way and leaves the editor open.
        Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Boxes collects over the whole test: one from the q and one from Enter.
        QCOMPARE(responder.Boxes.size(), 2u);
        QCOMPARE(grid->Col(), 99);
        QVERIFY(grid->EditorMode());

        // Once the band is wider, column 99 simply moves on.
        w.child->Machine().Widen(100);
        // Widen(100) adds columns to the 100 already there, so the move to 100 now succeeds: \b
        // replaces the q and the number of boxes stays at 2.
        Press(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        QCOMPARE(grid->Col(), 100);
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 99), "\b");
        QCOMPARE(responder.Boxes.size(), 2u);
    }

    // In the open editor the moving keys act inside it, and a typed
    // character is stored and closes it.
    void EditorKeepsItsKeys()
    {
        ShownChild w;
        StringGrid* grid = w.child->StringGrid1;
        w.child->Machine().WriteCell(corvendel::Track1, 3, "z");
        grid->SetCol(3);
        Press(Qt::Key_F2);
        QVERIFY(grid->EditorMode());
        QVERIFY(grid->Editor()->hasFocus());
        QCOMPARE(grid->Editor()->text(), QStringLiteral("z"));
        QVERIFY(!grid->Editor()->hasSelectedText());
        // F2 puts the text cursor behind the single character z, at position 1.
        QCOMPARE(grid->Editor()->cursorPosition(), 1);
        // If the row itself took these keys its cursor would leave column 3: Home would go to 0
        // and End to 99.
        for (int key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Up, Qt::Key_PageDown})
            Press(key);
        QCOMPARE(grid->Col(), 3);
        QVERIFY(grid->EditorMode());
        QVERIFY(!w.child->Document().Modified());
        Type('k');
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 3), "k");
        QCOMPARE(grid->Col(), 4);
        QVERIFY(!grid->EditorMode());
        // The focus must come back to the row, since Press sends the next key to the widget that
        // has it.
        QVERIFY(grid->hasFocus());
    }

    // In the open editor an enabled shortcut of the frame acts and stores
    // nothing; without one Ctrl+C types its control character.
    void FrameShortcutsComeFirstInTheEditor()
    {
        ShownChild w;
        QAction copy(QStringLiteral("Copy"));
        copy.setShortcut(QKeySequence::Copy);
        // A shortcut acts only through a widget its action belongs to. Added to the area, it
        // applies in the whole window that holds the editor.
        w.area.addAction(&copy);
        int copies = 0;
        QObject::connect(&copy, &QAction::triggered, [&copies] { ++copies; });
        StringGrid* grid = w.child->StringGrid1;
        w.child->Machine().WriteCell(corvendel::Track1, 0, "x");
        // Column 0 is already the cursor cell of a new window, so a single click opens the editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0));
        QVERIFY(grid->Editor()->hasFocus());
        // QTest::sendKeyEvent offers the key to the shortcuts first. Press delivers it straight to
        // the widget, so the Copy action would not see it.
        QTest::sendKeyEvent(QTest::Click, grid->Editor(), Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
        QCOMPARE(copies, 1);
        QCOMPARE(grid->Col(), 0);
        QVERIFY(grid->EditorMode());
        QVERIFY(!w.child->Document().Modified());

        // A disabled action no longer takes the key, so the copy count stays at 1 and \x03
        // replaces the x.
        copy.setEnabled(false);
        QTest::sendKeyEvent(QTest::Click, grid->Editor(), Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
        QCOMPARE(copies, 1);
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 0), "\x03");
        QCOMPARE(grid->Col(), 1);
    }

    // Opened by a click on the cursor cell, its text selected; Delete then
    // a click elsewhere writes " " back without setting Modified.
    void DeleteInTheEditorWritesABlank()
    {
        ShownChild w;
        StringGrid* grid = w.child->StringGrid2;
        w.child->Machine().WriteCell(corvendel::Track2, 0, "m");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0));
        // The focus may rest on the row or on the editor within it.
        QVERIFY(grid->hasFocus() || grid->Editor()->hasFocus());
        QCOMPARE(w.child->LastBandRow, grid);
        QVERIFY(grid->EditorMode());
        QVERIFY(grid->Editor()->hasSelectedText());
        QCOMPARE(grid->Editor()->placeholderText(), QStringLiteral("_"));
        // The click left the whole text selected, so one Delete empties the editor.
        Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QCOMPARE(grid->Editor()->text(), QString());
        // Clicking another cell closes the editor, and its empty text goes back to the machine as
        // a blank, not as an empty string.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 4));
        QVERIFY(!grid->EditorMode());
        QCOMPARE(grid->Col(), 4);
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track2, 0), " ");
        QVERIFY(!w.child->Document().Modified());
    }

    // Tab out of the editor writes it back; a cell written behind the
    // editor (by a step) is not overwritten when it closes.
    void EditorWritesBackOnlyItsOwnChange()
    {
        ShownChild w;
        StringGrid* grid = w.child->StringGrid1;
        w.child->Machine().WriteCell(corvendel::Track1, 0, "a");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0));
        Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        // Tab goes to the editor, which has the focus; it closes, writes its blank back and passes
        // the focus to the next row.
        Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QVERIFY(w.child->StringGrid2->hasFocus());
        QVERIFY(!grid->EditorMode());
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 0), " ");

        grid->setFocus();
        w.child->Machine().WriteCell(corvendel::Track1, 0, "b");
        Press(Qt::Key_F2);
        // F2 leaves the text cursor behind the b, where Delete would remove nothing. Home brings
        // it in front, so the editor gets a pending change of its own.
        Press(Qt::Key_Home);
        Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        w.child->Machine().WriteCell(corvendel::Track1, 0, "c"); // a step writes the cell
        w.child->Machine().ShowHead(0);                           // and moves the head
        QVERIFY(!grid->EditorMode());
        // The editor held an empty text when the c was written; a plain write-back would have left
        // a blank here.
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 0), "c");
    }

    // Right click focuses the row, then BandPopup opens; Clear band blanks
    // that row only, in this window only.
    void ClearBandClearsTheLastBandRow()
    {
        ShownChild first;
        ShownChild second;
        auto& a = first.child->Machine();
        auto& b = second.child->Machine();
        // The same 7 on each Track of both machines shows up a clear that reaches another row or
        // the other window.
        for (int t = 0; t < 3; ++t) {
            a.WriteCell(t, 7, "7");
            b.WriteCell(t, 7, "7");
        }
        // Column 150 lies beyond the first 100, so the check further down also covers the part
        // added later.
        a.Widen(100);
        a.WriteCell(corvendel::Track2, 150, "w");
        // The second window was activated last, so the first has to become active again before its
        // rows can take the focus.
        first.Focus(first.child->StringGrid1);
        StringGrid* grid = first.child->StringGrid2;
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 2));
        QVERIFY(grid->hasFocus());
        QCOMPARE(first.child->LastBandRow, grid);
        // QTest::mouseClick sends only the press and the release, so the context menu event has to
        // be sent separately.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, CellCentre(*grid, 2), grid->viewport()->mapToGlobal(CellCentre(*grid, 2)));
        QApplication::sendEvent(grid->viewport(), &menu);
        QTRY_VERIFY(first.child->BandPopup->isVisible());
        QCOMPARE(first.child->ClearBand->text(), QStringLiteral("&Clear band"));
        QCOMPARE(corvendel::platform::HintOf(first.child->ClearBand),
                 QStringLiteral("Clears the ENTIRE band! No undo possible!"));
        first.child->ClearBand->trigger();
        first.child->BandPopup->close();
        QCOMPARE(a.ReadCell(corvendel::Track2, 7), " ");
        QCOMPARE(a.ReadCell(corvendel::Track2, 150), " ");
        QCOMPARE(a.ReadCell(corvendel::Track1, 7), "7");
        QCOMPARE(a.ReadCell(corvendel::DataTrack, 7), "7");
        QCOMPARE(grid->Col(), 0);
        QVERIFY(!first.child->Document().Modified());
        for (int t = 0; t < 3; ++t)
            QCOMPARE(b.ReadCell(t, 7), "7");
    }

    void ClearBandWithoutAFocusedRowDoesNothing()
    {
        RecordingFrame frame;
        // This window is not shown, so none of its rows has had the focus and LastBandRow is still
        // null when Clear band is triggered.
        TChild child(&frame);
        child.Machine().WriteCell(corvendel::Track1, 0, "1");
        QVERIFY(!child.LastBandRow);
        child.ClearBand->trigger();
        QCOMPARE(child.Machine().ReadCell(corvendel::Track1, 0), "1");
    }
};

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ChildTypingTest)
#include "ChildTypingTest.moc"
