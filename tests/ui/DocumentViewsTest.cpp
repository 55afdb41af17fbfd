// The views of a document follow its announcements: each change of the
// document is announced once, the frame's follower hands it once to the
// status section and the diagram windows, and each view then shows it.

#include "tests/ui/FrameWithFolder.h"

#include "core/MachineStatus.h"
#include "platform/BitBtn.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "ui/cases/TCases.h"
#include "ui/child/DocumentFollower.h"
#include "ui/child/RuleEditor.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/diagrams/SpaceTimeWindow.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

using corvendel::Change;
using corvendel::Changes;

// QSignalSpy keeps signal arguments as QVariant, so Changes has to be a metatype before
// value<Changes>() can give it back.
Q_DECLARE_METATYPE(corvendel::Changes)

namespace {

// Records what the document announces.
class Recorder final : public corvendel::DocumentObserver {
public:
    // One entry for each call, in order, so two announcements can be told from one that carries
    // both flags.
    std::vector<Changes> told;
    void DocumentChanged(corvendel::Document&, Changes changes) override { told.push_back(changes); }
};

} // namespace

// QObject stands first among the bases because moc requires it there. The init and cleanup slots
// run around each test, so no test sees another's documents.
class DocumentViewsTest : public QObject, FrameWithFolder {
    Q_OBJECT

    corvendel::Machine& M() { return initial->Machine(); }

private slots:
    void init() { StartFrame(); }
    void cleanup() { StopFrame(); }

    // The steps share one document and build on each other: stepping needs the Rule added before
    // it, and the step back needs the steps before it. Moving or removing a step changes what the
    // later ones must expect.
    void eachChangeReachesEachViewOnce()
    {
        frame->Diagrams->ViewStateDiagram->trigger();
        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        frame->MachineTestCases->trigger();
        StateDiagramWindow* states = frame->Diagrams->StateDiagram();
        SpaceTimeWindow* times = frame->Diagrams->SpaceTime();
        TCases* cases = initial->findChild<TCases*>();
        QVERIFY(states && times && cases);
        QVERIFY(QTest::qWaitForWindowExposed(times));
        Recorder recorder;
        initial->Document().Observe(recorder);
        QSignalSpy followed(frame->Shown, &DocumentFollower::Changed);

        struct Case {
            const char* name;
            std::function<void()> act;
            // One element for each announcement: {Cells | Modified} is a single announcement with
            // two flags, {Path, Modified} is two in that order.
            std::vector<Changes> expected;
        };
        // Modified is expected just where the flag turns: the typed cell sets it, Save As clears
        // it and Reset sets it again. The edits between the first two therefore expect no
        // Modified.
        const Case steps[] = {
            {"a typed cell",
             [&] {
                 initial->StringGrid1->setFocus();
                 QTest::keyClicks(initial->StringGrid1, QStringLiteral("1"));
             },
             {Change::Cells | Change::Modified}},
            {"Clear band",
             [&] {
                 initial->LastBandRow = initial->StringGrid2;
                 initial->ClearBand->trigger();
             },
             {Change::Cells}},
            {"a new Rule", [&] { QTest::mouseClick(initial->RuleEditor->NewButton, Qt::LeftButton); }, {Change::Rules}},
            {"a step",
             [&] {
                 IdlePass(); // enables the step buttons
                 QTest::mouseClick(initial->SpeedButton2, Qt::LeftButton);
             },
             {Change::Place}},
            {"a second step", [&] { QTest::mouseClick(initial->SpeedButton2, Qt::LeftButton); }, {Change::Place}},
            {"a step back", [&] { QTest::mouseClick(initial->SpeedButton1, Qt::LeftButton); }, {Change::Place}},
            {"a case added", [&] { QTest::mouseClick(cases->AddButton, Qt::LeftButton); }, {Change::Cases}},
            {"Save As",
             [&] {
                 // The answer is queued before the action is triggered, since the file name is
                 // asked for while the trigger runs.
                 responder->FileAnswers.push_back(PathOf(QStringLiteral("m.tm")));
                 frame->FileSaveAs->trigger();
             },
             {Change::Path, Change::Modified}},
            // The machine says it will change before it does: Modified first.
            {"Reset", [&] { QTest::mouseClick(initial->ResetButton, Qt::LeftButton); },
             {Change::Modified, Change::Place}},
        };
        for (const Case& step : steps) {
            recorder.told.clear();
            followed.clear();
            step.act();
            // Comparing whole vectors checks the number, the order and the flags of the
            // announcements together.
            QVERIFY2(recorder.told == step.expected, step.name);
            // QCOMPARE leaves the test on a mismatch, so the loop below can't index past the
            // recorded signals.
            QCOMPARE(followed.size(), static_cast<qsizetype>(step.expected.size()));
            for (std::size_t i = 0; i < step.expected.size(); ++i)
                QVERIFY2(followed[static_cast<qsizetype>(i)][0].value<Changes>() == step.expected[i], step.name);
            // Each view shows the document as it now stands, the state
            // diagram once its worker has laid the graph out.
            QCOMPARE(frame->MachineStatus->text(), QString::fromLatin1(corvendel::MachineStatusLine(M())));
            // The graph comes from a worker, so this wait must precede the reads of Graph() and
            // Highlight().
            QTRY_VERIFY_WITH_TIMEOUT(!states->LayingOut(), 10000);
            QCOMPARE(initial->RuleEditor->MarkedRule(), M().FiredRule());
            // The steps add a single Rule, so the graph goes from no node to one at "a new Rule"
            // and stays there.
            QCOMPARE(states->Graph().nodes.size(), M().Rules().Empty() ? 0u : 1u);
            QCOMPARE(states->Highlight().edge.has_value(), !M().History.Empty());
        }
        // Picture() is tested before it is dereferenced, as there may be none until drawing has
        // finished. The last step was Reset, hence a last time of 0.
        QTRY_VERIFY_WITH_TIMEOUT(times->Picture() && !times->Drawing(), 10000);
        QCOMPARE(times->Picture()->lastTime, 0);
        initial->Document().Forget(recorder);
    }

