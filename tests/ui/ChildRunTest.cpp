// The run controls of the document window, driven by clicks and keys: step,
// step back, Reset, Run and the four ends of a run, Enter and Esc in their
// roles, nested runs, closing during a run and the save prompt.
#include "tests/ui/ChildTestSupport.h"

#include "core/Error.h"

#include "platform/Animate.h"
#include "platform/BitBtn.h"
#include "platform/MessageBox.h"
#include "platform/MaskEdit.h"
#include "platform/ReportListView.h"
#include "platform/SpeedButton.h"
#include "ui/child/RuleEditor.h"

#include <QTimer>

using namespace childtest;
using corvendel::platform::BitBtn;
using corvendel::platform::Responder;

namespace {

// The idle look of the run controls.
bool Idle(const TChild& child)
{
    return child.RunButton->text() == QStringLiteral("&Run") && child.RunButton->GetKind() == BitBtn::Kind::Yes
           && !child.Animate->Active() && !child.Running();
}

// Runs the work from inside the run loop once the run is under way.
void DuringRun(TChild& child, std::function<void()> work)
{
    QTimer::singleShot(20, &child, [&child, work] {
        QVERIFY(child.Running());
        QCOMPARE(child.RunButton->text(), QStringLiteral("&Stop"));
        QCOMPARE(child.RunButton->GetKind(), BitBtn::Kind::No);
        QVERIFY(child.Animate->Active());
        work();
    });
}

} // namespace

