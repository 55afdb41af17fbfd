/*
 * Drives a three-position masked edit box with synthesized keys and compares what it holds, what
 * it draws and what it signals. Before each test, init builds a KeySink window with the box and a
 * plain line edit, which gives the focus another place to be. Text() reads an empty position as a
 * space, while displayText() gives it a glyph of its own, so several tests check both. Refused
 * input is counted through the Beeps of a Responder that must exist before the keys are sent.
 */
#include "platform/MaskEdit.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include "tests/platform/KeySink.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using corvendel::platform::FromBytes;
using corvendel::platform::MaskEdit;
using corvendel::platform::Responder;

class MaskEditTest : public QObject {
    Q_OBJECT

    KeySink* window = nullptr;
    // Both edits are children of window and are deleted with it, so cleanup frees window alone.
    MaskEdit* edit = nullptr;
    QLineEdit* other = nullptr;

    // Takes the focus away first, so that the box gets a real focus-in even if it held the focus
    // before. Esc goes back to the text present at that moment, so a test sets its starting text
    // before calling this. A failed wait returns from this helper, not from the test that called
    // it.
    void FocusEdit()
    {
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
    }

private slots:
    void init()
    {
        window = new KeySink;
        // The mask's three characters give the three positions that the expected texts below count
        // on.
        edit = new MaskEdit(QStringLiteral("xxx"), window);
        edit->setGeometry(0, 0, 60, 21);
        other = new QLineEdit(window);
        other->setGeometry(0, 30, 60, 21);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() { delete window; }

    void TextHasTheMasksLengthWithSpacesForEmptyPositions_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << "1#0" << "1#0";
        // Shorter texts are padded on the right: "1" fills the first position and the other two
        // read as spaces.
        QTest::newRow("short") << "1" << "1  ";
        QTest::newRow("spaces kept") << " 1 " << " 1 ";
        QTest::newRow("empty") << "" << "   ";
        // What lies past the third position is dropped, so "1234" leaves "123".
        QTest::newRow("long") << "1234" << "123";
    }
    void TextHasTheMasksLengthWithSpacesForEmptyPositions()
    {
        QFETCH(QString, set);
        QFETCH(QString, text);
        edit->SetText(set);
        QCOMPARE(edit->Text(), text);
    }

    // "_" is a character like any other; an empty position shows a glyph
    // of its own and reads as a space.
    void UnderscoreShowsAsItselfAndEmptyPositionsApart()
    {
        edit->SetText(QStringLiteral("a"));
        QCOMPARE(edit->displayText(), QStringLiteral("a") + QString(2, QChar(0x2017)));
        FocusEdit();
        edit->setCursorPosition(1);
        QTest::keyClicks(edit, QStringLiteral("_"));
        QCOMPARE(edit->displayText(), QStringLiteral("a_") + QString(QChar(0x2017)));
        QCOMPARE(edit->Text(), QStringLiteral("a_ "));
        // A space set between two characters is drawn as a space, not as the glyph of an empty
        // position, although Text() would read the same for both.
        edit->SetText(QStringLiteral("_ _"));
        QCOMPARE(edit->displayText(), QStringLiteral("_ _"));
        QCOMPARE(edit->Text(), QStringLiteral("_ _"));
    }

    void ReportsEveryChangeOfTheShownText()
    {
        edit->SetText(QStringLiteral("###"));
        QSignalSpy change(edit, &MaskEdit::Change);
        edit->SetText(QStringLiteral("###"));
        QCOMPARE(change.count(), 0);
        edit->SetText(QStringLiteral("1"));
        QCOMPARE(change.count(), 1);
        // Text() already reads "1" and two spaces after "1" was set, so setting the padded form
        // counts as no change.
        edit->SetText(QStringLiteral("1  "));
        QCOMPARE(change.count(), 1);
        edit->SetText(QStringLiteral("123"));
        QCOMPARE(change.count(), 2);

        FocusEdit();
        edit->setCursorPosition(1);
        // Each key overwrites the position at the cursor: in "123" the space replaces the 2 and
        // the 0 replaces the 3. That is one Change per key, 2 + 2 = 4 in all.
        QTest::keyClicks(edit, QStringLiteral(" 0"));
        QCOMPARE(edit->Text(), QStringLiteral("1 0"));
        QCOMPARE(change.count(), 4);
    }

