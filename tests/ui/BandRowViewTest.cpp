// What the band rows show: the head during a run, the focus, and the
// controls that take no focus leaving an open cell editor alone, through
// real clicks.
#include "tests/ui/ChildTestSupport.h"

#include "platform/BitBtn.h"
#include "platform/MessageBox.h"
#include "platform/SpeedButton.h"
#include "ui/child/RuleEditor.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <set>

using namespace childtest;
using corvendel::platform::Responder;
using corvendel::platform::StringGrid;

namespace {

// The cursor cell as the row paints it, once its view has caught up.
QImage CursorCell(StringGrid& grid)
{
    QTest::qWait(40);
    const QRect cell((grid.Col() - grid.LeftCol()) * StringGrid::kColWidth, 0, StringGrid::kColWidth,
                     StringGrid::kRowHeight);
    return grid.viewport()->grab(cell).toImage();
}

// The columns whose cells the row paints highlighted, as a frame shows it.
std::set<std::int32_t> HighlightedColumns(StringGrid& grid)
{
    const QImage frame = grid.viewport()->grab().toImage();
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    std::set<std::int32_t> columns;
    for (int x = 12; x < frame.width(); x += StringGrid::kColWidth)
        if (frame.pixelColor(x, 3) == highlight)
            columns.insert(grid.LeftCol() + x / StringGrid::kColWidth);
    return columns;
}

} // namespace

