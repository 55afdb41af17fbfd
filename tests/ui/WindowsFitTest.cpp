// Windows that fit: diagram windows keep their width whatever the name of
// the document, and a diagram window opened again shows nothing of the
// document it showed before.
#include "FrameWithFolder.h"

#include "platform/ElidedLabel.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/diagrams/SpaceTimeView.h"
#include "ui/diagrams/SpaceTimeWindow.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QHelpEvent>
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
        initial->Refresh();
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
            QVERIFY(w.label->text().contains(name));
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
        initial->Refresh();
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
};

QTEST_MAIN(WindowsFitTest)
#include "WindowsFitTest.moc"