class ChildRunTest : public QObject {
    Q_OBJECT
private slots:
    void StepBackAndResetThroughTheButtons()
    {
        ShownChild w;
        Responder responder;
        auto& m = w.child->Machine();
        AddThreeOnes(m);
        w.child->UpdateRunControls();
        QTest::mouseClick(w.child->SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(w.child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(m.HeadPos, 2);
        QCOMPARE(m.State, 2);
        for (auto* grid : {w.child->StringGrid1, w.child->StringGrid2, w.child->DataGrid})
            QCOMPARE(grid->Col(), 2);
        QCOMPARE(m.ReadCell(corvendel::Track1, 1), "1");

        QTest::mouseClick(w.child->SpeedButton1, Qt::LeftButton);
        QCOMPARE(m.HeadPos, 1);
        QCOMPARE(m.State, 1);
        QCOMPARE(m.ReadCell(corvendel::Track1, 1), " ");
        QCOMPARE(w.child->DataGrid->Col(), 1);

        QTest::mouseClick(w.child->ResetButton, Qt::LeftButton);
        QCOMPARE(m.HeadPos, 0);
        QCOMPARE(m.State, 0);
        QVERIFY(m.History.Empty());
        QCOMPARE(w.child->StringGrid2->Col(), 0);
        QCOMPARE(m.ReadCell(corvendel::Track1, 0), "1");

        // Refused commands beep and change nothing.
        w.child->Document().Saved();
        QTest::mouseClick(w.child->SpeedButton1, Qt::LeftButton);
        QCOMPARE(responder.Beeps, 1);
        m.State = corvendel::kHalted;
        QTest::mouseClick(w.child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(responder.Beeps, 2);
        QVERIFY(!w.child->Document().Modified());
        QVERIFY(responder.Boxes.empty());
    }

    void UpdateRunControlsFollowsTheRuleTable()
    {
        ShownChild w;
        w.child->UpdateRunControls();
        QVERIFY(!w.child->RunButton->isEnabled());
        QVERIFY(!w.child->SpeedButton1->isEnabled());
        QVERIFY(!w.child->SpeedButton2->isEnabled());
        QVERIFY(w.child->ResetButton->isEnabled());
        AddThreeOnes(w.child->Machine());
        w.child->UpdateRunControls();
        QVERIFY(w.child->RunButton->isEnabled());
        QVERIFY(w.child->SpeedButton1->isEnabled());
        QVERIFY(w.child->SpeedButton2->isEnabled());
    }

    // End 1: a halt. The frame hears the start and the end once each.
    void RunToTheHalt()
    {
        ShownChild w;
        auto& m = w.child->Machine();
        AddThreeOnes(m);
        w.child->UpdateRunControls();
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QCOMPARE(m.State, corvendel::kHalted);
        QCOMPARE(m.HeadPos, 2);
        QCOMPARE(m.History.Size(), 3u);
        QCOMPARE(w.child->StringGrid1->Col(), 2);
        QVERIFY(Idle(*w.child));
        QCOMPARE(w.frame.events, (std::vector<std::string>{"started", "ended"}));

        // A run on a halted machine takes no step.
        w.child->Document().Saved();
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QVERIFY(Idle(*w.child));
        QVERIFY(!w.child->Document().Modified());
        QCOMPARE(m.History.Size(), 3u);
    }

    // End 2: a stop, by a click on the button and by Esc in a band row,
    // which then stores nothing.
    void RunStoppedByClickAndByEsc_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("click") << false;
        QTest::newRow("esc") << true;
    }
    void RunStoppedByClickAndByEsc()
    {
        QFETCH(bool, byEsc);
        ShownChild w;
        auto& m = w.child->Machine();
        AddEndless(m);
        w.child->UpdateRunControls();
        w.child->StringGrid1->setFocus();
        DuringRun(*w.child, [&w, byEsc] {
            if (byEsc)
                Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            else
                QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        });
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QVERIFY(Idle(*w.child));
        QVERIFY(m.History.Size() > 2);
        QCOMPARE(m.ReadCell(corvendel::Track1, 0), " ");
        QCOMPARE(m.ReadCell(corvendel::Track1, 1), " ");
        QCOMPARE(w.child->StringGrid1->Col(), m.HeadPos);
    }

    // End 3: no Rule matches; the warning goes to the frame, the steps
    // before it stay in the History.
    void RunEndsWhereNoRuleMatches()
    {
        ShownChild w;
        auto& m = w.child->Machine();
        AddRule(m, "0", " ##", "x##", "R", "0");
        m.WriteCell(corvendel::Track1, 2, "y");
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QVERIFY(Idle(*w.child));
        QCOMPARE(m.History.Size(), 2u);
        QCOMPARE(w.frame.warnings.size(), 1u);
        QCOMPARE(w.frame.warnings[0], corvendel::FormatWarning(corvendel::kNoMatchFormat, 0, "y  ", 2));
        QCOMPARE(w.child->StringGrid1->Col(), 2);
    }

    // Edits in the rule editor during a run take effect at the next step: a
    // Rule turned into a halt ends the run there; Clear list ends it through
    // the no-match warning.
    void RuleEditsDuringTheRunTakeEffect()
    {
        ShownChild w;
        TChild& c = *w.child;
        TRuleEditor& editor = *c.RuleEditor;
        auto& m = c.Machine();
        AddEndless(m);
        c.Document().Changed(corvendel::Change::Replaced);
        DuringRun(c, [&] {
            const QModelIndex first = editor.StateListView->model()->index(0, 1);
            QTest::mouseClick(editor.StateListView->viewport(), Qt::LeftButton, {},
                              editor.StateListView->visualRect(first).center());
            QTest::mouseClick(editor.StopSpeedButton, Qt::LeftButton);
        });
        QTimer::singleShot(5000, &c, [&m] { m.RequestStop(); }); // never hang
        QTest::mouseClick(c.RunButton, Qt::LeftButton);
        QVERIFY(Idle(c));
        QCOMPARE(m.State, corvendel::kHalted);
        QVERIFY(w.frame.warnings.empty());

        m.Rules().Clear();
        AddEndless(m);
        c.Document().Changed(corvendel::Change::Replaced);
        c.ResetButton->click();
        DuringRun(c, [&] { editor.ClearList->trigger(); });
        QTest::mouseClick(c.RunButton, Qt::LeftButton);
        QVERIFY(Idle(c));
        QCOMPARE(m.Rules().Count(), 0u);
        QCOMPARE(w.frame.warnings.size(), 1u);
    }

    // End 4: a step error reaches the general error box after the idle look
    // is back.
    void RunEndsOnAStepError()
    {
        ShownChild w;
        Responder responder;
        auto& m = w.child->Machine();
        AddThreeOnes(m);
        const corvendel::RuleId bad = m.Rules().Append({"###", "###", "R", "0"});
        m.Rules().SetState(bad, "");
        bool idleAtTheBox = false;
        responder.OnBox = [&](const corvendel::platform::BoxRecord&) { idleAtTheBox = Idle(*w.child); };
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QCOMPARE(responder.Boxes.size(), 1u);
        QCOMPARE(responder.Boxes[0].text, QStringLiteral("'' is not a valid integer value."));
        QCOMPARE(responder.Boxes[0].icon, QMessageBox::Critical);
        QVERIFY(idleAtTheBox);
        QVERIFY(Idle(*w.child));
        QCOMPARE(w.frame.events, (std::vector<std::string>{"started", "ended"}));
    }

    // Enter reaching the window clicks Run while idle; Enter in a band row
    // and on the focused ResetButton is theirs.
    void EnterInItsRoles()
    {
        ShownChild w;
        auto& m = w.child->Machine();
        AddThreeOnes(m);
        w.child->UpdateRunControls();
        Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCOMPARE(m.State, 0);
        QCOMPARE(w.child->StringGrid1->Col(), 1);

        m.HeadPos = 5;
        w.child->ResetButton->setFocus();
        Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCOMPARE(m.HeadPos, 0);
        QCOMPARE(m.State, 0);

        // A control that leaves Enter alone: the window's content itself.
        w.child->widget()->setFocusPolicy(Qt::StrongFocus);
        w.child->widget()->setFocus();
        Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCOMPARE(m.State, corvendel::kHalted);
        QVERIFY(Idle(*w.child));

        // Disabled, the default button does nothing.
        m.Rules().Clear();
        w.child->UpdateRunControls();
        m.State = 0;
        Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QVERIFY(w.frame.events.size() == 2);
    }

    // Esc in another window's band row during a run stores nothing there;
    // the run goes on until Esc in its own window.
    void EscBelongsToTheRunningWindowOnly()
    {
        ShownChild a;
        ShownChild b;
        AddEndless(a.child->Machine());
        a.child->UpdateRunControls();
        DuringRun(*a.child, [&] {
            b.Focus(b.child->StringGrid1);
            Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QCOMPARE(b.child->Machine().ReadCell(corvendel::Track1, 0), " ");
            QVERIFY(!b.child->Document().Modified());
            QVERIFY(a.child->Running());
            a.Focus(a.child->StringGrid2);
            Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        });
        QTest::mouseClick(a.child->RunButton, Qt::LeftButton);
        QVERIFY(Idle(*a.child));
        QCOMPARE(a.child->Machine().ReadCell(corvendel::Track2, 0), " ");
    }

    // During a run, an Input box typed into takes Esc to restore its text;
    // from the rule list, and from the open cell editor, which stores
    // nothing, Esc reaches the Stop button.
    void EscInTheControlsThatUseIt()
    {
        ShownChild w;
        TChild& c = *w.child;
        TRuleEditor& editor = *c.RuleEditor;
        AddEndless(c.Machine());
        DuringRun(c, [&] {
            editor.InputEdit->setFocus();
            editor.InputEdit->setCursorPosition(0);
            Press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QCOMPARE(editor.InputEdit->Text(), QStringLiteral("   "));
            QCOMPARE(c.Machine().RunFlag, 1);

            editor.StateListView->setFocus();
            Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QCOMPARE(c.Machine().RunFlag, 0);
            // Asked to go on before the run has looked at the flag.
            c.Machine().RunFlag = 1;

            c.StringGrid1->setFocus();
            Press(Qt::Key_F2);
            QVERIFY(c.StringGrid1->EditorMode());
            Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            QCOMPARE(c.Machine().ReadCell(corvendel::Track1, 0), " ");
            QCOMPARE(c.StringGrid1->Col(), 0);
            QCOMPARE(c.Machine().RunFlag, 0);
        });
        QTimer::singleShot(5000, &c, [&c] { c.Machine().RequestStop(); }); // never hang
        QTest::mouseClick(c.RunButton, Qt::LeftButton);
        QVERIFY(Idle(c));
    }

    // A run in a second window nests inside the first; a stop asked of the
    // first meanwhile takes effect when the second has ended.
    void RunsNest()
    {
        ShownChild a;
        ShownChild b;
        AddEndless(a.child->Machine());
        AddEndless(b.child->Machine());
        DuringRun(*a.child, [&] {
            DuringRun(*b.child, [&] {
                QVERIFY(a.child->Running());
                QTest::mouseClick(a.child->RunButton, Qt::LeftButton);
                QVERIFY(a.child->Running());
                QTimer::singleShot(10, b.child, [&] { QTest::mouseClick(b.child->RunButton, Qt::LeftButton); });
            });
            QTest::mouseClick(b.child->RunButton, Qt::LeftButton);
            QVERIFY(Idle(*b.child));
            QCOMPARE(b.frame.events, (std::vector<std::string>{"started", "ended"}));
        });
        QTest::mouseClick(a.child->RunButton, Qt::LeftButton);
        QVERIFY(Idle(*a.child));
        QCOMPARE(a.frame.events, (std::vector<std::string>{"started", "ended"}));
    }

    // Closing a window during its own run ends the run; the window is
    // released only after its loop has returned.
    void CloseDuringTheRun()
    {
        ShownChild w;
        Responder responder;
        responder.Answers.push_back(QMessageBox::No);
        AddEndless(w.child->Machine());
        bool closed = false;
        DuringRun(*w.child, [&] { closed = w.child->close(); });
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QVERIFY(closed);
        QCOMPARE(responder.Boxes.size(), 1u);
        QVERIFY(w.child);
        QVERIFY(!w.child->Running());
        QCOMPARE(w.frame.events, (std::vector<std::string>{"started", "ended"}));
        QTRY_VERIFY(!w.child);
    }

    // The save prompt: its box, and each answer.
    void SavePrompt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveResult");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes, saved") << int(QMessageBox::Yes) << true << true << true;
        QTest::newRow("yes, failed") << int(QMessageBox::Yes) << false << false << true;
        QTest::newRow("no") << int(QMessageBox::No) << true << true << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false << false;
    }
    void SavePrompt()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveResult);
        QFETCH(bool, mayClose);
        QFETCH(bool, saved);
        RecordingFrame frame;
        frame.saveResult = saveResult;
        TChild child(&frame);
        Responder responder;
        QVERIFY(child.FormCloseQuery());
        QVERIFY(responder.Boxes.empty());
        child.Document().Edit(corvendel::Change::None, [] {});
        responder.Answers.push_back(static_cast<QMessageBox::StandardButton>(answer));
        QCOMPARE(child.FormCloseQuery(), mayClose);
        QCOMPARE(frame.events.size() == 1, saved);
        QCOMPARE(responder.Boxes.size(), 1u);
        const auto& box = responder.Boxes[0];
        QCOMPARE(box.caption, QStringLiteral("Corvendel"));
        QCOMPARE(box.text, QStringLiteral("Do you want to save the changes you made to \"Turing Machine1\"?"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
        child.Document().Saved();
    }
};

QTEST_MAIN(ChildRunTest)
#include "ChildRunTest.moc"
