// Machine > Rules as text... with OK, a line that cannot be read and
// Cancel; Copy rules and Paste rules between two documents; Machine > Go to
// step... back, forward, across a halt and with a number that is none.
#include "tests/ui/FrameTestSupport.h"

#include "files/RulesText.h"
#include "platform/BitBtn.h"
#include "platform/LineNumberedEdit.h"
#include "platform/MessageBox.h"
#include "platform/ReportListView.h"
#include "platform/StringGrid.h"
#include "ui/child/RuleEditor.h"
#include "ui/main/GoToStepDialog.h"
#include "ui/main/RulesTextDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Texts = std::vector<std::vector<std::string>>;

// Puts each Rule in one row, State first and then its Fields, in table order, so a single
// comparison checks both the contents and the sorting. State "5" with Fields {"1##", "###", "R",
// "5"} becomes {"5", "1##", "###", "R", "5"}.
Texts RuleTexts(const corvendel::Machine& m)
{
    Texts rules;
    for (std::size_t i = 0; i < m.Rules().Count(); ++i) {
        const corvendel::Rule& r = m.Rules().At(i);
        rules.push_back({r.State});
        rules.back().insert(rules.back().end(), r.Fields.begin(), r.Fields.end());
    }
    return rules;
}

// Walks right writing "x" through the States 0 .. n-2 and halts in n-1.
void AddCounter(corvendel::Machine& m, int n)
{
    // The bound stops one State short, because the last one gets the halting Rule below. With n =
    // 3 the loop adds States 0 and 1, and State 2 halts.
    for (int s = 0; s + 1 < n; ++s)
        m.Rules().Add(std::to_string(s), {"###", "x##", "R", std::to_string(s + 1)});
    m.Rules().Add(std::to_string(n - 1), {"###", "###", "S", "0"});
}

} // namespace

// Qt Test calls init and cleanup around each test slot, so every test starts the frame anew and
// must open its own documents.
class RulesAndStepsTest : public QObject, ActiveFrame {
    Q_OBJECT