    void duringARunTheViewsAreToldAtTheFramesPaceAndAtItsEnd()
    {
        // The Rule leads from state 0 back to state 0, which keeps the run going until
        // RequestStop.
        M().Rules().Add("0", {"###", "###", "R", "0"});
        // The Rule went straight into the machine, so the document is told by hand.
        initial->Document().Changed(Change::Replaced);
        IdlePass();
        QSignalSpy followed(frame->Shown, &DocumentFollower::Changed);
        // Stays -1 if the timer never fires, which the check against 0 would then catch.
        qsizetype during = -1;
        bool running = false;
        // The timer is set before the click because the click returns only once the run is over;
        // the lambda fires from within the run.
        QTimer::singleShot(0, initial, [&] {
            running = initial->Running();
            followed.clear();
            // Told while the machine runs, the views wait for the frame.
            initial->Document().Changed(Change::Rules);
            during = followed.size();
            // Without this the click below would not return.
            M().RequestStop();
        });
        QTest::mouseClick(initial->RunButton, Qt::LeftButton);
        QVERIFY(running);
        QCOMPARE(during, 0);
        // The end of the run is shown at once, with what came before it.
        QVERIFY(!followed.isEmpty());
        // The emptiness check above must come first, as back() needs an element.
        const Changes last = followed.back()[0].value<Changes>();
        QVERIFY(last.Has(Change::Running));
        // The flags are gathered over all signals, since Rules may arrive in the closing one or in
        // one before it.
        Changes all;
        for (const QList<QVariant>& signal : followed)
            all |= signal[0].value<Changes>();
        QVERIFY(all.Has(Change::Rules));
        QCOMPARE(frame->MachineStatus->text(), QString::fromLatin1(corvendel::MachineStatusLine(M())));
    }

    void switchingDocumentsTellsTheViewsWhichToFollow()
    {
        frame->Diagrams->ViewStateDiagram->trigger();
        StateDiagramWindow* states = frame->Diagrams->StateDiagram();
        QVERIFY(states);
        // Made after the diagram is open, so it counts just the two switches below: to the new
        // document and back.
        QSignalSpy switched(frame->Shown, &DocumentFollower::Switched);
        frame->NewAction->trigger();
        TChild* second = frame->ActiveChild;
        QVERIFY(second && second != initial);
        QCOMPARE(frame->Shown->Followed(), second);
        // The caption is polled because it may follow later, whereas Followed() must be right at
        // once.
        QTRY_COMPARE(states->Caption->text(), QStringLiteral("Turing Machine2: no Rules"));
        frame->MdiArea->setActiveSubWindow(initial);
        QCOMPARE(frame->Shown->Followed(), initial);
        QTRY_COMPARE(states->Caption->text(), QStringLiteral("Turing Machine1: no Rules"));
        QCOMPARE(switched.size(), 2);

        // A change of the document behind reaches no view.
        QSignalSpy changed(frame->Shown, &DocumentFollower::Changed);
        // Outside a run the signal comes within the call, as the first test relies on, so a count
        // of 0 straight afterwards is conclusive.
        second->Document().Changed(Change::Replaced);
        QCOMPARE(changed.size(), 0);
    }
};

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(DocumentViewsTest)
#include "DocumentViewsTest.moc"
