// The document windows by keyboard: the system menu on Alt+minus restores,
// maximises and minimises the active document, minimising hands the focus
// to the next document, and Cascade keeps every document inside the area.
#include "tests/ui/FrameTestSupport.h"

#include "platform/StringGrid.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

class DocumentWindowsKeysTest : public QObject, ActiveFrame {
    Q_OBJECT

    TChild* Active() const { return qobject_cast<TChild*>(frame->MdiArea->activeSubWindow()); }
    // Alt+minus, then the item's mnemonic in the system menu.
    void SystemMenu(TChild* child, Qt::Key mnemonic)
    {
        KeyToFocused(Qt::Key_Minus, Qt::AltModifier, QStringLiteral("-"));
        QMenu* menu = child->systemMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, mnemonic);
        QTRY_VERIFY(!menu->isVisible());
        BackToFrame();
    }

private slots:
    void init() { StartFrame({800, 600}); }
    void cleanup() { StopFrame(); }

    void systemMenuByKeyboard()
    {
        TChild* first = NewDocument();
        TChild* second = NewDocument();
        TChild* third = NewDocument();
        QVERIFY(third->isMaximized());
        QTRY_VERIFY(third->StringGrid1->hasFocus());
        SystemMenu(third, Qt::Key_R);
        QTRY_VERIFY(!third->isMaximized());
        QCOMPARE(Active(), third);
        QTRY_VERIFY(third->StringGrid1->hasFocus());
        SystemMenu(third, Qt::Key_X);
        QTRY_VERIFY(third->isMaximized());
        QTRY_VERIFY(QApplication::focusWidget() && third->isAncestorOf(QApplication::focusWidget()));

        // Minimised, it hands the focus to the document active before it.
        SystemMenu(third, Qt::Key_N);
        QTRY_VERIFY(third->isMinimized());
        QTRY_COMPARE(Active(), second);
        QVERIFY(!second->isMinimized());
        QTRY_VERIFY(second->StringGrid1->hasFocus());
        KeyToFocused(Qt::Key_unknown, Qt::NoModifier, QStringLiteral("q"));
        QCOMPARE(second->Machine().ReadCell(corvendel::Track1, 0), "q");
        QCOMPARE(third->Machine().ReadCell(corvendel::Track1, 0), " ");

        // And the next, until only minimised ones are left.
        SystemMenu(second, Qt::Key_N);
        QTRY_COMPARE(Active(), first);
        QTRY_VERIFY(first->StringGrid1->hasFocus());
    }

    // However small the area, no cascaded document is larger than it.
    void cascadeKeepsDocumentsInsideTheArea_data()
    {
        QTest::addColumn<QSize>("frameSize");
        QTest::newRow("roomy") << QSize(1000, 760);
        QTest::newRow("designed size") << QSize(570, 476);
        QTest::newRow("small") << QSize(640, 420);
    }
    void cascadeKeepsDocumentsInsideTheArea()
    {
        QFETCH(QSize, frameSize);
        frame->resize(frameSize);
        for (int i = 0; i < 4; ++i)
            NewDocument();
        frame->CascadeAction->trigger();
        IdlePass();
        const QSize room = frame->MdiArea->viewport()->size();
        for (TChild* child : OpenDocuments(*frame)) {
            QVERIFY(!child->isMaximized());
            QVERIFY2(child->width() <= room.width() && child->height() <= room.height(),
                     qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                    .arg(child->width()).arg(child->height()).arg(room.width()).arg(room.height())));
        }
    }
};

QTEST_MAIN(DocumentWindowsKeysTest)
#include "DocumentWindowsKeysTest.moc"
