/*
 * Drives an editable combo box with simulated keys, direct edits and focus changes, and checks its
 * text, its signals and the keys it lets through. Before each test, init builds a fresh window
 * holding the box and a second field, shows it and waits until the box has the focus; cleanup
 * deletes it afterwards. The window is a KeySink, so keys the box does not accept end up in its
 * list. Signal spies count from the moment they are made, so their place in a test matters.
 */
#include "platform/EditComboBox.h"
#include "platform/MessageBox.h"

#include "tests/platform/KeySink.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using corvendel::platform::EditComboBox;
using corvendel::platform::Responder;

class EditComboBoxTest : public QObject {
    Q_OBJECT

    KeySink* window = nullptr;
    EditComboBox* box = nullptr;
    // Gives the focus somewhere to go when it leaves the box.
    QLineEdit* other = nullptr;

private slots:
    void init()
    {
        window = new KeySink;
        box = new EditComboBox(window);
        box->setGeometry(0, 0, 60, 21);
        other = new QLineEdit(window);
        other->setGeometry(0, 30, 60, 21);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
    }
    // The box and the other field are children of the window and are deleted with it.
    void cleanup() { delete window; }

    void ReportsTheUsersChangesOnly()
    {
        // The spy stands before SetText and AddItem, so a Change sent by either would be counted.
        QSignalSpy change(box, &EditComboBox::Change);
        box->SetText(QStringLiteral("0"));
        box->AddItem(QStringLiteral("5"));
        box->AddItem(QStringLiteral("7"));
        QCOMPARE(box->Text(), QStringLiteral("0"));
        QCOMPARE(change.count(), 0);

        // With "0" selected, the first key replaces it. The text goes "1", "12", "1", which makes
        // three changes.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->Text(), QStringLiteral("1"));
        QCOMPARE(change.count(), 3);

        // A choice from the list is a change; no completion is offered.
        box->setCurrentIndex(1);
        QCOMPARE(box->Text(), QStringLiteral("7"));
        QCOMPARE(change.count(), 4);
        // The typed texts were not added to the list.
        QCOMPARE(box->count(), 2);
    }

    void FiltersTypedCharactersThroughKeyPress()
    {
        QString seen;
        // The handler gets the character by reference, and setting it to a null QChar drops it.
        // All three characters are seen, but "x" never reaches the text.
        box->KeyPress = [&](QChar& key) {
            seen += key;
            if (key == QLatin1Char('x'))
                key = QChar();
        };
        box->SetText(QStringLiteral(""));
        QTest::keyClicks(box, QStringLiteral("1x2"));
        QCOMPARE(seen, QStringLiteral("1x2"));
        QCOMPARE(box->Text(), QStringLiteral("12"));
        // Delete edits; it is no typed character, whatever text it carries.
        QTest::keyClick(box, Qt::Key_Home);
        // Built by hand so that the key carries a text, 0x7f. With the cursor at the start, it
        // removes the "1" of "12" and KeyPress is not called.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(box, &del);
        QCOMPARE(seen, QStringLiteral("1x2"));
        QCOMPARE(box->Text(), QStringLiteral("2"));
    }

    void RefusesTextWithoutASingleByteForm()
    {
        Responder responder;
        box->SetText(QStringLiteral("3"));
        QSignalSpy change(box, &EditComboBox::Change);
        // The insertion sends no key event, so the refusal has to work without KeyPress. The old
        // text stays, with one beep and no Change.
        box->lineEdit()->insert(QString(QChar(0x3A9))); // as a paste does
        QCOMPARE(box->Text(), QStringLiteral("3"));
        QCOMPARE(responder.Beeps, 1);
        QCOMPARE(change.count(), 0);
        box->lineEdit()->insert(QString(QChar(0x20AC))); // the euro sign has one
        QCOMPARE(change.count(), 1);
    }

    void LeavesEnterAndEscToTheWindowWhileClosed()
    {
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(window->Keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
        QCOMPARE(box->count(), 0); // Enter adds nothing to the list
    }

    void ReportsExitWhenAnotherControlTakesTheFocus()
    {
        QSignalSpy exit(box, &EditComboBox::Exit);
        // The focus does move, but a move for the menu bar must not count as leaving the box; the
        // Tab further down must.
        other->setFocus(Qt::MenuBarFocusReason); // as Alt does for the menu bar
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(exit.count(), 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(exit.count(), 1);
    }
};

QTEST_MAIN(EditComboBoxTest)
#include "EditComboBoxTest.moc"
