// Commands a keyboard user reaches without the mouse: stepping and Reset
// from the Machine menu and its function keys, the movement buttons from
// the rule editor's boxes, Alt+E for the Edit menu from every control, the
// mnemonics of the menus, and the context menu key Shift+F10.
#include "tests/ui/FrameTestSupport.h"

#include "platform/Hints.h"
#include "platform/MaskEdit.h"
#include "platform/EditComboBox.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "ui/child/RuleEditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// Writes "1" on three blank cells and halts: three steps.
void AddThreeOnes(corvendel::Machine& m)
{
    m.Rules().Add("0", {" ##", "1##", "R", "1"});
    m.Rules().Add("1", {" ##", "1##", "R", "2"});
    m.Rules().Add("2", {" ##", "1##", "S", "0"});
}

// The letter after each "&" of the menu's items, lower case.
QStringList Mnemonics(const QMenu& menu)
{
    QStringList letters;
    for (const QAction* item : menu.actions()) {
        const QString text = item->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (!item->isSeparator() && at >= 0 && at + 1 < text.size())
            letters.append(text.at(at + 1).toLower());
    }
    return letters;
}

} // namespace

class KeyboardCommandsTest : public QObject, ActiveFrame {
    Q_OBJECT

    TChild* NewDocument()
    {
        QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
        IdlePass();
        return frame->ActiveChild;
    }

private slots:
    void init() { StartFrame({800, 600}); }
    void cleanup() { StopFrame(); }