    TChild* NewDocument()
    {
        QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
        IdlePass();
        return frame->ActiveChild;
    }
    // Alt+M, then the item's mnemonic; `inDialog` runs once the dialog of
    // the item is open.
    template <class Dialog> void ChooseWithKeys(Qt::Key mnemonic, std::function<void(Dialog&)> inDialog)
    {
        // The lambda below sets this by reference, so the method has to wait for it before its
        // locals go away.
        bool ran = false;
        // Queued before any key is sent: a modal dialog with its own event loop holds up the key
        // click that opened it, so the work on the dialog has to come from inside that loop.
        QTimer::singleShot(0, frame.get(), [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // A failing check returns from this lambda only. As ran is still false then, the wait
            // for it further down fails and ends the outer method too.
            QVERIFY(dialog);
            ran = true;
            inDialog(*dialog);
            // A test may leave the dialog open on purpose, as the one that enters -3 does. Closing
            // it here ends the modal state so that the method can go on.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::keyClick(frame.get(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(frame->MachineMenu->isVisible());
        QTest::keyClick(frame->MachineMenu, mnemonic);
        QTRY_VERIFY(ran);
        // The next key click goes to the frame again, so it must be the active window first;
        // activation arrives through events and has to be waited for.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        IdlePass();
    }
    void ReplaceText(TRulesTextDialog& dialog, const QString& text)
    {
        // With everything selected, the first typed character replaces the old text.
        dialog.RulesEdit->selectAll();
        QTest::keyClicks(dialog.RulesEdit, text);
    }
    void Ok(QDialogButtonBox* buttons) { QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton); }

private slots:
    void init() { StartFrame(QSize(800, 600)); }
    void cleanup() { StopFrame(); }

    void rulesAsTextReplacesTheTableSorted()
    {
        TChild* child = NewDocument();
        child->Machine().Rules().Add("5", {"1##", "###", "R", "5"});
        // The Rule went straight into the table, past the editor, so the editor has to read the
        // table again.
        child->RuleEditor->Reload();
        QString shown;
        ChooseWithKeys<TRulesTextDialog>(Qt::Key_T, [&](TRulesTextDialog& dialog) {
            shown = dialog.RulesEdit->toPlainText();
            // Enter breaks the line in the editor; it does not press OK.
            ReplaceText(dialog, QStringLiteral("; the new machine"));
            QTest::keyClick(dialog.RulesEdit, Qt::Key_Return);
            // State 1 is typed before State 0, so the order expected below can only come from
            // sorting.
            QTest::keyClicks(dialog.RulesEdit, QStringLiteral("1,###,###,S,0"));
            QTest::keyClick(dialog.RulesEdit, Qt::Key_Return);
            // This line uses blanks instead of commas; the quotes keep "a b" together as one
            // field.
            QTest::keyClicks(dialog.RulesEdit, QStringLiteral("0 \"a b\" abcd L 1"));
            QVERIFY(dialog.isVisible());
            Ok(dialog.Buttons);
            QVERIFY(!dialog.isVisible());
        });
        QCOMPARE(shown, QStringLiteral("5,1##,###,R,5\n"));
        // Three lines were typed but two Rules are expected: the line with the semicolon gives
        // none, and the old Rule of State 5 is gone.
        QCOMPARE(RuleTexts(child->Machine()), (Texts{{"0", "a b", "abcd", "L", "1"}, {"1", "###", "###", "S", "0"}}));
        QVERIFY(child->Document().Modified());
        QCOMPARE(child->RuleEditor->StateListView->model()->rowCount(), 2);
        QVERIFY(responder->Boxes.empty());
    }

    void aLineThatCannotBeReadKeepsTheDialogOpenAtIt()
    {
        TChild* child = NewDocument();
        child->Machine().Rules().Add("0", {"1##", "###", "R", "0"});
        child->RuleEditor->Reload();
        ChooseWithKeys<TRulesTextDialog>(Qt::Key_T, [&](TRulesTextDialog& dialog) {
            dialog.RulesEdit->setPlainText(QStringLiteral("0,###,###,R,1\n\n1,###,###,R\n2,###,###,S,0\n"));
            Ok(dialog.Buttons);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.RulesEdit->textCursor().blockNumber(), 2);
            QCOMPARE(dialog.focusWidget(), dialog.RulesEdit);
            // A character of no single-byte form is named with its line too.
            dialog.RulesEdit->setPlainText(QStringLiteral("0,###,###,R,1\n0,Ж##,###,R,1\n"));
            Ok(dialog.Buttons);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.RulesEdit->textCursor().blockNumber(), 1);
            // Cancel keeps the table as it was.
            QTest::keyClick(dialog.RulesEdit, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        // One box for each refused OK, in that order; Cancel adds none.
        QCOMPARE(responder->Boxes.size(), std::size_t{2});
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("line 3: 4 fields; a Rule has 5: State, Input, Output, Movement, New State."));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(responder->Boxes[1].text, QStringLiteral("line 2: a character that has no single-byte form."));
        // The first line was readable in both attempts, yet it did not reach the table: a text is
        // taken whole or not at all.
        QCOMPARE(RuleTexts(child->Machine()), (Texts{{"0", "1##", "###", "R", "0"}}));
        QVERIFY(!child->Document().Modified());
    }

    void copyAndPasteRulesBetweenDocuments()
    {
        TChild* first = NewDocument();
        AddCounter(first->Machine(), 3);
        first->RuleEditor->Reload();
        TChild* second = NewDocument();
        // State 9 is not among the copied Rules, so its presence after the paste shows that
        // pasting adds to the table instead of replacing it.
        second->Machine().Rules().Add("9", {"###", "###", "S", "9"});
        second->RuleEditor->Reload();

        // With no Rule selected, Copy rules takes them all.
        first->RuleEditor->CopyRules->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0,###,x##,R,1\n1,###,x##,R,2\n2,###,###,S,0\n"));
        second->RuleEditor->PasteRules->trigger();
        QCOMPARE(RuleTexts(second->Machine()), (Texts{{"0", "###", "x##", "R", "1"},
                                                      {"1", "###", "x##", "R", "2"},
                                                      {"2", "###", "###", "S", "0"},
                                                      {"9", "###", "###", "S", "9"}}));
        QVERIFY(second->Document().Modified());

        // A selected Rule is copied alone.
        auto* list = first->RuleEditor->StateListView;
        // Row 2 is the halting Rule of State 2, as the list follows the order of the table.
        list->setCurrentIndex(list->model()->index(2, 0));
        first->RuleEditor->CopyRules->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2,###,###,S,0\n"));

        // A clipboard text that does not read changes nothing and says why.
        QGuiApplication::clipboard()->setText(QStringLiteral("mail text\n0,1##,###,R,0\n"));
        second->RuleEditor->PasteRules->trigger();
        // The blank splits "mail text" into the 2 fields the message counts. The second line would
        // be readable alone, but the count below stays at 4.
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("line 1: 2 fields; a Rule has 5: State, Input, Output, Movement, New State."));
        QCOMPARE(second->Machine().Rules().Count(), std::size_t{4});
        // The context menu holds them beside Clear list.
        QCOMPARE(first->RuleEditor->ListPopup->actions(),
                 (QList<QAction*>{first->RuleEditor->ClearList, first->RuleEditor->CopyRules,
                                  first->RuleEditor->PasteRules}));
    }

