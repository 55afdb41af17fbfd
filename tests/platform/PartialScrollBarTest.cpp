// A scroll bar that repaints only around its slider: after any sequence of
// moves the screen shows what a repaint of the whole bar draws, and a move
// inside the range repaints less than the whole bar.
#include "platform/PartialScrollBar.h"

#include <QPaintEvent>
#include <QScreen>
#include <QtTest>

#include <vector>

using corvendel::platform::PartialScrollBar;

namespace {

// The paint regions the bar receives.
class PaintRecorder : public QObject {
public:
    // One bounding rectangle for each paint event, in order of arrival.
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        // The event is passed on, so the bar still paints itself while it is being watched.
        return false;
    }
};

// Reads back the pixels that the partial repaints have left on the screen. Both helpers convert to
// the same format so that the images can be compared with ==.
QImage OnScreen(QWidget& widget)
{
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// grab() has the widget draw itself completely into a new pixmap, which gives the picture the
// screen is held against.
QImage WholeRepaint(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PartialScrollBarTest : public QObject {
    Q_OBJECT
private slots:
    void ScreenMatchesAWholeRepaint()
    {
        PartialScrollBar bar(Qt::Horizontal);
        bar.resize(400, bar.sizeHint().height());
        bar.setRange(0, 100);
        bar.setPageStep(10);
        bar.setValue(40);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        PaintRecorder recorder;
        bar.installEventFilter(&recorder);
        struct Move {
            const char* what;
            int maximum;
            int value;
        };
        // Each move starts from where the one before it left the bar, so the order of the entries
        // matters.
        const std::vector<Move> moves{
            {"inside", 100, 60},      {"less than a pixel", 100, 61}, {"far", 100, 5},
            {"to the start", 100, 0}, {"off the start", 100, 30},     {"to the end", 100, 100},
            {"off the end", 100, 70}, {"range widens", 5000, 70},     {"across the wide range", 5000, 2500},
            {"range widens by one", 5001, 2500}, {"range narrows", 50, 20},
        };
        for (const Move& move : moves) {
            recorder.rects.clear();
            // The maximum goes first because setValue clamps to the range: 2500 set while the
            // maximum is still 100 would end up as 100.
            bar.setMaximum(move.maximum);
            bar.setValue(move.value);
            // The step from 60 to 61 may bring no paint at all, so it alone is excused from the
            // wait.
            QTRY_VERIFY2(!recorder.rects.empty() || move.value == 61, move.what);
            QTest::qWait(20);
            QVERIFY2(OnScreen(bar) == WholeRepaint(bar), move.what);
        }
        // Several moves before one paint.
        bar.setValue(10);
        // Without a return to the event loop the updates merge, and the one paint must still clear
        // the slider's first place and draw its last.
        bar.setValue(30);
        bar.setValue(45);
        QTest::qWait(20);
        QVERIFY(OnScreen(bar) == WholeRepaint(bar));
        // The mouse over the slider, which then moves away under it.
        bar.setValue(25);
        QTest::qWait(20);
        const QImage plain = OnScreen(bar);
        QTest::mouseMove(&bar, QPoint(bar.width() / 2, bar.height() / 2));
        QTest::qWait(20);
        // Makes sure that the mouse does change the picture; otherwise the comparison after the
        // next move would not cover a highlighted bar.
        QVERIFY(OnScreen(bar) != plain);
        bar.setValue(40);
        QTest::qWait(20);
        QVERIFY(OnScreen(bar) == WholeRepaint(bar));
    }

    void AMoveInsideTheRangeRepaintsLessThanTheWholeBar()
    {
        PartialScrollBar bar(Qt::Horizontal);
        bar.resize(400, bar.sizeHint().height());
        bar.setRange(0, 1000);
        bar.setPageStep(10);
        bar.setValue(300);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTest::qWait(20);
        PaintRecorder recorder;
        bar.installEventFilter(&recorder);
        bar.setValue(600);
        // Waits for at least one paint, since the loop below would pass on an empty list.
        QTRY_VERIFY(!recorder.rects.empty());
        // From 300 to 600 is three tenths of the range, so even a single rectangle around the old
        // and new places can stay under half of the 400 pixels.
        for (const QRect& rect : recorder.rects)
            QVERIFY(rect.width() < bar.width() / 2);
    }
};

QTEST_MAIN(PartialScrollBarTest)
#include "PartialScrollBarTest.moc"