    // F8 and Shift+F8 step forward and back from a band row as the two
    // buttons do, beeping where they beep; Reset is in the menu; all three
    // are enabled as the buttons are.
    void StepKeysDoWhatTheButtonsDo()
    {
        TChild* child = NewDocument();
        QTRY_VERIFY(child->StringGrid1->hasFocus());
        // Without Rules the buttons and the items are disabled: F8 does nothing.
        QVERIFY(!child->SpeedButton2->isEnabled());
        QVERIFY(!frame->StepForwardAction->isEnabled() && !frame->StepBackAction->isEnabled());
        QVERIFY(frame->ResetAction->isEnabled());
        KeyToFocused(Qt::Key_F8);
        QCOMPARE(child->Machine().History.Size(), std::size_t{0});
        QCOMPARE(responder->Beeps, 0);

        AddThreeOnes(child->Machine());
        child->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
        QVERIFY(frame->StepForwardAction->isEnabled() && frame->StepBackAction->isEnabled());
        KeyToFocused(Qt::Key_F8);
        KeyToFocused(Qt::Key_F8);
        QCOMPARE(child->Machine().HeadPos, 2);
        QCOMPARE(child->StringGrid2->Col(), 2);
        QCOMPARE(child->StringGrid1->Cells(0), std::string("1"));
        KeyToFocused(Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(child->Machine().HeadPos, 1);
        QCOMPARE(child->StringGrid1->Cells(1), std::string(" "));
        KeyToFocused(Qt::Key_F8);
        KeyToFocused(Qt::Key_F8);
        QCOMPARE(child->Machine().State, -1);
        // Nothing was typed into the row that had the focus.
        QVERIFY(child->StringGrid1->hasFocus());
        QCOMPARE(child->StringGrid1->Cells(3), std::string(" "));
        QCOMPARE(responder->Beeps, 0);
        KeyToFocused(Qt::Key_F8);
        QCOMPARE(responder->Beeps, 1);
        QCOMPARE(child->Machine().History.Size(), std::size_t{3});

        // Reset from the menu by its mnemonic.
        KeyToFocused(Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(frame->MachineMenu->isVisible());
        QTest::keyClick(frame->MachineMenu, Qt::Key_R);
        QTRY_VERIFY(!frame->MachineMenu->isVisible());
        BackToFrame();
        QCOMPARE(child->Machine().History.Size(), std::size_t{0});
        QCOMPARE(child->Machine().HeadPos, 0);
        QCOMPARE(child->Machine().State, 0);
        KeyToFocused(Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(responder->Beeps, 2);

        // Each item has a hint of its own.
        for (QAction* item : {static_cast<QAction*>(frame->StepForwardAction),
                              static_cast<QAction*>(frame->StepBackAction), static_cast<QAction*>(frame->ResetAction)})
            QVERIFY(corvendel::platform::LongHint(corvendel::platform::HintOf(item)).size() > 5);
    }

    // Alt+Left, Alt+Down and Alt+Right click L, S and R from each of the
    // four boxes of the rule editor: the Rule's Movement changes as by a
    // click, and clicking the pressed button raises it again.
    void AltArrowsPressTheMovementButtons_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("State") << QStringLiteral("StateComboBox");
        QTest::newRow("Input") << QStringLiteral("InputEdit");
        QTest::newRow("Output") << QStringLiteral("OutputEdit");
        QTest::newRow("New State") << QStringLiteral("NewStateComboBox");
    }
    void AltArrowsPressTheMovementButtons()
    {
        QFETCH(QString, box);
        TChild* child = NewDocument();
        TRuleEditor& editor = *child->RuleEditor;
        QTest::mouseClick(editor.NewButton, Qt::LeftButton);
        const corvendel::RuleId rule = child->Machine().CurrentRule;
        const auto movement = [&] {
            const auto& rules = child->Machine().Rules();
            return rules.At(rules.IndexOf(rule)).Field(corvendel::MovementField);
        };
        QCOMPARE(movement(), std::string("N"));
        const struct {
            Qt::Key key;
            std::string movement;
            corvendel::platform::SpeedButton* down;
        } steps[] = {{Qt::Key_Left, "L", editor.LeftSpeedButton},
                     {Qt::Key_Right, "R", editor.RightSpeedButton},
                     {Qt::Key_Down, "S", editor.StopSpeedButton},
                     {Qt::Key_Down, "N", nullptr}};
        for (const auto& step : steps) {
            auto* target = child->findChild<QWidget*>(box);
            QVERIFY(target);
            target->setFocus();
            QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
            child->Document().Saved();
            KeyToFocused(step.key, Qt::AltModifier);
            QCOMPARE(movement(), step.movement);
            QVERIFY(child->Document().Modified());
            for (auto* button : {editor.LeftSpeedButton, editor.StopSpeedButton, editor.RightSpeedButton})
                QCOMPARE(button->isChecked(), button == step.down);
            // As after a click, the New State box has the focus.
            QTRY_VERIFY(editor.NewStateComboBox->hasFocus());
        }
        // The drop-down list did not open, and the boxes kept their texts.
        QVERIFY(!editor.NewStateComboBox->view()->isVisible());
        QCOMPARE(editor.InputEdit->Text(), QStringLiteral("###"));
        QCOMPARE(editor.NewStateComboBox->Text(), QStringLiteral("0"));
        // The buttons' hints tell of the keys.
        QVERIFY(corvendel::platform::HintOf(editor.LeftSpeedButton).contains(QStringLiteral("Alt+Left")));
        QVERIFY(corvendel::platform::HintOf(editor.StopSpeedButton).contains(QStringLiteral("Alt+Down")));
        QVERIFY(corvendel::platform::HintOf(editor.RightSpeedButton).contains(QStringLiteral("Alt+Right")));
    }

    // Alt+E opens the Edit menu at every press, from every control of the
    // document window.
    void AltEOpensTheEditMenuEveryTime_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("band row") << QStringLiteral("StringGrid2");
        QTest::newRow("Input box") << QStringLiteral("InputEdit");
        QTest::newRow("rule list") << QStringLiteral("StateListView");
        QTest::newRow("Run button") << QStringLiteral("RunButton");
    }
    void AltEOpensTheEditMenuEveryTime()
    {
        QFETCH(QString, control);
        TChild* child = NewDocument();
        QTest::mouseClick(child->RuleEditor->NewButton, Qt::LeftButton);
        IdlePass();
        auto* target = child->findChild<QWidget*>(control);
        QVERIFY(target);
        for (int press = 0; press < 3; ++press) {
            target->setFocus();
            QTRY_VERIFY(target->hasFocus());
            KeyToFocused(Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(frame->EditMenu->isVisible());
            QTest::keyClick(frame->EditMenu, Qt::Key_Escape);
            QTest::keyClick(frame->MainMenu, Qt::Key_Escape);
            QTRY_VERIFY(!frame->EditMenu->isVisible());
            BackToFrame();
        }
        QVERIFY(!child->GroupBox1->title().contains(QLatin1Char('&')));
    }

    // Every menu's mnemonics are unique, so that a letter chooses one item;
    // the Machine menu's speeds are chosen by theirs.
    void MenuMnemonicsAreUnique()
    {
        TChild* child = NewDocument();
        QList<QMenu*> menus = {frame->MainPopupMenu, frame->ToolBarPopupMenu, child->BandPopup,
                               child->RuleEditor->ListPopup};
        for (QAction* top : frame->MainMenu->actions())
            if (top->menu())
                menus.append(top->menu());
        const QStringList top = [&] {
            QMenu bar;
            for (QAction* item : frame->MainMenu->actions())
                bar.addAction(item->text());
            return Mnemonics(bar);
        }();
        QCOMPARE(QSet<QString>(top.begin(), top.end()).size(), top.size());
        for (QMenu* menu : menus) {
            emit menu->aboutToShow();
            const QStringList letters = Mnemonics(*menu);
            int items = 0;
            for (const QAction* item : menu->actions())
                items += !item->isSeparator() && !item->text().isEmpty();
            QVERIFY2(letters.size() == items, qPrintable(menu->objectName()));
            QVERIFY2(QSet<QString>(letters.begin(), letters.end()).size() == letters.size(),
                     qPrintable(menu->objectName() + QLatin1Char(' ') + letters.join(QLatin1Char(','))));
        }

        const struct {
            Qt::Key letter;
            int speed;
        } speeds[] = {{Qt::Key_N, 1000}, {Qt::Key_E, 100}, {Qt::Key_P, 10}, {Qt::Key_O, 1}, {Qt::Key_U, 0}};
        for (const auto& s : speeds) {
            KeyToFocused(Qt::Key_M, Qt::AltModifier);
            QTRY_VERIFY(frame->MachineMenu->isVisible());
            QTest::keyClick(frame->MachineMenu, s.letter);
            QTRY_VERIFY(!frame->MachineMenu->isVisible());
            BackToFrame();
            QCOMPARE(child->Machine().Pace.StepsPerSecond, s.speed);
        }
    }

    // Shift+F10 opens the focused control's context menu, as the Menu key
    // does: from a key sent to the window and from one sent to the control.
    void ShiftF10OpensTheContextMenu_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("band row") << QStringLiteral("DataGrid") << QStringLiteral("BandPopup") << false;
        QTest::newRow("band row, window") << QStringLiteral("StringGrid1") << QStringLiteral("BandPopup") << true;
        QTest::newRow("rule list") << QStringLiteral("StateListView") << QStringLiteral("ListPopup") << false;
        QTest::newRow("rule list, window") << QStringLiteral("StateListView") << QStringLiteral("ListPopup") << true;
    }
    void ShiftF10OpensTheContextMenu()
    {
        QFETCH(QString, control);
        QFETCH(QString, menu);
        QFETCH(bool, throughWindow);
        TChild* child = NewDocument();
        auto* target = child->findChild<QWidget*>(control);
        auto* popup = child->findChild<QMenu*>(menu);
        QVERIFY(target && popup);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        if (throughWindow)
            QTest::keyClick(frame->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        else
            KeyToFocused(Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        // Nothing was typed.
        QCOMPARE(child->Document().Modified(), false);
    }
};

QTEST_MAIN(KeyboardCommandsTest)
#include "KeyboardCommandsTest.moc"
