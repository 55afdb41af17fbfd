// What the band rows show of the focus, through real clicks.
#include "ChildTestSupport.h"

using namespace childtest;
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

} // namespace

class BandRowFocusTest : public QObject {
    Q_OBJECT
private slots:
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
};

QTEST_MAIN(BandRowFocusTest)
#include "BandRowFocusTest.moc"