class BandRowViewTest : public QObject {
    Q_OBJECT
private slots:
    // Every frame painted while a machine sweeps the band shows one column
    // highlighted, the same in all three rows.
    void EveryFrameOfARunShowsTheHead()
    {
        ShownChild w;
        auto& m = w.child->Machine();
        AddRule(m, "0", ">##", "###", "L", "1");
        AddRule(m, "0", "###", "###", "R", "0");
        AddRule(m, "1", "<##", "###", "R", "0");
        AddRule(m, "1", "###", "###", "L", "1");
        m.WriteCell(corvendel::Track1, 0, "<");
        m.WriteCell(corvendel::Track1, 99, ">");
        w.child->UpdateRunControls();
        int frames = 0;
        std::vector<std::string> faults;
        QTimer sampler;
        sampler.setInterval(5);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const auto first = HighlightedColumns(*w.child->StringGrid1);
            const auto second = HighlightedColumns(*w.child->StringGrid2);
            const auto data = HighlightedColumns(*w.child->DataGrid);
            if (first.size() != 1 || second != first || data != first)
                faults.push_back("frame " + std::to_string(frames) + ": " + std::to_string(first.size()) + " "
                                 + std::to_string(second.size()) + " " + std::to_string(data.size()));
            if (++frames == 60) {
                sampler.stop();
                w.child->RunButton->click();
            }
        });
        QTimer::singleShot(0, [&] { sampler.start(); });
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QCOMPARE(frames, 60);
        const std::string report = faults.empty()
            ? std::string()
            : std::to_string(faults.size()) + " frames without the head, first " + faults.front();
        QVERIFY2(faults.empty(), report.c_str());
        QVERIFY(m.History.Size() > 200);
    }

    // A run that widens the band at nearly every step: once it stops, each
    // row's scroll range spans the widened band, and the row shows the head
    // at the scroll position its scroll bar shows.
    void ScrollBarsFollowTheWidenedBandAfterARun()
    {
        ShownChild w;
        auto& m = w.child->Machine();
        AddRule(m, "0", "###", "1##", "R", "0");
        w.child->UpdateRunControls();
        QTimer::singleShot(300, [&] { w.child->RunButton->click(); });
        QTest::mouseClick(w.child->RunButton, Qt::LeftButton);
        QVERIFY(!m.Running());
        QVERIFY(m.HeadPos > 1000);
        for (StringGrid* grid : {w.child->StringGrid1, w.child->StringGrid2, w.child->DataGrid}) {
            QScrollBar* bar = grid->horizontalScrollBar();
            QTRY_COMPARE(bar->maximum(), grid->ColCount() - grid->VisibleColCount());
            QCOMPARE(grid->Col(), m.HeadPos);
            QCOMPARE(grid->LeftCol(), bar->value());
            QVERIFY(grid->Col() >= grid->LeftCol());
            QVERIFY(grid->Col() < grid->LeftCol() + grid->VisibleColCount());
            QCOMPARE(HighlightedColumns(*grid), std::set<std::int32_t>{m.HeadPos});
        }
    }

    // The row with the focus marks its cursor cell with a focus rectangle,
    // at start-up and after a click as after Tab.
    void FocusedRowShowsItsFocusRectangle()
    {
        ShownChild w;
        StringGrid* first = w.child->StringGrid1;
        StringGrid* second = w.child->StringGrid2;
        QVERIFY(first->hasFocus());
        const QImage focused = CursorCell(*first);
        const QImage plain = CursorCell(*second);
        QVERIFY(focused != plain);

        QTest::mouseClick(second->viewport(), Qt::LeftButton, {}, CellCentre(*second, 3));
        QVERIFY(second->hasFocus());
        QCOMPARE(second->Col(), 3);
        QCOMPARE(CursorCell(*second), focused);
        QCOMPARE(CursorCell(*first), plain);
    }

    // A click on a speed button, a label, the group box or the window's
    // background moves no focus: the cell editor stays open, and Step
    // forward reads the cell as the row holds it.
    void ControlsWithoutFocusLeaveTheCellEditorOpen_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("label") << "Label6";
        QTest::newRow("rule editor label") << "Label3";
        QTest::newRow("group box") << "GroupBox1";
        QTest::newRow("background") << "ClientArea";
        QTest::newRow("movement button") << "StopSpeedButton";
        QTest::newRow("animation") << "Animate";
    }
    void ControlsWithoutFocusLeaveTheCellEditorOpen()
    {
        QFETCH(QString, target);
        ShownChild w;
        StringGrid* grid = w.child->StringGrid1;
        w.child->Machine().WriteCell(corvendel::Track1, 0, "a");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0));
        QVERIFY(grid->EditorMode());
        Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QWidget* widget = w.child->findChild<QWidget*>(target);
        QVERIFY(widget);
        // A point of the widget that no child covers.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, widget->height() - 2));
        QVERIFY(grid->EditorMode());
        QVERIFY(grid->Editor()->hasFocus());
        QCOMPARE(grid->Editor()->text(), QString());
        QCOMPARE(w.child->Machine().ReadCell(corvendel::Track1, 0), "a");
    }

    void StepForwardReadsTheCellUnderAnOpenEditor()
    {
        ShownChild w;
        Responder responder;
        auto& m = w.child->Machine();
        AddRule(m, "0", "b  ", "b##", "R", "0");
        w.child->UpdateRunControls();
        StringGrid* grid = w.child->StringGrid1;
        m.WriteCell(corvendel::Track1, 0, "a");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0));
        Press(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        QTest::mouseClick(w.child->SpeedButton2, Qt::LeftButton);
        // No Rule for "a": the warning names what the row holds, and the
        // editor is still open on its emptied cell.
        QCOMPARE(responder.Boxes.size(), 0u);
        QCOMPARE(w.frame.warnings.size(), 1u);
        QVERIFY(w.frame.warnings[0].find("input=[a  ]") != std::string::npos);
        QCOMPARE(m.HeadPos, 0);
        QVERIFY(grid->EditorMode());
        QVERIFY(grid->Editor()->hasFocus());
        QCOMPARE(grid->Editor()->text(), QString());
        QCOMPARE(m.ReadCell(corvendel::Track1, 0), "a");
    }

    // A click anywhere in a window that is not the active one still makes
    // it the active one.
    void ClickActivatesAnInactiveWindow()
    {
        ShownChild w;
        TChild* other = new TChild(&w.frame);
        w.area.addSubWindow(other);
        other->show();
        w.area.setActiveSubWindow(other);
        QTRY_VERIFY(other->isAncestorOf(QApplication::focusWidget()));
        QTest::mouseClick(w.child->Label6, Qt::LeftButton);
        QTRY_COMPARE(w.area.activeSubWindow(), w.child.data());
        QVERIFY(w.child->isAncestorOf(QApplication::focusWidget()));
        // Active again, a click on its background keeps the focus where it is.
        QWidget* focus = QApplication::focusWidget();
        QTest::mouseClick(w.child->Label6, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), focus);
    }
};

QTEST_MAIN(BandRowViewTest)
#include "BandRowViewTest.moc"
