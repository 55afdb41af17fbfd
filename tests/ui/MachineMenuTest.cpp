// The Machine menu and what it shows, driven by keys and clicks in the
// frame: run speeds per document, slow runs that show every step and stop
// at once, stop states, the machine's state in the status bar, the Rule
// that fired marked in the rule list, and nested runs at different speeds.
#include "tests/ui/FrameTestSupport.h"

#include "core/Machine.h"
#include "core/MachineStatus.h"
#include "document/Document.h"
#include "files/MachineFiles.h"
#include "platform/BitBtn.h"
#include "platform/MessageBox.h"
#include "platform/ReportListModel.h"
#include "platform/ReportListView.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "ui/child/RuleEditor.h"
#include "ui/main/StopStatesDialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <string>

using corvendel::platform::StringGrid;

namespace {

// Walks right writing "x" through the States 0 .. n-2 and halts in State
// n-1: n steps, the head ending on column n-1.
void AddCounter(corvendel::Machine& m, int n)
{
    for (int s = 0; s + 1 < n; ++s)
        m.Rules().Add(std::to_string(s), {"###", "x##", "R", std::to_string(s + 1)});
    m.Rules().Add(std::to_string(n - 1), {"###", "###", "S", "0"});
}

// Steps right and left for ever.
void AddEndless(corvendel::Machine& m)
{
    m.Rules().Add("0", {"###", "###", "R", "1"});
    m.Rules().Add("1", {"###", "###", "L", "0"});
}

// Walks right over the 1s of Track 1 turning them into x, then bounces
// between the blank after them and the last x: from five 1s on, the loop
// begins at step 6 with period 2.
void AddWalkThenBounce(corvendel::Machine& m)
{
    m.Rules().Add("0", {"1##", "x##", "R", "0"});
    m.Rules().Add("0", {" ##", "###", "L", "1"});
    m.Rules().Add("1", {"x##", "###", "R", "2"});
    m.Rules().Add("2", {" ##", "###", "L", "1"});
    for (std::int32_t c = 0; c < 5; ++c)
        m.WriteCell(0, c, "1");
}

// Records each column that a band row shows as its cursor when it paints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(StringGrid& grid) : grid_(grid) { grid.viewport()->installEventFilter(this); }
    std::set<std::int32_t> shown;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const std::int32_t col = grid_.Col();
        if (event->type() == QEvent::Paint && col >= grid_.LeftCol()
            && col < grid_.LeftCol() + grid_.VisibleColCount())
            shown.insert(col);
        return false;
    }

private:
    StringGrid& grid_;
};

// A key as the keyboard delivers it, to the widget with the focus.
void PressKey(int key)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

} // namespace

// Calls back with the History's size each time a document's steps are
// announced: once per step of a paced run.
class StepWatch : public corvendel::DocumentObserver {
public:
    StepWatch(corvendel::Document& document, std::function<void(std::size_t)> steps)
        : document_(document), steps_(std::move(steps))
    {
        document_.Observe(*this);
    }
    ~StepWatch() { document_.Forget(*this); }
    void DocumentChanged(corvendel::Document& document, corvendel::Changes changes) override
    {
        if (changes.Has(corvendel::Change::Place))
            steps_(document.Machine().History.Size());
    }

private:
    corvendel::Document& document_;
    std::function<void(std::size_t)> steps_;
};

class MachineMenuTest : public QObject, ActiveFrame {
    Q_OBJECT

