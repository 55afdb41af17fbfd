// The test cases window: the Machine menu item, editing the table in place,
// Add, Delete and Paste, Run all in its worker thread with Cancel, loading a
// case onto the band; and the cases file beside the Machine file through
// Save, Save As and Open.

#include "tests/ui/FrameWithFolder.h"

#include "batch/TrackText.h"
#include "files/MachineFiles.h"
#include "files/TestCases.h"
#include "platform/MessageBox.h"
#include "platform/StringGrid.h"
#include "ui/cases/CaseTableModel.h"
#include "ui/cases/TCases.h"
#include "ui/child/RuleEditor.h"
#include "platform/ReportListView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QTest>

using corvendel::Outcome;
using corvendel::files::TestCase;
using corvendel::files::TestCases;
namespace files = corvendel::files;

namespace {

// Builds a case that sets Track 1 alone; the other two inputs and expectations keep the defaults
// of TestCase. Without expect1 the text left on Track 1 is not checked, while an empty string
// demands a blank track: the saved file shows the first as "*" and the second as an empty cell.
TestCase Case(const char* name, const char* track1, Outcome expected, std::optional<std::string> expect1 = {},
              std::uint64_t maxSteps = files::kDefaultMaxSteps)
{
    TestCase c;
    c.Name = name;
    c.Input[0] = track1;
    c.Expected = expected;
    c.Expect[0] = std::move(expect1);
    c.MaxSteps = maxSteps;
    return c;
}

// On a blank cell: writes x and halts; on a 1: stays there for ever.
void AddBlankOrLoop(corvendel::Machine& m)
{
    // A Rule here is what it reads on the three tracks, what it writes, the move and the next
    // state. "#" matches whatever a track holds when read and leaves it alone when written; "S"
    // halts.
    m.Rules().Add("0", {" ##", "x##", "S", "0"});
    // Writes nothing, does not move and keeps the state, so the configuration after one step is
    // the one before it. That makes the case end as a loop at step 1, not at its limit.
    m.Rules().Add("0", {"1##", "###", "N", "0"});
}

// On a "c" in column 0: counts in binary for ever from column 1 on, lowest
// digit first; it never comes back to a configuration it had.
void AddCounter(corvendel::Machine& m)
{
    // Steps off the "c" onto the lowest digit. The "c" stays in column 0 as the mark where state 2
    // turns round.
    m.Rules().Add("0", {"c##", "###", "R", "1"});
    // The carry: a 1 becomes 0 and the head goes on to the next higher digit. With "1" in column
    // 1, this Rule leaves 0 there and the blank Rule puts 1 in column 2, giving "01", which is two
    // with the lowest digit first.
    m.Rules().Add("1", {"1##", "0##", "R", "1"});
    m.Rules().Add("1", {"0##", "1##", "L", "2"});
    // A blank past the highest digit counts as 0, so the number grows by one column whenever the
    // carry runs off its end.
    m.Rules().Add("1", {" ##", "1##", "L", "2"});
    m.Rules().Add("2", {"0##", "###", "L", "2"});
    m.Rules().Add("2", {"1##", "###", "L", "2"});
    // Back at the mark, the next addition starts from column 1 again.
    m.Rules().Add("2", {"c##", "###", "R", "1"});
}

QString Cell(CaseTableModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

} // namespace

// Each test puts Rules and cases into the document of the initial child, opens the cases window
// through the menu and works it with clicks and keys. Assigning Document().Cases() directly does
// not mark the document as modified, so a later Modified() tells what the window itself did.
class CasesWindowTest : public QObject, FrameWithFolder {
    Q_OBJECT

