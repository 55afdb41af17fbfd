// The head stands in one column of the three band rows: once a user has
// scrolled one row away, the next move of the head brings the three rows
// to one first column; until then the user's scrolling stays.
#include "tests/ui/ChildTestSupport.h"

#include "platform/BitBtn.h"
#include "platform/MessageBox.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"

#include <QScrollBar>

using namespace childtest;
using corvendel::platform::StringGrid;

namespace {

std::vector<std::int32_t> LeftCols(TChild& c)
{
    StringGrid::UpdateRequestedViews();
    return {c.StringGrid1->LeftCol(), c.StringGrid2->LeftCol(), c.DataGrid->LeftCol()};
}

// The x of the head's cell in each row.
std::vector<int> HeadXs(TChild& c)
{
    std::vector<int> xs;
    for (StringGrid* row : {c.StringGrid1, c.StringGrid2, c.DataGrid}) {
        const int x = (c.Machine().HeadPos - row->LeftCol()) * StringGrid::kColWidth;
        // Outside the view: no place at all.
        xs.push_back(x >= 0 && x < row->VisibleColCount() * StringGrid::kColWidth ? x : -1);
    }
    return xs;
}

} // namespace

class BandRowAlignTest : public QObject {
    Q_OBJECT
private slots:
    // One row scrolled by the user, then the head moved by each of the
    // commands that move it: the rows line up and show the head.
    void RowsLineUpWhenTheHeadMoves_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("scrolledTo");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("left");
        // The head goes from column 5 to 6, or back to 4, or to 0.
        QTest::newRow("far right, step") << "StringGrid2" << 70 << "step" << 0;
        QTest::newRow("far right, step back") << "DataGrid" << 70 << "back" << 0;
        QTest::newRow("far right, reset") << "StringGrid2" << 70 << "reset" << 0;
        // Row 1 no longer shows the head: the next row that does leads.
        QTest::newRow("Track 1 away, step") << "StringGrid1" << 50 << "step" << 0;
        // Still showing the head, at another place.
        QTest::newRow("head still shown, step") << "StringGrid2" << 3 << "step" << 0;
        QTest::newRow("head still shown, Track 1") << "StringGrid1" << 3 << "step" << 3;
    }
    void RowsLineUpWhenTheHeadMoves()
    {
        QFETCH(QString, row);
        QFETCH(int, scrolledTo);
        QFETCH(QString, command);
        QFETCH(int, left);
        corvendel::platform::Responder responder;
        ShownChild w;
        TChild& c = *w.child;
        AddRule(c.Machine(), "0", "###", "###", "R", "0");
        c.Document().Changed(corvendel::Change::Replaced);
        c.UpdateRunControls();
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(c.SpeedButton2, Qt::LeftButton);
        QCOMPARE(LeftCols(c), (std::vector<std::int32_t>{0, 0, 0}));

        auto* scrolled = c.findChild<StringGrid*>(row);
        QVERIFY(scrolled);
        scrolled->horizontalScrollBar()->setValue(scrolledTo);
        // The user's scrolling stays while the head does not move.
        QTest::mouseClick(c.StringGrid1->viewport(), Qt::LeftButton, {},
                          CellCentre(*c.StringGrid1, c.StringGrid1->LeftCol()));
        QCOMPARE(scrolled->LeftCol(), scrolledTo);

        if (command == QLatin1String("step"))
            QTest::mouseClick(c.SpeedButton2, Qt::LeftButton);
        else if (command == QLatin1String("back"))
            QTest::mouseClick(c.SpeedButton1, Qt::LeftButton);
        else
            QTest::mouseClick(c.ResetButton, Qt::LeftButton);
        const std::vector<std::int32_t> lefts = LeftCols(c);
        QCOMPARE(lefts, (std::vector<std::int32_t>(3, left)));
        const std::vector<int> xs = HeadXs(c);
        QVERIFY(xs.front() >= 0);
        QCOMPARE(xs, std::vector<int>(3, xs.front()));
        QCOMPARE(c.StringGrid2->Col(), c.Machine().HeadPos);
    }

    // Typing moves the cursor of one row only, and scrolls that row alone.
    void TypingScrollsOnlyItsRow()
    {
        ShownChild w;
        TChild& c = *w.child;
        w.Focus(c.DataGrid);
        Press(Qt::Key_End);
        StringGrid::UpdateRequestedViews();
        QCOMPARE(c.DataGrid->Col(), 99);
        QVERIFY(c.DataGrid->LeftCol() > 0);
        QCOMPARE(c.StringGrid1->LeftCol(), 0);
        QCOMPARE(c.StringGrid2->LeftCol(), 0);
    }
};

QTEST_MAIN(BandRowAlignTest)
#include "BandRowAlignTest.moc"