    QString Section() const { return frame->MachineStatus->text(); }
    corvendel::platform::ReportListModel& ListOf(TChild* child)
    {
        return *static_cast<corvendel::platform::ReportListModel*>(child->RuleEditor->StateListView->model());
    }
    // The rows of the rule list that show the mark.
    QList<int> MarkedRows(TChild* child)
    {
        QList<int> rows;
        auto& model = ListOf(child);
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 0).data(corvendel::platform::ReportListModel::kMarkedRole).toBool())
                rows.append(row);
        return rows;
    }
    TChild* NewDocument()
    {
        QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
        IdlePass();
        return frame->ActiveChild;
    }
    // Opens the Machine menu with Alt+M and chooses the item with the arrow
    // keys and Enter.
    void Choose(QAction* item)
    {
        QTest::keyClick(frame.get(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(frame->MachineMenu->isVisible());
        for (int i = 0; i < 20 && frame->MachineMenu->activeAction() != item; ++i)
            QTest::keyClick(frame->MachineMenu, Qt::Key_Down);
        QCOMPARE(frame->MachineMenu->activeAction(), item);
        QTest::keyClick(frame->MachineMenu, Qt::Key_Return);
        QTRY_VERIFY(!frame->MachineMenu->isVisible());
        // The offscreen platform leaves the closed menu the active window.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    }
    // Chooses "Stop at states...", types the texts into the dialog one after
    // the other and clicks OK after each.
    void EnterStopStates(const QStringList& texts)
    {
        QTimer::singleShot(0, frame.get(), [texts] {
            auto* dialog = qobject_cast<TStopStatesDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            for (const QString& text : texts) {
                dialog->StatesEdit->selectAll();
                QTest::keyClicks(dialog->StatesEdit, text);
                QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
        });
        Choose(frame->StopStatesAction);
    }

private slots:
    void init() { StartFrame({900, 476}); }
    void cleanup() { StopFrame(); }

    void speedsBelongToEachDocument()
    {
        IdlePass();
        for (QAction* item : frame->MachineMenu->actions())
            QVERIFY(item->isSeparator() || (!item->isEnabled() && !item->isChecked()));

        TChild* first = NewDocument();
        QVERIFY(frame->FullSpeedAction->isEnabled() && frame->StopStatesAction->isEnabled());
        QVERIFY(frame->FullSpeedAction->isChecked());
        QCOMPARE(first->Machine().Pace.StepsPerSecond, 0);

        // Each item shows its hint while highlighted; the check follows the choice.
        QTest::keyClick(frame.get(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(frame->MachineMenu->isVisible());
        // The step items are disabled without Rules: Reset comes first.
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral(" Empty the History and put the head on column 0 in state 0"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Down);
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral(" Run without a pause between steps"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Down);
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral(" Run at 1000 steps per second, showing each step"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QCOMPARE(frame->StatusPanel->text(),
                 QStringLiteral(" Run the machine on a table of inputs and check each result"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QCOMPARE(frame->StatusPanel->text(),
                 QStringLiteral(" Step back or forward until the History holds a given number of steps"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral(" Edit the whole Rule table as text, one Rule a line"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QCOMPARE(frame->StatusPanel->text(),
                 QStringLiteral(" Stop a run at the step that proves the machine never halts"));
        QTest::keyClick(frame->MachineMenu, Qt::Key_Up);
        QCOMPARE(frame->StatusPanel->text(),
                 QStringLiteral(" Stop a run when a step enters one of the given states"));
        frame->MachineMenu->close();
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral("Ready"));
        const struct {
            QAction* item;
            int speed;
        } speeds[] = {{frame->Speed1000Action, 1000}, {frame->Speed100Action, 100}, {frame->Speed10Action, 10},
                      {frame->Speed1Action, 1}, {frame->FullSpeedAction, 0}, {frame->Speed10Action, 10}};
        for (const auto& s : speeds) {
            Choose(s.item);
            QCOMPARE(first->Machine().Pace.StepsPerSecond, s.speed);
            for (QAction* item : {frame->FullSpeedAction, frame->Speed1000Action, frame->Speed100Action,
                                  frame->Speed10Action, frame->Speed1Action})
                QCOMPARE(item->isChecked(), item == s.item);
        }
        // Choosing the checked item keeps it.
        Choose(frame->Speed10Action);
        QVERIFY(frame->Speed10Action->isChecked());

        TChild* second = NewDocument();
        QVERIFY(frame->FullSpeedAction->isChecked());
        Choose(frame->Speed1Action);
        QCOMPARE(second->Machine().Pace.StepsPerSecond, 1);
        QCOMPARE(first->Machine().Pace.StepsPerSecond, 10);
        frame->MdiArea->setActiveSubWindow(first);
        emit frame->MachineMenu->aboutToShow();
        QVERIFY(frame->Speed10Action->isChecked() && !frame->Speed1Action->isChecked());

        // Nothing of it reaches the files.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("paced.tm"));
        first->Machine().Pace.Stops = corvendel::ParseStopStates("3, 7");
        AddCounter(first->Machine(), 3);
        corvendel::files::SaveMachineFiles(Bytes(path), first->Machine());
        corvendel::Machine plain;
        AddCounter(plain, 3);
        const QString plainPath = dir.filePath(QStringLiteral("plain.tm"));
        corvendel::files::SaveMachineFiles(Bytes(plainPath), plain);
        QFile a(path), b(plainPath);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    void aSlowRunShowsEveryHeadColumn()
    {
        TChild* child = NewDocument();
        AddCounter(child->Machine(), 20);
        IdlePass();
        Choose(frame->Speed10Action);
        PaintWatch watch(*child->StringGrid1);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        const qint64 took = clock.elapsed();
        QCOMPARE(child->Machine().State, corvendel::kHalted);
        QCOMPARE(child->Machine().History.Size(), std::size_t{20});
        QVERIFY2(took >= 1900, qPrintable(QString::number(took)));
        for (std::int32_t column = 0; column < 20; ++column)
            QVERIFY2(watch.shown.count(column), qPrintable(QString::number(column)));
        QCOMPARE(child->RunButton->text(), QStringLiteral("&Run"));
        QVERIFY(frame->SaveAction->isEnabled());
    }

    void escStopsASlowRunAtOnce()
    {
        TChild* child = NewDocument();
        AddEndless(child->Machine());
        IdlePass();
        Choose(frame->Speed1Action);
        child->StringGrid1->setFocus();
        QTRY_VERIFY(child->StringGrid1->hasFocus());
        // Should Esc not reach the run, the run still ends.
        QTimer::singleShot(3000, child, [child] { child->Machine().RequestStop(); });
        bool pressed = false;
        QTimer::singleShot(150, child, [&] {
            QVERIFY(child->Running());
            pressed = true;
            PressKey(Qt::Key_Escape);
        });
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QVERIFY(pressed);
        // The pause of a second after the first step ended with the Esc: the
        // second step, due a second after the first, never came.
        QCOMPARE(child->Machine().History.Size(), std::size_t{1});
        QVERIFY(!child->Running());
        QCOMPARE(child->RunButton->text(), QStringLiteral("&Run"));
        QCOMPARE(child->Machine().ReadCell(corvendel::Track1, 0), " "); // Esc stored nothing
    }

    void aSpeedChosenDuringARunTakesEffectAtTheNextStep()
    {
        TChild* child = NewDocument();
        AddCounter(child->Machine(), 200);
        IdlePass();
        Choose(frame->Speed1Action);
        // During the first pause of a second, the menu switches to full
        // speed: the other 199 steps follow at once.
        QTimer::singleShot(100, child, [&] {
            QCOMPARE(child->Machine().History.Size(), std::size_t{1});
            Choose(frame->FullSpeedAction);
        });
        // Should the pause not end, the run stops before its halt.
        QTimer::singleShot(3000, child, [child] { child->Machine().RequestStop(); });
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QCOMPARE(child->Machine().State, corvendel::kHalted);
        QCOMPARE(child->Machine().History.Size(), std::size_t{200});
    }

    void aStopStateEndsAFullSpeedRunOnTheRightStep()
    {
        TChild* child = NewDocument();
        AddCounter(child->Machine(), 300);
        IdlePass();
        // A piece that is no number is refused with its message, and the
        // dialog stays open for the next try.
        EnterStopStates({QStringLiteral("45, 4x"), QStringLiteral("45, 40")});
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text, QStringLiteral("'4x' is not a valid integer value."));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(child->Machine().Pace.Stops.List(), (std::vector<std::int32_t>{40, 45}));

        // The dialog shows them again; Cancel keeps them.
        QTimer::singleShot(0, frame.get(), [] {
            auto* dialog = qobject_cast<TStopStatesDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->StatesEdit->text(), QStringLiteral("40, 45"));
            QTest::keyClicks(dialog->StatesEdit, QStringLiteral("1"));
            QTest::keyClick(dialog->StatesEdit, Qt::Key_Escape);
        });
        Choose(frame->StopStatesAction);
        QCOMPARE(child->Machine().Pace.Stops.List(), (std::vector<std::int32_t>{40, 45}));

        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QCOMPARE(child->Machine().State, 40);
        QCOMPARE(child->Machine().History.Size(), std::size_t{40});
        QCOMPARE(child->StringGrid1->Col(), 40);
        QCOMPARE(child->RunButton->text(), QStringLiteral("&Run"));
        QCOMPARE(frame->StatusPanel->text(), child->windowTitle() + QStringLiteral(" stopped at state 40"));
        QCOMPARE(Section(), QStringLiteral("State 40   Head 40   Steps 40   Memory 140.0 KB"));

        // The next run goes on to the next one, and then to the halt; the
        // hints take the left part back.
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QCOMPARE(child->Machine().State, 45);
        Choose(frame->FullSpeedAction);
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral("Ready"));
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QCOMPARE(child->Machine().State, corvendel::kHalted);
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral("Ready"));
    }

    void theStatusSectionFollowsTheShownMachine()
    {
        QCOMPARE(Section(), QString());
        TChild* child = NewDocument();
        QCOMPARE(Section(), QStringLiteral("State 0   Head 0   Steps 0   Memory 0 B"));
        AddCounter(child->Machine(), 3);
        IdlePass();
        QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 2   Head 2   Steps 2   Memory 140.0 KB"));
        QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("Halted   Head 2   Steps 3   Memory 140.0 KB"));
        QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 2   Head 2   Steps 2   Memory 140.0 KB"));
        // Reset keeps the History's memory and the blank cells of the Band
        // no more: the two cells written stay.
        QTest::mouseClick(child->ResetButton, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 0   Head 0   Steps 0   Memory 2 B"));

        // Open shows the machine read; switching documents shows each.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("walked.tm"));
        {
            corvendel::Machine saved;
            AddCounter(saved, 2000);
            saved.Run();
            saved.StepBack();
            corvendel::files::SaveMachineFiles(Bytes(path), saved);
        }
        responder->FileAnswers.push_back(path);
        QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
        TChild* opened = frame->ActiveChild;
        QVERIFY(opened != child);
        QCOMPARE(Section(), QStringLiteral("State 1999   Head 1,999   Steps 1,999   Memory 267.9 KB"));
        frame->MdiArea->setActiveSubWindow(child);
        QCOMPARE(Section(), QStringLiteral("State 0   Head 0   Steps 0   Memory 2 B"));
        frame->MdiArea->setActiveSubWindow(opened);
        QCOMPARE(Section(), QStringLiteral("State 1999   Head 1,999   Steps 1,999   Memory 267.9 KB"));

        // During a run the section is kept up to date as the steps go on.
        TChild* endless = NewDocument();
        AddEndless(endless->Machine());
        IdlePass();
        QStringList seen;
        for (int at : {100, 200, 300})
            QTimer::singleShot(at, endless, [&] { seen.append(Section()); });
        QTimer::singleShot(350, endless, [&] { endless->RunButton->click(); });
        QTest::mouseClick(endless->RunButton, Qt::LeftButton);
        QCOMPARE(seen.size(), 3);
        QVERIFY(seen[0] != seen[1] && seen[1] != seen[2]);
        QVERIFY(seen[2].startsWith(QStringLiteral("State ")));
        QCOMPARE(Section(), QString::fromLatin1(corvendel::MachineStatusLine(endless->Machine())));

        // With no document, the section is empty.
        for (TChild* document : OpenDocuments(*frame))
            document->Document().Saved();
        for (TChild* document : OpenDocuments(*frame))
            document->close();
        QTRY_COMPARE(Section(), QString());
    }

    void stopOnLoopsBelongsToEachDocument()
    {
        TChild* first = NewDocument();
        AddEndless(first->Machine());
        IdlePass();
        QVERIFY(!frame->StopOnLoopsAction->isChecked());
        Choose(frame->StopOnLoopsAction);
        QVERIFY(first->Machine().StopOnLoops);
        QVERIFY(frame->StopOnLoopsAction->isChecked());
        TChild* second = NewDocument();
        QVERIFY(!second->Machine().StopOnLoops);
        QVERIFY(!frame->StopOnLoopsAction->isChecked());
        frame->MdiArea->setActiveSubWindow(first);
        IdlePass();
        QVERIFY(frame->StopOnLoopsAction->isChecked());

        // The run stops at the step that proves the loop.
        QTest::mouseClick(first->RunButton, Qt::LeftButton);
        QCOMPARE(first->Machine().History.Size(), std::size_t{4});
        QCOMPARE(first->RunButton->text(), QStringLiteral("&Run"));
        QCOMPARE(frame->StatusPanel->text(), first->windowTitle() + QStringLiteral(" loops from step 0"));
        QCOMPARE(Section(), QStringLiteral("State 0   Head 0   Steps 4   Memory 140.0 KB   Loops from step 0 (period 2)"));
        // Run again: the loop is known, the run goes on until stopped.
        QTimer::singleShot(100, first, [&] { first->RunButton->click(); });
        QTest::mouseClick(first->RunButton, Qt::LeftButton);
        QVERIFY(first->Machine().History.Size() > 4);
        QVERIFY(Section().endsWith(QStringLiteral("   Loops from step 0 (period 2)")));

        // Unchecked again, a run of the other document is not stopped.
        Choose(frame->StopOnLoopsAction);
        QVERIFY(!first->Machine().StopOnLoops);
    }

    void aLoopShowsWhileTheMachineStaysInIt()
    {
        TChild* child = NewDocument();
        AddWalkThenBounce(child->Machine());
        IdlePass();
        for (int i = 0; i < 9; ++i)
            QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 2   Head 5   Steps 9   Memory 140.0 KB"));
        QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 1   Head 4   Steps 10   Memory 140.0 KB   Loops from step 6 (period 2)"));
        // Stepping back inside the loop keeps it; before its first step, not.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
        QVERIFY(Section().endsWith(QStringLiteral("Steps 6   Memory 140.0 KB   Loops from step 6 (period 2)")));
        QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 0   Head 5   Steps 5   Memory 140.0 KB"));
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(Section(), QStringLiteral("State 2   Head 5   Steps 9   Memory 140.0 KB   Loops from step 6 (period 2)"));

        // Typing on the band ends it.
        child->StringGrid2->setFocus();
        QTRY_VERIFY(child->StringGrid2->hasFocus());
        QCOMPARE(child->StringGrid2->Col(), 5);
        QTest::keyClick(child->StringGrid2, 'a');
        IdlePass();
        QCOMPARE(child->Machine().ReadCell(1, 5), std::string_view("a"));
        QCOMPARE(Section(), QStringLiteral("State 2   Head 5   Steps 9   Memory 140.0 KB"));

        // Found again from there on; then an edit of the Rules ends it.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QVERIFY(Section().endsWith(QStringLiteral("Steps 13   Memory 140.0 KB   Loops from step 9 (period 2)")));
        child->Document().Edit(corvendel::Change::Rules,
                               [&] { child->Machine().Rules().Add("9", {"###", "###", "N", "9"}); });
        IdlePass();
        QCOMPARE(Section(), QStringLiteral("State 2   Head 5   Steps 13   Memory 140.0 KB"));
    }

    void theStatusBarSharesTheFramesWidth()
    {
        frame->resize(570, 476);
        // Without a document the hint panel has its 400 pixels.
        QTRY_COMPARE(frame->StatusPanel->width(), 400);
        NewDocument();
        // In the frame's first size the section shows whole beside "Ready"...
        QTRY_VERIFY(frame->MachineStatus->width() >= frame->MachineStatus->sizeHint().width());
        QVERIFY(frame->StatusPanel->width() < 400);
        // ...and a long hint shows whole beside the section.
        frame->FileMenu->popup(frame->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(frame->FileMenu));
        frame->FileMenu->setActiveAction(frame->FileExit);
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral(" Quit the application; prompts to save the active documents"));
        QTRY_VERIFY(frame->StatusPanel->width() >= frame->StatusPanel->sizeHint().width());
        frame->FileMenu->close();
    }

    void theRuleThatFiredIsMarked()
    {
        TChild* child = NewDocument();
        auto& m = child->Machine();
        AddCounter(m, 10); // more Rules than the list shows at once
        child->Document().Changed(corvendel::Change::Replaced); // the list shows the Rules added from outside
        IdlePass();
        QVERIFY(MarkedRows(child).isEmpty());
        // The user's selection in the list, and the Rule in the editor.
        QAbstractItemView* list = child->RuleEditor->StateListView;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(3, 0)).center());
        const corvendel::RuleId current = m.CurrentRule;
        QCOMPARE(current, m.Rules().At(3).Id);

        QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(MarkedRows(child), QList<int>({0}));
        QTest::mouseClick(child->SpeedButton2, Qt::LeftButton);
        QCOMPARE(MarkedRows(child), QList<int>({1}));
        QCOMPARE(child->RuleEditor->MarkedRule(), m.Rules().At(1).Id);
        QCOMPARE(m.CurrentRule, current);
        QCOMPARE(child->RuleEditor->StateListView->Selected().value_or(0), current);

        QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
        QCOMPARE(MarkedRows(child), QList<int>({0}));
        QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
        QVERIFY(MarkedRows(child).isEmpty());

        // At the end of a full-speed run: the halting Rule.
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QCOMPARE(MarkedRows(child), QList<int>({9}));
        QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
        QCOMPARE(MarkedRows(child), QList<int>({8}));
        QTest::mouseClick(child->ResetButton, Qt::LeftButton);
        QVERIFY(MarkedRows(child).isEmpty());
        QCOMPARE(m.CurrentRule, current);
        QCOMPARE(child->RuleEditor->StateListView->Selected().value_or(0), current);

        // Each step of a slow run marks its Rule as it goes.
        Choose(frame->Speed100Action);
        QList<int> marks;
        const auto record = [&] {
            const QList<int> rows = MarkedRows(child);
            if (!rows.isEmpty() && (marks.isEmpty() || marks.back() != rows.front()))
                marks.append(rows.front());
        };
        // The mark moves by a change of the list's rows, looked at each time.
        const QMetaObject::Connection marked = connect(list->model(), &QAbstractItemModel::dataChanged, child, record);
        list->scrollToTop();
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        disconnect(marked);
        QCOMPARE(marks, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // The list scrolled along, so the last Rule is in view.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(9, 0))));
        QVERIFY(!list->viewport()->rect().intersects(list->visualRect(list->model()->index(0, 0))));
    }

    void nestedRunsAtDifferentSpeeds()
    {
        TChild* slow = NewDocument();
        AddEndless(slow->Machine());
        IdlePass();
        Choose(frame->Speed10Action);
        TChild* fast = NewDocument();
        AddCounter(fast->Machine(), 500);
        IdlePass();
        QVERIFY(frame->FullSpeedAction->isChecked());
        frame->MdiArea->setActiveSubWindow(slow);
        IdlePass();

        // During the slow run's pause after its second step, the fast one
        // runs to its halt; the slow one does not step meanwhile and goes on
        // at its pace after, until it is stopped after its sixth step. Both
        // are asked for by the steps themselves, for the events after them.
        std::size_t slowBefore = 0, slowAfter = 0;
        const auto fastRun = [&] {
            frame->MdiArea->setActiveSubWindow(fast);
            slowBefore = slow->Machine().History.Size();
            QTest::mouseClick(fast->RunButton, Qt::LeftButton);
            slowAfter = slow->Machine().History.Size();
            QVERIFY(slow->Running());
            QCOMPARE(slow->RunButton->text(), QStringLiteral("&Stop"));
            QCOMPARE(fast->Machine().State, corvendel::kHalted);
            QCOMPARE(Section(), QStringLiteral("Halted   Head 499   Steps 500   Memory 268.0 KB"));
        };
        StepWatch watch(slow->Document(), [&](std::size_t steps) {
            if (steps == 2)
                QTimer::singleShot(0, fast, fastRun);
            else if (steps == 6)
                QTimer::singleShot(0, slow, [&] { slow->RunButton->click(); });
        });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(slow->RunButton, Qt::LeftButton);
        QVERIFY(clock.elapsed() >= 500);
        QCOMPARE(slowBefore, std::size_t{2});
        QCOMPARE(slowAfter, slowBefore);
        const std::size_t slowSteps = slow->Machine().History.Size();
        QCOMPARE(slowSteps, std::size_t{6});
        QVERIFY(!slow->Running());

        // The other way round: a paced run inside a full-speed one, which
        // does not step while the paced one runs.
        Choose(frame->FullSpeedAction);
        TChild* paced = NewDocument();
        AddCounter(paced->Machine(), 30);
        IdlePass();
        Choose(frame->Speed1000Action);
        frame->MdiArea->setActiveSubWindow(slow);
        IdlePass();
        std::size_t outerBefore = 0, outerAfter = 0;
        qint64 innerTook = 0;
        QTimer::singleShot(100, paced, [&] {
            outerBefore = slow->Machine().History.Size();
            QElapsedTimer inner;
            inner.start();
            paced->RunButton->click();
            innerTook = inner.elapsed();
            outerAfter = slow->Machine().History.Size();
            slow->RunButton->click();
        });
        QTest::mouseClick(slow->RunButton, Qt::LeftButton);
        QCOMPARE(paced->Machine().History.Size(), std::size_t{30});
        QCOMPARE(paced->Machine().State, corvendel::kHalted);
        QVERIFY2(innerTook >= 29, qPrintable(QString::number(innerTook)));
        QVERIFY(outerBefore > slowSteps);
        QCOMPARE(outerAfter, outerBefore);
        QVERIFY(!slow->Running() && !paced->Running());
        QVERIFY(frame->SaveAction->isEnabled());
    }
};

QTEST_MAIN(MachineMenuTest)
#include "MachineMenuTest.moc"