    TCases* OpenCases()
    {
        // No menu is really opened here, so the signal is sent by hand to let the item's enabled
        // state catch up with the active document before it is read.
        emit frame->MachineMenu->aboutToShow();
        if (!frame->MachineTestCases->isEnabled())
            return nullptr;
        frame->MachineTestCases->trigger();
        TCases* window = frame->ActiveChild ? frame->ActiveChild->findChild<TCases*>() : nullptr;
        // A window that does not show up counts as none.
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        // Keys go to the focus widget of the active window, so TypeCell needs this window to be
        // active, not just visible. A window that does not become active gives null like the other
        // failures, and the callers check for it.
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }
    static void Click(QPushButton* button)
    {
        // A click on a disabled button would do nothing, and the test would fail somewhere later.
        // QVERIFY in a helper leaves only the helper: the test is marked as failed but its
        // function runs on.
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types the text into the cell through the cell editor, then Enter.
    static void TypeCell(TCases& window, int row, int column, const QString& text)
    {
        QTableView* grid = window.CaseGrid;
        grid->setFocus();
        grid->setCurrentIndex(window.Model().index(row, column));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // F2 must have opened an editor and moved the focus into it. If the focus were still on
        // the grid, the keys below would go to the table itself.
        QVERIFY(editor && editor != grid);
        // Selects the old text so that the typed text replaces it instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Each character as the platform delivers a typed one, any letter
        // included.
        for (QChar c : text) {
            // Key code 0 with the character as the event's text lets through letters that have no
            // Qt::Key of their own. The event can live on the stack because sendEvent delivers it
            // before returning and does not take ownership.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once the key event has been handled.
        QTRY_VERIFY(QApplication::focusWidget() == grid);
    }

private slots:
    // Qt Test calls init before and cleanup after each test function, also after a failed one, so
    // no document, answer or file is carried from one test into the next.
    void init() { StartFrame(); }
    void cleanup() { StopFrame(); }

    void theMenuItemOpensOneWindowPerDocument()
    {
        TCases* window = OpenCases();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Test cases - Turing Machine1"));
        // The second call triggers the menu item again and must find the window that is already
        // there. The count below shows that no second one was made beside it.
        QCOMPARE(OpenCases(), window);
        QCOMPARE(initial->findChildren<TCases*>().size(), 1);
        // Nothing to run yet, nothing to delete.
        QVERIFY(!window->RunAllButton->isEnabled());
        QVERIFY(!window->DeleteButton->isEnabled());
        QVERIFY(!window->CancelButton->isEnabled());

        initial->close();
        IdlePass();
        QVERIFY(!OpenCases());
        // OpenCases also gives null when a window fails to show up, so the item itself is checked:
        // with no document left it is disabled.
        QVERIFY(!frame->MachineTestCases->isEnabled());
    }

    void runAllShowsAVerdictPerCase()
    {
        // Both sets of Rules start in state 0 but read different cells, a blank or "1" against a
        // "c", so the first character of Track 1 picks the behaviour of each case.
        AddBlankOrLoop(initial->Machine());
        AddCounter(initial->Machine());
        initial->Document().Cases() = {
            Case("blank", "", Outcome::Halted, "x"),
            Case("ends by its limit", "c", Outcome::Halted, std::nullopt, 1000),
            Case("expects its limit", "c", Outcome::Limit, std::nullopt, 500),
            Case("wrong track", "", Outcome::Halted, "y"),
            Case("loops", "1", Outcome::Halted, std::nullopt, 1000),
        };
        TCases* window = OpenCases();
        QVERIFY(window);
        Click(window->RunAllButton);
        // The QTRY macros keep handling events while they wait. A plain loop on Running() would
        // block the thread that has to take in the worker's results.
        QTRY_VERIFY(!window->Running());
        CaseTableModel& model = window->Model();
        QStringList results;
        for (int row = 0; row < 5; ++row)
            results.append(Cell(model, row, CaseTableModel::ResultCol));
        // Rows 0 and 2 pass. A limit is a pass where the case expects one (row 2) and a failure
        // where it expects a halt (row 1), although both run the same counter.
        QCOMPARE(results, QStringList({QStringLiteral("\u2713"), QStringLiteral("\u2717"), QStringLiteral("\u2713"),
                                       QStringLiteral("\u2717"), QStringLiteral("\u2717")}));
        QCOMPARE(Cell(model, 1, CaseTableModel::EndedCol), QStringLiteral("limit"));
        QCOMPARE(Cell(model, 1, CaseTableModel::StepsCol), QStringLiteral("1000"));
        QCOMPARE(Cell(model, 1, CaseTableModel::MessageCol), QStringLiteral("outcome is limit, not halted"));
        QCOMPARE(Cell(model, 2, CaseTableModel::StepsCol), QStringLiteral("500"));
        // The track is shown as the run left it, also when it is wrong: the Rule wrote x where the
        // case wanted y.
        QCOMPARE(Cell(model, 3, CaseTableModel::Read1Col), QStringLiteral("x"));
        QCOMPARE(Cell(model, 3, CaseTableModel::MessageCol), QStringLiteral("track1 is 'x', not 'y'"));
        // A loop ends its case at once.
        QCOMPARE(Cell(model, 4, CaseTableModel::EndedCol), QStringLiteral("loop"));
        QCOMPARE(Cell(model, 4, CaseTableModel::StepsCol), QStringLiteral("1"));
        QCOMPARE(Cell(model, 4, CaseTableModel::MessageCol), QStringLiteral("outcome is loop, not halted"));
        QCOMPARE(window->SummaryLabel->text(), QStringLiteral("2 passed, 3 failed"));
        // The bar counts finished cases, not steps: five, although the cases differ widely in
        // length.
        QCOMPARE(window->ProgressBar->value(), 5);
        QCOMPARE(window->ProgressBar->maximum(), 5);
        // The document itself took no step.
        QCOMPARE(initial->Machine().History.Size(), std::size_t{0});
        // The first case wrote x into this cell of its own band. The blank here shows that the
        // cases do not run on the document's machine.
        QCOMPARE(initial->Machine().ReadCell(0, 0), std::string_view(" "));
        QVERIFY(!initial->Document().Modified());
        QVERIFY(window->RunAllButton->isEnabled());
        QVERIFY(!window->CancelButton->isEnabled());
    }

    void runAllTellsTheRulesThatNeverFired()
    {
        corvendel::Machine& m = initial->Machine();
        AddBlankOrLoop(m);
        AddCounter(m);
        // The blank fires the halting Rule; three steps of the counter fire
        // its first Rule and those on a blank and on the "c".
        initial->Document().Cases() = {Case("blank", "", Outcome::Halted, "x"),
                                       Case("count", "c", Outcome::Limit, std::nullopt, 3)};
        TCases* window = OpenCases();
        QVERIFY(window);
        Click(window->RunAllButton);
        QTRY_VERIFY(!window->Running());
        // AddBlankOrLoop gives two Rules and AddCounter seven. The first case fires one and the
        // second three: on the "c" in state 0, on the blank in state 1 and on the "c" in state 2.
        // That leaves 9 - 4 = 5.
        QCOMPARE(window->CoverageLabel->text(), QStringLiteral("5 of 9 Rules never fired"));
        // Collects the Rules the rule editor paints in a colour of their own, each as its state
        // and what it reads. A row without a foreground of its own has no valid data for that
        // role.
        const auto grey = [&] {
            QStringList greyed;
            auto* list = initial->RuleEditor->StateListView->model();
            for (int row = 0; row < list->rowCount(); ++row)
                if (list->index(row, 0).data(Qt::ForegroundRole).isValid())
                    greyed.append(list->index(row, 0).data().toString() + QStringLiteral(" ")
                                  + list->index(row, 1).data().toString());
            return greyed;
        };
        QCOMPARE(grey(), QStringList({QStringLiteral("0 1##"), QStringLiteral("1 1##"), QStringLiteral("1 0##"),
                                      QStringLiteral("2 0##"), QStringLiteral("2 1##")}));

        // An edit of the cases ends it.
        Click(window->AddButton);
        // The count belongs to the cases as they were when they ran, so the label and the grey
        // rows go together as soon as the cases change.
        QCOMPARE(window->CoverageLabel->text(), QString());
        QVERIFY(grey().isEmpty());

        // So does an edit of the Rules, in the rule editor.
        initial->Document().Cases().pop_back();
        // The empty case that Add appended has been taken off again, so this run has the same two
        // cases and must give the same count.
        Click(window->RunAllButton);
        QTRY_VERIFY(!window->Running());
        QCOMPARE(window->CoverageLabel->text(), QStringLiteral("5 of 9 Rules never fired"));
        auto* list = initial->RuleEditor->StateListView->model();
        // Writes the state that the Rule already has. Even an edit that leaves the text the same
        // ends the coverage.
        list->setData(list->index(0, 0), QStringLiteral("0"), Qt::EditRole);
        QCOMPARE(window->CoverageLabel->text(), QString());
        QVERIFY(grey().isEmpty());
    }

    void cancelEndsACaseThatWouldNeverEnd()
    {
        // The counter never repeats a configuration, so loop detection cannot end it, and a limit
        // of UINT64_MAX is out of reach. Only Cancel can stop this run within the life of the
        // test.
        AddCounter(initial->Machine());
        initial->Document().Cases() = {Case("for ever", "c", Outcome::Halted, std::nullopt, UINT64_MAX)};
        TCases* window = OpenCases();
        QVERIFY(window);
        Click(window->RunAllButton);
        QVERIFY(window->Running());
        QVERIFY(!window->RunAllButton->isEnabled());
        // Adding a case or editing one during a run would change the list that the results belong
        // to, so both are locked until the run is over.
        QVERIFY(!window->AddButton->isEnabled());
        // The table cannot be edited meanwhile.
        QVERIFY(!(window->Model().flags(window->Model().index(0, 0)) & Qt::ItemIsEditable));
        // The window answers while the case runs.
        QTest::qWait(50);
        // Events were handled for 50 ms while the worker was counting. Still running after that
        // means the case did not end by itself before Cancel is clicked.
        QVERIFY(window->Running());
        Click(window->CancelButton);
        QTRY_VERIFY(!window->Running());
        // A cancelled case has no result at all. It is counted as not run, neither passed nor
        // failed.
        QVERIFY(!window->Model().Result(0));
        QCOMPARE(window->SummaryLabel->text(), QStringLiteral("0 passed, 0 failed, 1 not run"));
        QVERIFY(window->RunAllButton->isEnabled());
        QVERIFY(window->Model().flags(window->Model().index(0, 0)) & Qt::ItemIsEditable);
    }

    void closingTheDocumentEndsItsRun()
    {
        AddCounter(initial->Machine());
        initial->Document().Cases() = {Case("for ever", "c", Outcome::Halted, std::nullopt, UINT64_MAX)};
        // The window is destroyed during this test. A QPointer turns null when that happens, where
        // a plain pointer would dangle in the checks below.
        const QPointer<TCases> window = OpenCases();
        QVERIFY(window);
        Click(window->RunAllButton);
        QVERIFY(window->Running());
        initial->close();
        // Told by its document, the window ends its worker and closes at
        // once; it goes with its document.
        QVERIFY(!window || !window->isVisible());
        // Destruction may come only in a later pass of the event loop, so it is waited for, while
        // the window must already be hidden when close() returns.
        QTRY_VERIFY(!window);
        QVERIFY(OpenDocuments(*frame).isEmpty());
    }

    void cellsAreEditedInPlace()
    {
        initial->Document().Cases() = {Case("one", "1", Outcome::Halted)};
        TCases* window = OpenCases();
        QVERIFY(window);
        // The first nine columns stand in the order of the cases file: 0 is the name, 1 to 3 the
        // tracks, 4 the outcome, 5 to 7 the expected tracks and 8 the step limit.
        TypeCell(*window, 0, 4, QStringLiteral("limit"));
        QCOMPARE(initial->Document().Cases()[0].Expected, Outcome::Limit);
        QVERIFY(initial->Document().Modified());
        TypeCell(*window, 0, 5, QStringLiteral("10"));
        QCOMPARE(initial->Document().Cases()[0].Expect[0], std::optional<std::string>("10"));
        // "*" takes the expectation away, so whatever the track holds will do. It is not stored as
        // a text to compare with.
        TypeCell(*window, 0, 5, QStringLiteral("*"));
        QCOMPARE(initial->Document().Cases()[0].Expect[0], std::nullopt);
        TypeCell(*window, 0, 8, QStringLiteral("25"));
        QCOMPARE(initial->Document().Cases()[0].MaxSteps, 25u);
        TypeCell(*window, 0, 1, QStringLiteral("\u00e90"));
        // The case keeps one byte for each character. The literal is split because a hex escape
        // takes every hex digit that follows, so "\xe90" would be read as a single number.
        QCOMPARE(initial->Document().Cases()[0].Input[0], std::string("\xe9" "0"));

        // What the file could not read back is refused with a beep.
        const TestCase before = initial->Document().Cases()[0];
        // Three kinds of bad input: a word that is no outcome, a negative limit, and a letter that
        // has no place in the one-byte text of a track.
        TypeCell(*window, 0, 4, QStringLiteral("halt"));
        TypeCell(*window, 0, 8, QStringLiteral("-1"));
        TypeCell(*window, 0, 2, QStringLiteral("\u0416"));
        QCOMPARE(responder->Beeps, 3);
        // The whole case is compared, so a refused edit may not have changed another field either.
        QVERIFY(initial->Document().Cases()[0] == before);
    }

    void addDeleteAndPaste()
    {
        TCases* window = OpenCases();
        QVERIFY(window);
        Click(window->AddButton);
        QCOMPARE(initial->Document().Cases().size(), std::size_t{1});
        QVERIFY(initial->Document().Cases()[0] == TestCase{});
        QVERIFY(initial->Document().Modified());

        // Rows from a spreadsheet fill the columns in their order; rows that
        // start with a header line are read by it.
        QApplication::clipboard()->setText(QStringLiteral("a\t10\t01\r\nb\t\t\t\tno-match\n"));
        // Without a header the cells fill the columns from the left and a short row leaves the
        // rest at their defaults. Row a stops after Track 2; row b skips the three tracks to reach
        // its outcome.
        Click(window->PasteButton);
        QApplication::clipboard()->setText(QStringLiteral("expect-data\tname\n1\tc\n"));
        Click(window->PasteButton);
        // One case from Add, two from the first paste and one from the second.
        QCOMPARE(initial->Document().Cases().size(), std::size_t{4});
        QCOMPARE(initial->Document().Cases()[1].Name, std::string("a"));
        QCOMPARE(initial->Document().Cases()[1].Input[1], std::string("01"));
        QCOMPARE(initial->Document().Cases()[2].Expected, Outcome::NoMatch);
        QCOMPARE(initial->Document().Cases()[3].Name, std::string("c"));
        QCOMPARE(initial->Document().Cases()[3].Expect[2], std::optional<std::string>("1"));

        // A row that cannot be read adds nothing and names its line.
        QApplication::clipboard()->setText(QStringLiteral("d\t1\ne\t\t\t\thalt\n"));
        Click(window->PasteButton);
        QCOMPARE(initial->Document().Cases().size(), std::size_t{4});
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("line 2: the outcome 'halt' is not halted, limit, loop, no-match or error."));

        // Delete is a change to save like any other.
        initial->Document().Saved();
        QVERIFY(!initial->Document().Modified());
        window->CaseGrid->selectRow(1);
        // Adds row 3 to the selection, giving two rows that are not neighbours. Once row 1 is
        // gone, the old row 3 stands at 2, so a deletion has to allow for the shift; the empty
        // case and "b" must be what is left.
        window->CaseGrid->selectionModel()->select(window->Model().index(3, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(window->DeleteButton);
        QCOMPARE(initial->Document().Cases().size(), std::size_t{2});
        QCOMPARE(initial->Document().Cases()[0].Name, std::string(""));
        QCOMPARE(initial->Document().Cases()[1].Name, std::string("b"));
        QVERIFY(initial->Document().Modified());
    }

    void doubleClickPutsTheCaseOnTheBand()
    {
        corvendel::Machine& m = initial->Machine();
        AddBlankOrLoop(m);
        // Fills the band, the history, the head and the state with leftovers, so that the checks
        // below show that loading a case clears each of them and does not just write over Track 1.
        corvendel::batch::WriteTrackText(m, 1, "junk");
        m.WriteCell(2, 150 % m.Width(), "z");
        // The step has to come before HeadPos and State are changed: it needs the blank cell under
        // the head and state 0 to find a Rule.
        m.StepForward();
        m.HeadPos = 3;
        m.State = 7;
        initial->Document().Saved();
        TestCase c = Case("long", "", Outcome::Halted);
        c.Input[0] = std::string(130, '1');
        c.Input[2] = "d";
        initial->Document().Cases() = {Case("first", "1", Outcome::Halted), c};
        TCases* window = OpenCases();
        QVERIFY(window);
        // visualRect is in the coordinates of the viewport, so the clicks go to the viewport and
        // not to the table around it.
        const QRect row = window->CaseGrid->visualRect(window->Model().index(1, 0));
        // A double click as the platform delivers it: press, release, then
        // the second press as a double click.
        QTest::mouseClick(window->CaseGrid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(window->CaseGrid->viewport(), Qt::LeftButton, {}, row.center());
        // The 130 characters do not fit the width the band starts with, so loading widens it.
        QCOMPARE(m.Width(), 200);
        // Joined leaves out the blanks at the end: the 200 columns give back just the 130 ones,
        // and a blank track gives an empty string.
        QCOMPARE(m.GetBand()[0].Joined(), std::string(130, '1'));
        QCOMPARE(m.GetBand()[1].Joined(), std::string());
        QCOMPARE(m.GetBand()[2].Joined(), std::string("d"));
        QCOMPARE(m.HeadPos, 0);
        QCOMPARE(m.State, 0);
        QVERIFY(m.History.Empty());
        QVERIFY(initial->Document().Modified());
        // The row in the window must follow the machine, both in its cursor and in its number of
        // columns.
        QCOMPARE(initial->StringGrid1->Col(), 0);
        QCOMPARE(initial->StringGrid1->ColCount(), 200);
    }

    void doubleClickStartsACaseOnItsHeadColumn()
    {
        corvendel::Machine& m = initial->Machine();
        AddBlankOrLoop(m);
        TestCase c = Case("imported", "", Outcome::Halted);
        c.Input[0] = "101";
        c.Head = 150;
        initial->Document().Cases() = {c};
        TCases* window = OpenCases();
        QVERIFY(window);
        const QRect row = window->CaseGrid->visualRect(window->Model().index(0, 0));
        QTest::mouseClick(window->CaseGrid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(window->CaseGrid->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(m.Width(), 200);
        // The input starts at the head column, not at column 0: "101" fills columns 150 to 152,
        // with the blanks before it kept. The band has to be wide enough for both the head and the
        // text.
        QCOMPARE(m.GetBand()[0].Joined(), std::string(150, ' ') + "101");
        QCOMPARE(m.HeadPos, 150);
        QCOMPARE(m.State, 0);
        QCOMPARE(initial->StringGrid1->Col(), 150);
        // The table shows the column, and an edit of it is checked.
        QCOMPARE(Cell(window->Model(), 0, 10), QStringLiteral("150"));
        // A refused edit makes setData return false and leaves the head column at 150.
        QVERIFY(!window->Model().setData(window->Model().index(0, 10), QStringLiteral("-3"), Qt::EditRole));
        QCOMPARE(initial->Document().Cases()[0].Head, 150);
    }

    void savedBesideTheMachineAndReadByOpen()
    {
        AddBlankOrLoop(initial->Machine());
        TCases* window = OpenCases();
        QVERIFY(window);
        // The second case has a byte beyond ASCII and an empty expectation for Track 1, two things
        // that could get lost on the way through the file.
        window->Model().Append({Case("blank", "", Outcome::Halted, "x"), Case("", "1\xe9", Outcome::Limit, "", 9)});
        const QString path = PathOf(QStringLiteral("m.tm"));
        // The answer is queued before the action is triggered, because Save As asks for its path
        // while trigger() is still running.
        responder->FileAnswers.push_back(path);
        frame->FileSaveAs->trigger();
        QVERIFY(!initial->Document().Modified());
        QCOMPARE(window->windowTitle(), QStringLiteral("Test cases - m.tm"));
        // The byte of the track is written as it is, not as UTF-8, and the empty expectation stays
        // apart from the "*" of the tracks that are not checked.
        QCOMPARE(Contents(path + QStringLiteral(".cases")),
                 QByteArray("name\ttrack1\ttrack2\tdata\toutcome\texpect1\texpect2\texpect-data\tmax-steps\r\n"
                            "blank\t\t\t\thalted\tx\t*\t*\t1000000\r\n"
                            "\t1\xe9\t\t\tlimit\t\t*\t*\t9\r\n"));
        const TestCases saved = initial->Document().Cases();

        TChild* opened = Open(path);
        QVERIFY(opened && opened != initial);
        QVERIFY(opened->Document().Cases() == saved);
        // The document remembers that it has a cases file. Save must therefore write the file even
        // with no case left, or the deleted cases would come back at the next Open.
        QVERIFY(opened->Document().KeepCasesFile());
        QVERIFY(responder->Boxes.empty());

        // Deleting every case is saved too: the file keeps its header only.
        TCases* second = OpenCases();
        QVERIFY(second);
        second->Model().Remove({0, 1});
        frame->SaveAction->trigger();
        QCOMPARE(Contents(path + QStringLiteral(".cases")),
                 QByteArray("name\ttrack1\ttrack2\tdata\toutcome\texpect1\texpect2\texpect-data\tmax-steps\r\n"));
    }

    void deletingCasesAsksToSaveBeforeTheDocumentCloses()
    {
        initial->Document().Cases() = {Case("one", "1", Outcome::Halted), Case("two", "11", Outcome::Halted)};
        // Starts from a saved state, so the prompt below can be due only to the deletion.
        initial->Document().Saved();
        TCases* window = OpenCases();
        QVERIFY(window);
        window->CaseGrid->selectRow(0);
        Click(window->DeleteButton);
        QCOMPARE(initial->Document().Cases().size(), std::size_t{1});
        QVERIFY(initial->Document().Modified());

        // The save prompt guards the deletion; Cancel keeps the document.
        responder->Answers.push_back(QMessageBox::Cancel);
        // Closing may destroy the child, so the check afterwards goes through a QPointer.
        const QPointer<TChild> document = initial;
        frame->FileClose->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("Do you want to save the changes you made to \"Turing Machine1\"?"));
        QVERIFY(document && document->isVisible());
    }

    void aMachineWithoutCasesWritesNoCasesFile()
    {
        AddBlankOrLoop(initial->Machine());
        const QString path = PathOf(QStringLiteral("plain.tm"));
        responder->FileAnswers.push_back(path);
        frame->FileSaveAs->trigger();
        // A machine is stored in four files, its own and one for each track. A file for the cases
        // would appear as a fifth.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files),
                 QStringList({QStringLiteral("plain.tm"), QStringLiteral("plain.tm.1"), QStringLiteral("plain.tm.2"),
                              QStringLiteral("plain.tm.data")}));
        // The Machine file has the bytes it always had.
        corvendel::Machine same;
        AddBlankOrLoop(same);
        files::SaveMachineFiles(Bytes(PathOf(QStringLiteral("same.tm"))), same);
        QCOMPARE(Contents(path), Contents(PathOf(QStringLiteral("same.tm"))));
    }

    void aCasesFileThatCannotBeReadWarnsAndTheMachineStillOpens()
    {
        corvendel::Machine m;
        AddBlankOrLoop(m);
        // The path, not ASCII, reads in the warning as the file system names it.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("ro \u00e9 \u0416")));
        const QString path = PathOf(QStringLiteral("ro \u00e9 \u0416/bad.tm"));
        files::SaveMachineFiles(Bytes(path), m);
        const QByteArray bad = "name\ttrack1\nfirst\t1\nsecond\n";
        Write(path + QStringLiteral(".cases"), bad);
        TChild* opened = Open(path);
        QVERIFY(opened && opened != initial);
        QCOMPARE(opened->windowTitle(), QStringLiteral("bad.tm"));
        QCOMPARE(opened->Machine().Rules().Count(), std::size_t{2});
        QVERIFY(opened->Document().Cases().empty());
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(responder->Boxes[0].text, QStringLiteral("The test cases were not read: %1.cases, line 3: 1 cell, "
                                                          "the header has 2. The machine opens without them.")
                                               .arg(path));
        // Saving the machine leaves the file for the user to mend.
        opened->Document().Edit(corvendel::Change::None, [] {});
        // The empty edit above changes nothing but marks the document as modified. With no case in
        // the document, this Save neither touches the file nor asks about it.
        frame->SaveAction->trigger();
        QVERIFY(!opened->Document().Modified());
        QCOMPARE(Contents(path + QStringLiteral(".cases")), bad);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});

        // Once a case is added, Save asks before it replaces the unread
        // file: No keeps the file and saves the rest, Yes replaces it.
        TCases* window = OpenCases();
        QVERIFY(window);
        Click(window->AddButton);
        // A third Rule, so that the saved machine can be told from the one on disk when the answer
        // is No.
        opened->Machine().Rules().Add("1", {"###", "###", "S", "0"});
        const QString question = QStringLiteral("The test cases file %1.cases could not be read when the machine was "
                                                "opened.\nReplace it with the 1 test cases of this document?")
                                     .arg(path);
        responder->Answers.push_back(QMessageBox::No);
        frame->SaveAction->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{2});
        QCOMPARE(responder->Boxes[1].text, question);
        QCOMPARE(responder->Boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(responder->Boxes[1].defaultButton, QMessageBox::No);
        // No counts as a finished save: the mark is cleared although the added case is in no file
        // yet.
        QVERIFY(!opened->Document().Modified());
        QCOMPARE(Contents(path + QStringLiteral(".cases")), bad);
        corvendel::Machine saved;
        files::ReadMachineFile(files::OpenMachineFiles(Bytes(path), saved), saved);
        // Read back from disk, the machine has its third Rule, so No held back the cases file
        // alone.
        QCOMPARE(saved.Rules().Count(), std::size_t{3});

        responder->Answers.push_back(QMessageBox::Yes);
        // The document is unmodified by now, yet Save asks again, because the unread file still
        // stands in the way.
        frame->SaveAction->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{3});
        QCOMPARE(files::ReadTestCasesFile(Bytes(path + QStringLiteral(".cases"))).size(), std::size_t{1});
        // The file is the document's now: the next Save asks nothing.
        frame->SaveAction->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{3});
    }

    void blankLinesOfACasesFileAreSkipped()
    {
        corvendel::Machine m;
        AddBlankOrLoop(m);
        const QString path = PathOf(QStringLiteral("blank.tm"));
        files::SaveMachineFiles(Bytes(path), m);
        // Mixes both line endings, with an empty line between the cases and another at the end.
        // "second" keeps its tab, so it has the two cells the header asks for, the last one empty.
        Write(path + QStringLiteral(".cases"), "name\ttrack1\r\nfirst\t1\r\n\r\nsecond\t\n\n");
        TChild* opened = Open(path);
        QVERIFY(opened);
        QCOMPARE(opened->Document().Cases().size(), std::size_t{2});
        QVERIFY(responder->Boxes.empty());
    }
};

// The moc output is included after the class because it needs the full definition, which stands in
// this source file and in no header.
QTEST_MAIN(CasesWindowTest)
#include "CasesWindowTest.moc"
