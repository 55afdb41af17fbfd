// The document window as created: its controls at their designed places,
// fonts, the new band, the tab order and the initial run controls.
#include "tests/ui/ChildTestSupport.h"

#include "platform/Animate.h"
#include "platform/BitBtn.h"
#include "platform/SpeedButton.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

using namespace childtest;
using corvendel::platform::BitBtn;

// Compares a newly created document window with fixed expectations for its layout, captions,
// fonts, blank band and tab order, and runs the animation control on its own. Each window test
// builds its own ShownChild, so it begins with an active window and the focus in the first row.
// Controls are reached through members of TChild or by object name, so renaming an object breaks
// the lookups as well as the layout check.
class ChildWindowTest : public QObject {
    Q_OBJECT
private slots:
    void ControlsSitAtTheirDesignedPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // The first string only labels the row, the second is the object name given to findChild.
        // The rectangle is relative to the control's parent.
        QTest::newRow("StringGrid1") << "StringGrid1" << QRect(16, 16, 529, 45);
        QTest::newRow("StringGrid2") << "StringGrid2" << QRect(16, 64, 529, 45);
        QTest::newRow("DataGrid") << "DataGrid" << QRect(16, 112, 529, 45);
        QTest::newRow("GroupBox1") << "GroupBox1" << QRect(16, 176, 377, 193);
        QTest::newRow("RunButton") << "RunButton" << QRect(432, 203, 97, 25);
        QTest::newRow("Label6") << "Label6" << QRect(435, 240, 22, 13);
        QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(472, 234, 25, 25);
        QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(504, 234, 25, 25);
        QTest::newRow("ResetButton") << "ResetButton" << QRect(432, 265, 97, 25);
        QTest::newRow("Animate") << "Animate" << QRect(456, 304, 48, 45);
    }
    void ControlsSitAtTheirDesignedPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        ShownChild w;
        auto* control = w.child->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(w.child->widget()->size(), QSize(562, 385));
        // Nothing is anchored: a larger window moves and stretches nothing.
        w.child->resize(w.child->size() + QSize(200, 150));
        QCOMPARE(control->geometry(), geometry);
    }

    void CaptionsFontsAndMenus()
    {
        ShownChild w;
        TChild& c = *w.child;
        QCOMPARE(c.windowTitle(), QStringLiteral("Turing Machine1"));
        QCOMPARE(c.GroupBox1->title(), QStringLiteral("State Editor"));
        QCOMPARE(c.Label6->text(), QStringLiteral("Step"));
        QCOMPARE(c.ResetButton->text(), QStringLiteral("Rese&t"));
        QCOMPARE(c.ResetButton->GetKind(), BitBtn::Kind::Retry);
        QCOMPARE(c.Label6->font().pixelSize(), 11);
        QVERIFY(c.Label6->font().families().startsWith(QStringLiteral("MS Sans Serif")));
        QVERIFY(c.StringGrid1->font().families().startsWith(QStringLiteral("Fixedsys")));
        QVERIFY(QFontInfo(c.StringGrid1->font()).fixedPitch());
        QCOMPARE(c.BandPopup->actions().size(), 1);
        QVERIFY(c.findChild<QMenu*>(QStringLiteral("ChildPopUpMenu"))->isEmpty());
        QVERIFY(!c.SpeedButton1->icon().isNull());
        // The disabled picture must differ from the normal one, so that the state of the button
        // can be seen.
        QVERIFY(c.SpeedButton1->icon().pixmap(16, QIcon::Disabled).toImage()
                != c.SpeedButton1->icon().pixmap(16, QIcon::Normal).toImage());
        // These controls lack the TabFocus bit, so Tab skips them whether or not they are enabled.
        for (QWidget* unfocused : {static_cast<QWidget*>(c.SpeedButton1), static_cast<QWidget*>(c.SpeedButton2),
                                   static_cast<QWidget*>(c.Label6), static_cast<QWidget*>(c.Animate)})
            QCOMPARE(unfocused->focusPolicy() & Qt::TabFocus, 0);
    }

    void NewWindowHasABlankBand()
    {
        ShownChild w;
        const auto& m = w.child->Machine();
        for (auto* grid : {w.child->StringGrid1, w.child->StringGrid2, w.child->DataGrid}) {
            QCOMPARE(grid->ColCount(), 100);
            QCOMPARE(grid->Col(), 0);
            QCOMPARE(grid->Lines(), std::vector<std::string>(100, " "));
        }
        QVERIFY(!w.child->Document().Modified());
        QVERIFY(w.child->StringGrid1->hasFocus());
        QCOMPARE(w.child->LastBandRow, w.child->StringGrid1);
        QCOMPARE(w.child->RunButton->text(), QStringLiteral("&Run"));
        QCOMPARE(w.child->RunButton->GetKind(), BitBtn::Kind::Yes);
        QVERIFY(!w.child->Animate->Active());
        QVERIFY(!w.child->Running());
    }

    // Tab runs through the rows, the rule editor's controls, RunButton and
    // ResetButton and wraps; Shift+Tab goes the same way back; disabled
    // controls are passed over.
    void TabOrderWraps()
    {
        ShownChild w;
        TChild& c = *w.child;
        AddThreeOnes(c.Machine());
        // The Rules went straight into the machine, so the buttons have to be brought up to date
        // here; RunButton takes part in the tab order only while it is enabled.
        c.UpdateRunControls();
        std::vector<QWidget*> seen = {QApplication::focusWidget()};
        // Collects the focus after each Tab until the first row has it again. The size check lets
        // the loop start although the focus is already there, and 40 ends it if the order never
        // wraps.
        for (int i = 0; i < 40 && (seen.size() == 1 || !c.StringGrid1->hasFocus()); ++i) {
            Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            seen.push_back(QApplication::focusWidget());
        }
        const auto n = seen.size();
        // Three rows, at least one control of the rule editor, RunButton, ResetButton and the
        // first row again make seven.
        QVERIFY(n >= 7);
        QCOMPARE(seen[0], c.StringGrid1);
        QCOMPARE(seen[1], c.StringGrid2);
        QCOMPARE(seen[2], c.DataGrid);
        for (std::size_t i = 3; i < n - 3; ++i)
            QVERIFY(c.GroupBox1->isAncestorOf(seen[i]));
        QCOMPARE(seen[n - 3], c.RunButton);
        QCOMPARE(seen[n - 2], c.ResetButton);
        QCOMPARE(seen[n - 1], c.StringGrid1);
        // The decrement happens in the condition, so the body runs from n - 2 down to 0: the first
        // Shift+Tab leaves seen[n - 1] and must reach seen[n - 2].
        for (std::size_t i = n - 1; i-- > 0;) {
            Press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
            QCOMPARE(QApplication::focusWidget(), seen[i]);
        }
        c.Machine().Rules().Clear();
        c.UpdateRunControls();
        c.DataGrid->setFocus();
        // These n - 6 presses lead from DataGrid to the last control of the rule editor: with n =
        // 10, four presses end on seen[6]. Without Rules RunButton is disabled, so the next Tab
        // must land on ResetButton.
        for (std::size_t i = 3; i < n - 3; ++i)
            Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        Press(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QVERIFY(c.ResetButton->hasFocus());
    }

    void AnimationLoopsThroughEightFrames()
    {
        corvendel::platform::Animate clip;
        clip.SetActive(true);
        int seen = 0;
        int last = clip.Frame();
        // Counts changes of the frame number, at most one for each poll. Nine changes are more
        // than one round of eight frames, so the clip must have started over.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     if (clip.Frame() != last) {
                                         last = clip.Frame();
                                         ++seen;
                                     }
                                     return seen >= 9;
                                 }()),
                                 3000);
        clip.SetActive(false);
        // Stopping also rewinds: the clip does not stay on the frame it had reached.
        QCOMPARE(clip.Frame(), 0);
        QVERIFY(!clip.Active());
    }
};

QTEST_MAIN(ChildWindowTest)
#include "ChildWindowTest.moc"
