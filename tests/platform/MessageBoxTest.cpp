/*
 * Checks message boxes, beeps and error guards without anyone there to click. While a Responder
 * lives, boxes and beeps go to it instead of the screen: it records them and supplies the answers.
 * Errors take the same way, since Guard and the application's notify turn an escaping Error into a
 * box that the Responder then holds. One test works without a Responder and shows a real box in
 * order to measure it.
 */
#include "core/Error.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"

#include <QtTest>

using namespace corvendel;
using namespace corvendel::platform;

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void ResponderRecordsAndAnswers()
    {
        Responder responder;
        // One answer is queued for three boxes, so the later two have to fall back on their own
        // buttons.
        responder.Answers.push_back(QMessageBox::No);
        const auto first = MessageBox(QStringLiteral("Cap"), QStringLiteral("Text"), QMessageBox::Warning,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        const auto second = MessageBox(QStringLiteral("Cap"), QStringLiteral("Again"), QMessageBox::Warning,
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // No default button is given here, which leaves the first of the box's buttons as the
        // answer.
        const auto third = MessageBox(QStringLiteral("Cap"), QStringLiteral("Third"), QMessageBox::Question,
                                      QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(first, QMessageBox::No);     // the queued answer
        QCOMPARE(second, QMessageBox::Yes);   // then the default button
        QCOMPARE(third, QMessageBox::Ok);     // then the first button
        QCOMPARE(responder.Boxes.size(), 3u);
        QCOMPARE(responder.Boxes[0].caption, QStringLiteral("Cap"));
        QCOMPARE(responder.Boxes[0].text, QStringLiteral("Text"));
        QCOMPARE(responder.Boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(responder.Boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(responder.Boxes[0].defaultButton, QMessageBox::Yes);
    }

    void LongRunsOfTextWrapInsideTheBox()
    {
        // A zero-width space: it lets a line break at that point and shows nothing.
        const QString breakSign(QChar(0x200B));
        const QLatin1Char x('x');
        QCOMPARE(BreakableText(QStringLiteral("short words stay as they are")), QStringLiteral("short words stay as they are"));
        // A sign goes in after every 20 characters of an unbroken run: 45 letters become 20, 20
        // and 5. The short word after the space is left alone.
        QCOMPARE(BreakableText(QString(45, x) + QStringLiteral(" y")),
                 QString(20, x) + breakSign + QString(20, x) + breakSign + QString(5, x) + QStringLiteral(" y"));

        // A quoted text of 255 bytes wraps: the box stays inside the screen.
        const QString text = QStringLiteral("/tmp/bad.lines: line 1: the symbol \"") + QString(252, x) +
                             QStringLiteral("...\" is not one character.");
        // The 252 letters and the three dots make up the 255. MakeMessageBox only builds the box,
        // so the test can show it and measure it without waiting for an answer.
        const auto box = MakeMessageBox(QStringLiteral("Corvendel"), text, QMessageBox::Critical, QMessageBox::Ok);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const int screen = box->screen()->availableGeometry().width();
        QVERIFY2(box->width() < screen, qPrintable(QStringLiteral("box %1, screen %2").arg(box->width()).arg(screen)));
        // Without the break signs the text must be the one passed in, so wrapping loses no
        // character.
        QCOMPARE(box->text().remove(breakSign), text);
    }

    void NestedResponderAnswersUntilItEnds()
    {
        Responder outer;
        {
            // The inner Responder takes over from the outer one, and its end at the closing brace
            // puts the outer one back. The beep inside must not reach the outer, whose count is
            // still 1 after the second beep.
            Responder inner;
            Beep();
            QCOMPARE(inner.Beeps, 1);
        }
        Beep();
        QCOMPARE(outer.Beeps, 1);
        QCOMPARE(Responder::Current(), &outer);
    }

    void WarningBoxIsCaptionedWithTheTitle()
    {
        Responder responder;
        ShowWarningBox(QStringLiteral("Careful"));
        QCOMPARE(responder.Boxes.size(), 1u);
        QCOMPARE(responder.Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder.Boxes[0].icon, QMessageBox::Warning);
        // The recorded field is a set of flags, and QCOMPARE wants the same type on both sides,
        // hence the conversion.
        QCOMPARE(responder.Boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The guard hands an escaping error to the general error box, its text
    // with the full stop rule applied, and the work after it does not run.
    void GuardShowsTheGeneralErrorBox_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A message ending in a letter gains a full stop; one ending in a full stop or a bracket,
        // or an empty one, is shown unchanged.
        QTest::newRow("letter") << "Grid index out of range" << "Grid index out of range.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("bracket") << "List index out of bounds (3)" << "List index out of bounds (3)";
        QTest::newRow("empty") << "" << "";
    }
    void GuardShowsTheGeneralErrorBox()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        Responder responder;
        bool after = false;
        Guard([&] {
            throw Error(message.toStdString());
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(responder.Boxes.size(), 1u);
        QCOMPARE(responder.Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder.Boxes[0].text, shown);
        QCOMPARE(responder.Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(responder.Boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The application object's notify is the last guard.
    void NotifyCatchesWhatAHandlerLetsEscape()
    {
        // Must exist before the event is sent, or the error would open a real box and the test
        // would wait for a click.
        Responder responder;
        struct Thrower : QObject {
            bool event(QEvent*) override { throw Error("Stream write error"); }
        } thrower;
        QEvent event(QEvent::User);
        // sendEvent calls the application's notify directly and returns after the handler, so the
        // box is recorded by the next line and the event may live on the stack.
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(responder.Boxes.size(), 1u);
        QCOMPARE(responder.Boxes[0].text, QStringLiteral("Stream write error."));
    }
};

// Written out because QTEST_MAIN would create a plain QApplication, whose notify does not turn
// errors into boxes; the notify test needs the Application class.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MessageBoxTest.moc"
