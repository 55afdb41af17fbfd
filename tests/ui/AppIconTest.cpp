/*
 * Checks that the application's icon offers eight square sizes from 16 to 256 pixels.
 */
#include "ui/AppIcon.h"

#include <QApplication>
#include <QTest>

// The windows' icon comes from the same pictures the desktop installs.
class AppIconTest : public QObject {
    Q_OBJECT
private slots:
    void HasEveryInstalledSize()
    {
        const QIcon icon = ApplicationIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        // QIcon may hand back a smaller pixmap than the size asked for, so the size it really
        // gives is compared.
        QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    }
};

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
