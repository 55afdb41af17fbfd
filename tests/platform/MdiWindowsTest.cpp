// The document window's keys: Ctrl+F4 closes the active document and Ctrl+W
// reaches the focused control, whatever keys the platform gave the Close
// item of the window's system menu.
#include "platform/MdiWindows.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

namespace {

// A control that records the text of every key it is given.
class TypedKeys : public QWidget {
public:
    QString Typed;
    // A plain QWidget has the policy Qt::NoFocus; with this one the control takes the focus by Tab
    // or click, as an editor would.
    TypedKeys() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key without text, such as F4 here, adds nothing. Accepting the event keeps it from
        // going on to the parent widgets.
        Typed += event->text();
        event->accept();
    }
};

// The system menu's Close item as a platform may leave it.
enum class CloseItem { CtrlW, CtrlF4, Both, NoKeys, NoMenu };

// Adds a document window to the area, brings its Close item into the wanted state and then applies
// the keys under test. The window owns the control, which is handed back through the reference and
// must not be used once the window has closed.
QMdiSubWindow* AddDocument(QMdiArea& area, CloseItem closeItem, TypedKeys*& control)
{
    auto* window = new QMdiSubWindow;
    control = new TypedKeys;
    window->setWidget(control);
    // Closing then deletes the window, which the test sees as its QPointer turning null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    area.addSubWindow(window);
    // Otherwise the Close item is found by its English text without the mnemonic mark, so "&Close"
    // matches.
    if (closeItem == CloseItem::NoMenu)
        window->setSystemMenu(nullptr);
    else
        for (QAction* item : window->systemMenu()->actions())
            if (item->text().remove(QLatin1Char('&')) == QLatin1String("Close")) {
                const QKeySequence w(Qt::CTRL | Qt::Key_W), f4(Qt::CTRL | Qt::Key_F4);
                switch (closeItem) {
                case CloseItem::CtrlW:
                    item->setShortcuts({w});
                    break;
                case CloseItem::CtrlF4:
                    item->setShortcuts({f4});
                    break;
                case CloseItem::Both:
                    item->setShortcuts({f4, w});
                    break;
                // Only NoKeys gets here, since NoMenu took the branch above.
                default:
                    item->setShortcuts({});
                    break;
                }
            }
    // Comes after the shortcuts are set, so that the call meets the item as a platform would have
    // left it.
    corvendel::platform::UseDocumentWindowKeys(*window);
    window->show();
    return window;
}

} // namespace

class MdiWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void ctrlF4ClosesAndCtrlWTypes_data()
    {
        // The enum travels as an int, which needs no metatype declaration, and is cast back in the
        // test.
        QTest::addColumn<int>("closeItem");
        QTest::newRow("ctrl+w only") << int(CloseItem::CtrlW);
        QTest::newRow("ctrl+f4 only") << int(CloseItem::CtrlF4);
        QTest::newRow("both") << int(CloseItem::Both);
        QTest::newRow("no keys") << int(CloseItem::NoKeys);
        QTest::newRow("no system menu") << int(CloseItem::NoMenu);
    }
    void ctrlF4ClosesAndCtrlWTypes()
    {
        QFETCH(int, closeItem);
        QMdiArea area;
        area.resize(600, 400);
        TypedKeys* firstControl = nullptr;
        TypedKeys* secondControl = nullptr;
        QPointer<QMdiSubWindow> first = AddDocument(area, static_cast<CloseItem>(closeItem), firstControl);
        // With a second document open, the test can tell closing the active one from closing both.
        QPointer<QMdiSubWindow> second = AddDocument(area, static_cast<CloseItem>(closeItem), secondControl);
        area.show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        area.setActiveSubWindow(second);
        secondControl->setFocus();
        QTRY_VERIFY(secondControl->hasFocus());

        // As the platform delivers it: the key with its control character.
        QTest::sendKeyEvent(QTest::Click, secondControl, Qt::Key_W, QString(QChar(23)), Qt::ControlModifier);
        // W is the 23rd letter, and Ctrl with a letter gives the control character of that number.
        QCOMPARE(secondControl->Typed, QString(QChar(23)));
        QVERIFY(second && second->isVisible());

        QTest::sendKeyEvent(QTest::Click, secondControl, Qt::Key_F4, QString(), Qt::ControlModifier);
        // A window with WA_DeleteOnClose is deleted later, from the event loop, so the test has to
        // wait for it.
        QTRY_VERIFY(!second);
        QVERIFY(first && first->isVisible());
        QCOMPARE(firstControl->Typed, QString());
    }
};

QTEST_MAIN(MdiWindowsTest)
#include "MdiWindowsTest.moc"
