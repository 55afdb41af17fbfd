// Windows that fit: the test cases window on a small screen, with long
// cells cut; diagram windows keep their width whatever the name of the
// document, and a diagram window opened again shows nothing of the document
// it showed before.
#include "tests/ui/FrameWithFolder.h"

#include "files/TestCases.h"
#include "platform/ElidedLabel.h"
#include "ui/cases/CaseTableModel.h"
#include "ui/cases/TCases.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/diagrams/SpaceTimeView.h"
#include "ui/diagrams/SpaceTimeWindow.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QAbstractItemDelegate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QLabel>
#include <QTest>
#include <QToolTip>

class WindowsFitTest : public QObject, FrameWithFolder {
    Q_OBJECT

    static void WaitForPicture(SpaceTimeWindow& window)
    {
        QTRY_VERIFY_WITH_TIMEOUT(window.Picture() && !window.Drawing(), 10000);
    }

private slots:
    void init() { StartFrame(); }
    void cleanup() { StopFrame(); }

    void longCaptionsDoNotWidenTheDiagramWindows()
    {
        const QString name = QString(200, QLatin1Char('n')) + QStringLiteral(".tm");
        initial->setWindowTitle(name);
        initial->Machine().Rules().Add("0", {"###", "###", "R", "0"});
        initial->Machine().StepForward();
        initial->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
        frame->Diagrams->ViewStateDiagram->trigger();
        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        StateDiagramWindow* state = frame->Diagrams->StateDiagram();
        SpaceTimeWindow* spaceTime = frame->Diagrams->SpaceTime();
        QVERIFY(state && spaceTime);
        QVERIFY(QTest::qWaitForWindowExposed(state));
        QVERIFY(QTest::qWaitForWindowExposed(spaceTime));
        WaitForPicture(*spaceTime);
        const struct {
            QWidget* window;
            QLabel* label;
        } windows[] = {{state, state->Caption}, {spaceTime, spaceTime->RangeLabel}};
        for (const auto& w : windows) {
            // The caption comes with the drawing, which may still be under way.
            QTRY_VERIFY_WITH_TIMEOUT(w.label->text().contains(name), 10000);
            QVERIFY2(w.window->width() <= 600, qPrintable(QString::number(w.window->width())));
            QVERIFY(w.window->minimumSizeHint().width() <= 600);
            auto* cut = qobject_cast<corvendel::platform::ElidedLabel*>(w.label);
            QVERIFY(cut);
            QVERIFY(cut->ShownText() != cut->text());
            QVERIFY(cut->ShownText().size() < 100);
            // The whole text is in the tool tip.
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), cut->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(cut, &help);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), w.label->text());
            QToolTip::hideText();
        }
    }

    void aReopenedSpaceTimeWindowShowsNoEarlierPicture()
    {
        initial->Machine().Rules().Add("0", {"###", "x##", "R", "0"});
        for (int i = 0; i < 30; ++i)
            initial->Machine().StepForward();
        initial->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        SpaceTimeWindow* spaceTime = frame->Diagrams->SpaceTime();
        QVERIFY(spaceTime && QTest::qWaitForWindowExposed(spaceTime));
        WaitForPicture(*spaceTime);
        QVERIFY(!spaceTime->View->Image().isNull());
        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        QVERIFY(!spaceTime->isVisible());

        frame->NewAction->trigger();
        IdlePass();
        TChild* second = frame->ActiveChild;
        QVERIFY(second && second != initial);
        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        // Before its first drawing is in, the window shows nothing of the
        // first document.
        QVERIFY(spaceTime->isVisible());
        QVERIFY(spaceTime->View->Image().isNull());
        QVERIFY(!spaceTime->RangeLabel->text().contains(initial->windowTitle()));
        WaitForPicture(*spaceTime);
        QVERIFY(spaceTime->RangeLabel->text().startsWith(second->windowTitle()));
        QCOMPARE(spaceTime->Picture()->lastTime, 0);
    }

    // On a screen 800 wide the cases window fits, its summary whole; a
    // 250-digit input is cut with its whole text in the tool tip, and after
    // Run all the results are in view beside it.
    void casesWindowFitsItsScreen()
    {
        // The offscreen screen is 800 wide.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(screen.width(), 800);
        initial->Machine().Rules().Add("0", {"###", "###", "S", "0"});
        const std::string digits(250, '7');
        for (int i = 0; i < 6; ++i) {
            corvendel::files::TestCase c;
            c.Name = "case " + std::to_string(i);
            c.Input[0] = i == 2 ? digits : std::string("1");
            initial->Document().Cases().push_back(c);
        }
        emit frame->MachineMenu->aboutToShow();
        frame->MachineTestCases->trigger();
        TCases* window = initial->findChild<TCases*>();
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        QVERIFY(window->frameGeometry().width() <= screen.width());
        QVERIFY(window->frameGeometry().height() <= screen.height());
        QTableView* grid = window->CaseGrid;
        QHeaderView* header = grid->horizontalHeader();
        // Every title shows whole before a run.
        for (int column = 0; column < header->count() - 1; ++column)
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));

        // The tool tip a pointer resting on the cell gets, or none.
        const auto toolTip = [grid](int row, int column) {
            QToolTip::hideText();
            [&] { QTRY_VERIFY(!QToolTip::isVisible()); }();
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(grid->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(toolTip(1, 1), QString());
        QCOMPARE(toolTip(2, 1), QString::fromStdString(digits));

        QTest::mouseClick(window->RunAllButton, Qt::LeftButton);
        QTRY_VERIFY(!window->Running());
        QCOMPARE(window->SummaryLabel->text(), QStringLiteral("6 passed, 0 failed"));
        QVERIFY(window->SummaryLabel->width() >= window->SummaryLabel->sizeHint().width());
        QVERIFY(window->SummaryLabel->geometry().right() < window->width());
        QVERIFY(header->sectionSize(1) <= 200);
        QCOMPARE(toolTip(2, CaseTableModel::Read1Col), QString::fromStdString(digits));
        const QRect verdict = grid->visualRect(grid->model()->index(0, CaseTableModel::ResultCol));
        QVERIFY(grid->viewport()->rect().contains(verdict));
        QToolTip::hideText();
    }
};

QTEST_MAIN(WindowsFitTest)
#include "WindowsFitTest.moc"