    void EscPutsBackTheTextFromWhenTheFocusCameOnlyAfterTyping()
    {
        edit->SetText(QStringLiteral("abc"));
        FocusEdit();
        // Nothing has been typed since the focus came, so the box has nothing to put back and lets
        // Esc go up to the window, as it does Return.
        QTest::keyClick(edit, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(window->Keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return}));

        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QStringLiteral("xy"));
        QCOMPARE(edit->Text(), QStringLiteral("xyc"));
        // A context menu in between does not count as a new arrival.
        other->setFocus(Qt::PopupFocusReason);
        // The popup reason keeps the remembered text at "abc". Were it taken anew here, Esc would
        // bring back "xyc".
        edit->setFocus(Qt::PopupFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy change(edit, &MaskEdit::Change);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->Text(), QStringLiteral("abc"));
        // Two characters were typed, but they are put back in one step, with one Change. The box
        // uses up this Esc, so the window's count stays at 2.
        QCOMPARE(change.count(), 1);
        QCOMPARE(window->Keys.size(), 2u);
        // Restored, the box no longer counts as typed into.
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(window->Keys.size(), 3u);
    }

    void RefusesCharactersWithoutASingleByteForm()
    {
        Responder responder;
        edit->SetText(QStringLiteral("ab"));
        FocusEdit();
        edit->setCursorPosition(2);
        // The character reaches the box only as the event's text, since Key_unknown names no key.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(QChar(0x3A9)), Qt::NoModifier);
        QCOMPARE(edit->Text(), QStringLiteral("ab "));
        QCOMPARE(responder.Beeps, 1);
        // The glyph shown for a control byte does not type that byte.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(QChar(0x2401)), Qt::NoModifier);
        QCOMPARE(edit->Text(), QStringLiteral("ab "));
        QCOMPARE(responder.Beeps, 2);
        // Nor does it pasted: the picture of LF would put a line break into
        // a Rule.
        edit->setCursorPosition(1);
        QApplication::clipboard()->setText(QString(QChar(0x240A)));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The cursor stood before "b", so a paste that got through would have altered the text.
        QCOMPARE(edit->Text(), QStringLiteral("ab "));
        QCOMPARE(responder.Beeps, 3);
        // A control byte the program set stays, and comes back by undo.
        edit->SetText(FromBytes("\x01" "bc"));
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->Text(), QStringLiteral("xbc"));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        // The literal is in two pieces because \x takes as many hex digits as follow, and b and c
        // are hex digits too.
        QCOMPARE(edit->Text(), FromBytes("\x01" "bc"));
        // Neither setting the control byte nor bringing it back by undo is refused, so the count
        // stays where the paste left it.
        QCOMPARE(responder.Beeps, 3);
    }

    // Every byte, in every position, reads back as set and is drawn visibly.
    void KeepsEveryByteAsSet_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("last") << 2;
    }
    void KeepsEveryByteAsSet()
    {
        QFETCH(int, position);
        Responder responder;
        // An int counter is needed: an unsigned char wraps from 255 to 0 and the loop would never
        // end.
        for (int b = 0; b < 256; ++b) {
            std::string bytes = "abc";
            bytes[position] = static_cast<char>(b);
            const QString text = FromBytes(bytes);
            edit->SetText(text);
            QCOMPARE(edit->Text(), text);
            // Control bytes must be drawn as something printable, though Text() still gives back
            // the byte itself. A failure prints the number of the byte.
            QVERIFY2(edit->displayText()[position].isPrint(), qPrintable(QString::number(b)));
        }
        QCOMPARE(responder.Beeps, 0);
    }

    void TypingKeepsTheBytesOfTheOtherPositions()
    {
        // The length is passed because the text starts with a zero byte, at which a plain C string
        // would end.
        const QString held = FromBytes(std::string("\0_\x9d", 3));
        edit->SetText(held);
        FocusEdit();
        QSignalSpy change(edit, &MaskEdit::Change);
        edit->setCursorPosition(1);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->Text(), FromBytes(std::string("\0x\x9d", 3)));
        QTest::keyClick(edit, Qt::Key_Delete);
        // Typing x moved the cursor on to the last position, so Delete empties that one, and it
        // reads as a space.
        QCOMPARE(edit->Text(), FromBytes(std::string("\0x ", 3)));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->Text(), held);
        // One Change each for the typed x, the Delete and the Esc.
        QCOMPARE(change.count(), 3);
    }
};

QTEST_MAIN(MaskEditTest)
#include "MaskEditTest.moc"