    void goToStepBackForwardAndAcrossAHalt()
    {
        TChild* child = NewDocument();
        AddCounter(child->Machine(), 8);
        child->RuleEditor->Reload();
        // Five steps lead to State 5 with the head on 5, so the first jump, to 2, has to go back.
        for (int i = 0; i < 5; ++i)
            child->Machine().Step();
        const auto goTo = [&](const QString& text) {
            ChooseWithKeys<TGoToStepDialog>(Qt::Key_G, [&](TGoToStepDialog& dialog) {
                // The box opens with the current step selected, so typing replaces it. The size of
                // History serves as the step number.
                QCOMPARE(dialog.StepEdit->selectedText(), QString::number(qulonglong{child->Machine().History.Size()}));
                QTest::keyClicks(dialog.StepEdit, text);
                QTest::keyClick(dialog.StepEdit, Qt::Key_Return);
            });
        };
        goTo(QStringLiteral("2"));
        QCOMPARE(child->Machine().History.Size(), std::size_t{2});
        // Each step so far moved right by one from position 0, so after step 2 the head is on 2,
        // and the grid's column must agree.
        QCOMPARE(child->Machine().HeadPos, 2);
        QCOMPARE(child->StringGrid1->Col(), 2);
        goTo(QStringLiteral("0"));
        QCOMPARE(child->Machine().History.Size(), std::size_t{0});
        QCOMPARE(child->Machine().State, 0);
        // Beyond the end: the steps end at the halt, 8 steps in.
        goTo(QStringLiteral("1000"));
        // Seven steps lead from State 0 to State 7, and its halting Rule counts as the eighth.
        QCOMPARE(child->Machine().History.Size(), std::size_t{8});
        QCOMPARE(child->Machine().State, corvendel::kHalted);
        QVERIFY(responder->Boxes.empty());
        QVERIFY(child->RunButton->isEnabled());

        // A number that is none: the usual box, the dialog stays open.
        bool stayed = false;
        ChooseWithKeys<TGoToStepDialog>(Qt::Key_G, [&](TGoToStepDialog& dialog) {
            QTest::keyClicks(dialog.StepEdit, QStringLiteral("-3"));
            QTest::keyClick(dialog.StepEdit, Qt::Key_Return);
            // Read in here, because ChooseWithKeys closes a dialog that is still open as soon as
            // this lambda returns.
            stayed = dialog.isVisible();
        });
        QVERIFY(stayed);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text, QStringLiteral("'-3' is not a valid integer value."));
        QCOMPARE(child->Machine().History.Size(), std::size_t{8});
    }

    void aLongWayShowsTheProgressBoxWithCancel()
    {
        TChild* child = NewDocument();
        // The two Rules send the head right and back left for ever, so no halt can end the walk
        // before Cancel does.
        child->Machine().Rules().Add("0", {"###", "###", "R", "1"});
        child->Machine().Rules().Add("1", {"###", "###", "L", "0"});
        child->RuleEditor->Reload();
        // The box comes once the work has lasted half a second; its Cancel
        // leaves the machine where it stands.
        bool cancelled = false;
        // A std::function, so that the lambda can name itself and queue its next look 20 ms later,
        // until the box is visible.
        std::function<void()> cancelWhenShown = [&] {
            if (auto* box = frame->findChild<QProgressDialog*>(QStringLiteral("ProgressBox"));
                box && box->isVisible()) {
                QCOMPARE(box->labelText(), QStringLiteral("Going to step 1000000000000"));
                box->cancel();
                cancelled = true;
                return;
            }
            QTimer::singleShot(20, frame.get(), cancelWhenShown);
        };
        // Queued first, because GoToStep does not return before the walk is over; the polling runs
        // from the events handled meanwhile.
        QTimer::singleShot(0, frame.get(), cancelWhenShown);
        child->GoToStep(1'000'000'000'000);
        QVERIFY(cancelled);
        // The steps made before Cancel are kept, neither undone nor completed.
        QVERIFY(child->Machine().History.Size() > 0);
        QVERIFY(child->Machine().History.Size() < 1'000'000'000'000u);
        QVERIFY(!child->Running());
        QVERIFY(responder->Boxes.empty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(RulesAndStepsTest)
#include "RulesAndStepsTest.moc"
