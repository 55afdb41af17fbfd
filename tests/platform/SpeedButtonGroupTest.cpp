/*
 * Clicks two tool buttons in a SpeedButtonGroup, once with all buttons allowed up and once
 * without, and follows which one Down() reports. Clicks by the mouse send Click; setting the state
 * through SetDown sends nothing.
 */
#include "platform/SpeedButtonGroup.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidget>

using corvendel::platform::SpeedButtonGroup;

class SpeedButtonGroupTest : public QObject {
    Q_OBJECT

private slots:
    void AtMostOneButtonIsDown()
    {
        for (const bool allowAllUp : {true, false}) {
            QWidget window;
            QToolButton a(&window), b(&window);
            // New children lie at the window's corner, so b would otherwise cover a.
            b.move(30, 0);
            SpeedButtonGroup group(allowAllUp);
            group.Add(&a);
            group.Add(&b);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QSignalSpy click(&group, &SpeedButtonGroup::Click);

            QVERIFY(!group.Down());
            QTest::mouseClick(&a, Qt::LeftButton);
            QCOMPARE(group.Down(), &a);
            QTest::mouseClick(&b, Qt::LeftButton);
            QCOMPARE(group.Down(), &b);
            QVERIFY(!a.isChecked());
            // Clicking the button that is down raises it only when all may be up.
            QTest::mouseClick(&b, Qt::LeftButton);
            QCOMPARE(group.Down(), allowAllUp ? nullptr : &b);
            // Every mouse click is reported, also the one on the button already down, whether or
            // not it was raised.
            QCOMPARE(click.count(), 3);
            QCOMPARE(click.at(2).at(0).value<QAbstractButton*>(), &b);

            group.SetDown(&a);
            QCOMPARE(group.Down(), &a);
            QVERIFY(!b.isChecked());
            // The program may raise all buttons even when a click may not.
            group.SetDown(nullptr);
            QVERIFY(!group.Down());
            QCOMPARE(click.count(), 3);
        }
    }
};

QTEST_MAIN(SpeedButtonGroupTest)
#include "SpeedButtonGroupTest.moc"
