// The keys of the windows of their own: Esc closes the test cases window
// and both diagram windows; in the cases window Enter loads the current
// case and Ctrl+C copies the selected cases; Ctrl+plus and Ctrl+minus zoom
// a diagram from any control of its window.
#include "tests/ui/FrameWithFolder.h"

#include "files/TestCases.h"
#include "platform/MessageBox.h"
#include "ui/cases/CaseTableModel.h"
#include "ui/cases/TCases.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/diagrams/SpaceTimeWindow.h"
#include "ui/diagrams/StateDiagramView.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace files = corvendel::files;

namespace {

// Fills the first and third inputs and leaves Input[1] as it is by default. Once a case is loaded,
// the same indexes are found in the band.
files::TestCase Case(const char* name, const char* track1, const char* data)
{
    files::TestCase c;
    c.Name = name;
    c.Input[0] = track1;
    c.Input[2] = data;
    return c;
}

// A key as the keyboard delivers it to the focused control.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    // Without a focused control the key has no receiver; the check then marks the test as failed
    // and returns from this helper only.
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

// Key needs a focused control, and there is none until a window of the application is active. So
// the window is first waited for on screen, then activated.
void Activate(QWidget& window)
{
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class WindowKeysTest : public QObject, FrameWithFolder {
    Q_OBJECT

    TCases* OpenCases()
    {
        // Triggering the action does not open the menu, so the signal is sent by hand for whatever
        // prepares the items; trigger does nothing on a disabled action.
        emit frame->MachineMenu->aboutToShow();
        frame->MachineTestCases->trigger();
        TCases* window = initial->findChild<TCases*>();
        if (window)
            Activate(*window);
        return window;
    }

private slots:
    void init() { StartFrame(); }
    void cleanup() { StopFrame(); }

    void casesWindowKeys()
    {
        // The three cases differ from one another, so a loaded or pasted one can be told by its
        // contents.
        initial->Document().Cases() = {Case("first", "1", ""), Case("second", "11", "d"), Case("third", "0", "")};
        TCases* window = OpenCases();
        QVERIFY(window);
        QTableView* grid = window->CaseGrid;
        grid->setFocus();
        grid->setCurrentIndex(window->Model().index(0, 0));

        // Enter loads the current case, as a double click does.
        Key(Qt::Key_Down);
        // Down moved the current row from 0 to 1, so Enter must load "second", with 11 on the
        // first track and d on the third.
        Key(Qt::Key_Return);
        const corvendel::Machine& m = initial->Machine();
        QCOMPARE(m.GetBand()[0].Joined(), std::string("11"));
        QCOMPARE(m.GetBand()[2].Joined(), std::string("d"));
        QVERIFY(window->isVisible());

        // Ctrl+C: the selected cases under the header line, which Paste reads back.
        grid->selectRow(0);
        // Adds the third row to the first and leaves the second out, so copying a whole range
        // would be noticed.
        grid->selectionModel()->select(window->Model().index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Emptied first, so the text read below can only come from this Ctrl+C.
        QApplication::clipboard()->clear();
        Key(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QStringList header;
        for (const char* column : files::kCaseColumns)
            header << QString::fromLatin1(column);
        QCOMPARE(copied.split(QLatin1Char('\n')).first(), header.join(QLatin1Char('\t')));
        QVERIFY(header.startsWith(QStringLiteral("name")));
        // One header line and two cases, each ending in a line break, make 3.
        QCOMPARE(copied.count(QLatin1Char('\n')), 3);
        QTest::mouseClick(window->PasteButton, Qt::LeftButton);
        // Pasting appends: 3 cases and 2 copies make 5, with the copies of rows 0 and 2 at indexes
        // 3 and 4.
        QCOMPARE(initial->Document().Cases().size(), std::size_t{5});
        QVERIFY(initial->Document().Cases()[3] == initial->Document().Cases()[0]);
        QVERIFY(initial->Document().Cases()[4] == initial->Document().Cases()[2]);

        // Esc in an open cell editor only closes the editor; then it closes the window.
        grid->setFocus();
        grid->setCurrentIndex(window->Model().index(1, 0));
        Key(Qt::Key_F2);
        // The focus has moved into the cell editor, so the next Esc goes there and not to the
        // grid.
        QVERIFY(QApplication::focusWidget() != grid);
        Key(Qt::Key_Escape);
        QVERIFY(window->isVisible());
        // The second Esc goes to whatever has the focus, so the grid must have it back first.
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(initial->Document().Cases()[1].Name, std::string("second"));
        Key(Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        // From a button too.
        QCOMPARE(OpenCases(), window);
        // Opening gave the same window object again, so closing it had only hidden it.
        window->RunAllButton->setFocus();
        Key(Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void diagramWindowKeys()
    {
        corvendel::Machine& m = initial->Machine();
        // The two States hand over to each other without a halt, so all 40 steps below can be
        // made.
        m.Rules().Add("0", {"###", "x##", "R", "1"});
        m.Rules().Add("1", {"###", "y##", "R", "0"});
        for (int i = 0; i < 40; ++i)
            m.StepForward();
        // The Rules and steps went straight to the machine, so the document has to announce the
        // change itself.
        initial->Document().Changed(corvendel::Change::Replaced);
        IdlePass();

        frame->Diagrams->ViewStateDiagram->trigger();
        StateDiagramWindow* state = frame->Diagrams->StateDiagram();
        QVERIFY(state);
        Activate(*state);
        // The zoom keys act from a button of the window, not only from the view.
        state->FitButton->setFocus();
        const double zoom = state->View->Zoom();
        Key(Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(state->View->Zoom() > zoom);
        // One step out undoes the step in; the second takes the zoom below where it started.
        Key(Qt::Key_Minus, Qt::ControlModifier);
        Key(Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(state->View->Zoom() < zoom);
        Key(Qt::Key_Escape);
        QVERIFY(!state->isVisible());
        // Closing by key must also clear the check mark of the menu item.
        QVERIFY(!frame->Diagrams->ViewStateDiagram->isChecked());

        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        SpaceTimeWindow* spaceTime = frame->Diagrams->SpaceTime();
        QVERIFY(spaceTime);
        Activate(*spaceTime);
        // The picture is drawn while events go on, so the test waits until there is one and no
        // drawing is under way.
        QTRY_VERIFY_WITH_TIMEOUT(spaceTime->Picture() && !spaceTime->Drawing(), 10000);
        // 40 steps span the times 0 to 40, so the whole run is in the picture.
        QCOMPARE(spaceTime->Picture()->lastTime - spaceTime->Picture()->firstTime, 40);
        spaceTime->TrackBox->setFocus();
        Key(Qt::Key_Plus, Qt::ControlModifier);
        // Zooming in shows fewer steps, so the span falls below 40; zooming out must then exceed
        // that smaller span.
        QTRY_VERIFY_WITH_TIMEOUT(!spaceTime->Drawing() && spaceTime->Picture()->lastTime
                                     - spaceTime->Picture()->firstTime < 40, 10000);
        const std::int64_t zoomedIn = spaceTime->Picture()->lastTime - spaceTime->Picture()->firstTime;
        Key(Qt::Key_Minus, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!spaceTime->Drawing() && spaceTime->Picture()->lastTime
                                     - spaceTime->Picture()->firstTime > zoomedIn, 10000);
        Key(Qt::Key_Escape);
        QVERIFY(!spaceTime->isVisible());
        QVERIFY(!frame->Diagrams->ViewSpaceTimeDiagram->isChecked());
    }
};

QTEST_MAIN(WindowKeysTest)
#include "WindowKeysTest.moc"
