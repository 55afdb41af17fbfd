// The control with the keyboard focus can always be seen: the menu bar's
// title after Alt or after Esc closed its menu, the rule list without a
// current row, the state diagram's view, and the Run button when it is
// both the default button and focused.
#include "tests/ui/FrameTestSupport.h"

#include "platform/BitBtn.h"
#include "platform/ReportListView.h"
#include "platform/StringGrid.h"
#include "ui/child/RuleEditor.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/diagrams/StateDiagramView.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace {

// The pixels of the colour inside the rectangle of the widget's picture.
int CountColour(QWidget& widget, const QRect& rect, const QColor& colour)
{
    const QImage picture = widget.grab().toImage();
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += picture.pixelColor(x, y) == colour;
    return count;
}

// The pixels of the colour on the outermost line of the widget, all round.
int OnEdge(QWidget& widget, const QColor& colour)
{
    const QRect all = widget.rect();
    return CountColour(widget, QRect(all.left(), all.top(), all.width(), 1), colour)
        + CountColour(widget, QRect(all.left(), all.bottom(), all.width(), 1), colour)
        + CountColour(widget, QRect(all.left(), all.top(), 1, all.height()), colour)
        + CountColour(widget, QRect(all.right(), all.top(), 1, all.height()), colour);
}

} // namespace

class FocusVisibleTest : public QObject, ActiveFrame {
    Q_OBJECT

    int HighlightOnTitle(QMenu* menu)
    {
        const QRect title = frame->MainMenu->actionGeometry(menu->menuAction()).adjusted(2, 2, -2, -2);
        return CountColour(*frame->MainMenu, title, frame->MainMenu->palette().color(QPalette::Highlight));
    }

private slots:
    void init() { StartFrame({800, 600}); }
    void cleanup() { StopFrame(); }

    // Alt+letter, then Esc: the menu closes, the bar keeps the focus and
    // its title shows it; a second Esc gives the focus back.
    void menuBarTitleShowsTheFocus()
    {
        TChild* child = NewDocument();
        QTRY_VERIFY(child->StringGrid1->hasFocus());
        QCOMPARE(HighlightOnTitle(frame->EditMenu), 0);
        KeyToFocused(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(frame->EditMenu->isVisible());
        QTest::keyClick(frame->EditMenu, Qt::Key_Escape);
        QTRY_VERIFY(!frame->EditMenu->isVisible());
        BackToFrame();
        QTRY_VERIFY(frame->MainMenu->hasFocus());
        QVERIFY(HighlightOnTitle(frame->EditMenu) > 0);
        QTest::keyClick(frame->MainMenu, Qt::Key_Escape);
        QTRY_VERIFY(child->StringGrid1->hasFocus());
        QCOMPARE(HighlightOnTitle(frame->EditMenu), 0);

        // Alt alone: the first title.
        QTest::keyClick(child->StringGrid1, Qt::Key_Alt, Qt::AltModifier);
        QTRY_VERIFY(frame->MainMenu->hasFocus());
        QVERIFY(HighlightOnTitle(frame->FileMenu) > 0);
        QTest::keyClick(frame->MainMenu, Qt::Key_Escape);
        QTRY_VERIFY(child->StringGrid1->hasFocus());
    }

    // Tabbing into a rule list that has Rules but no current row, and one
    // without Rules: the list's frame shows the focus.
    void ruleListWithoutACurrentRowShowsTheFocus()
    {
        TChild* child = NewDocument();
        TRuleEditor& editor = *child->RuleEditor;
        QWidget* rows = editor.StateListView->viewport();
        const QColor ink = editor.StateListView->palette().color(QPalette::Text);
        for (int rules = 0; rules < 2; ++rules) {
            child->DataGrid->setFocus();
            QTRY_VERIFY(child->DataGrid->hasFocus());
            QCOMPARE(OnEdge(*rows, ink), 0);
            KeyToFocused(Qt::Key_Tab);
            QTRY_VERIFY(editor.StateListView->hasFocus());
            QVERIFY(!editor.StateListView->currentIndex().isValid());
            QVERIFY(OnEdge(*rows, ink) > 0);
            child->Machine().Rules().Add("0", {"###", "###", "N", "0"});
            child->Machine().Rules().Add("1", {"###", "###", "N", "0"});
            child->Document().Changed(corvendel::Change::Replaced);
        }
        // Down makes the first row current: the row shows the focus now.
        KeyToFocused(Qt::Key_Down);
        QVERIFY(editor.StateListView->currentIndex().isValid());
        QCOMPARE(OnEdge(*rows, ink), 0);
    }

    void stateDiagramViewShowsTheFocus()
    {
        TChild* child = NewDocument();
        child->Machine().Rules().Add("0", {"###", "###", "R", "1"});
        child->Document().Changed(corvendel::Change::Replaced);
        frame->Diagrams->ViewStateDiagram->trigger();
        StateDiagramWindow* window = frame->Diagrams->StateDiagram();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* view = window->View->viewport();
        const QColor ink = window->View->palette().color(QPalette::Text);
        window->FitButton->setFocus();
        QTRY_VERIFY(window->FitButton->hasFocus());
        QCOMPARE(OnEdge(*view, ink), 0);
        window->View->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window->View->hasFocus());
        QVERIFY(OnEdge(*view, ink) > 0);
    }

    // The Run button is the default button; focused, it looks different.
    void focusedRunButtonDiffersFromTheDefaultLook()
    {
        TChild* child = NewDocument();
        child->Machine().Rules().Add("0", {"###", "###", "S", "0"});
        child->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
        QVERIFY(child->RunButton->isEnabled());
        child->ResetButton->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(child->ResetButton->hasFocus());
        const QImage idle = child->RunButton->grab().toImage();
        KeyToFocused(Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(child->RunButton->hasFocus());
        const QImage focused = child->RunButton->grab().toImage();
        QVERIFY(idle != focused);
        const QColor ink = child->RunButton->palette().color(QPalette::ButtonText);
        const QRect frameLine(4, 4, child->RunButton->width() - 8, 1);
        QVERIFY(CountColour(*child->RunButton, frameLine, ink) > frameLine.width() / 4);
    }
};

QTEST_MAIN(FocusVisibleTest)
#include "FocusVisibleTest.moc"
