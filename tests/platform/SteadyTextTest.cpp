// A label whose text changes every frame, as the machine's section of the
// status bar does during a run: held at its size while the text fits, it
// lays out nothing; a wider text still shows whole, and once the texts stop
// coming the layout fits the label to its text again.
#include "platform/SteadyText.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

using corvendel::platform::SetSteadyText;

namespace {
// Counts the layout requests that reach a widget.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};
} // namespace

class SteadyTextTest : public QObject {
    Q_OBJECT

private slots:
    void aHeldLabelLaysOutOnlyForAWiderText()
    {
        QStatusBar bar;
        bar.resize(600, 20);
        auto* panel = new QLabel(QStringLiteral("Ready"), &bar);
        bar.addWidget(panel, 1);
        auto* section = new QLabel(&bar);
        section->setMinimumWidth(1);
        bar.addPermanentWidget(section);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        SetSteadyText(*section, QStringLiteral("State 1   Steps 1,000"), false);
        QTRY_VERIFY(section->width() >= section->sizeHint().width());

        // The first steady text holds the label, once; texts as long or
        // shorter after it are shown, and nothing is laid out.
        const int held = section->width();
        SetSteadyText(*section, QStringLiteral("State 2   Steps 2,000"), true);
        QCoreApplication::processEvents();
        LayoutRequests requests(bar);
        for (const char* text : {"State 3   Steps 3", "State 4   Steps 4,000", "State 5   Steps 5,000"}) {
            SetSteadyText(*section, QString::fromLatin1(text), true);
            QCoreApplication::processEvents();
            QCOMPARE(section->text(), QString::fromLatin1(text));
            QCOMPARE(section->width(), held);
        }
        QCOMPARE(requests.count, 0);

        // A wider text gets the room to show whole.
        SetSteadyText(*section, QStringLiteral("State 4   Steps 4,000,000   Memory 1.0 MB"), true);
        QTRY_VERIFY(section->width() >= section->sizeHint().width());
        QVERIFY(section->width() > held);

        // The last text, not steady: the section fits it and takes its own
        // limits back, so a narrow bar may cut it again.
        SetSteadyText(*section, QStringLiteral("Halted"), false);
        QTRY_COMPARE(section->width(), section->sizeHint().width());
        QCOMPARE(section->minimumWidth(), 1);
        QCOMPARE(section->maximumWidth(), QWIDGETSIZE_MAX);
    }

    void aHiddenLabelIsNotHeld()
    {
        QLabel label;
        SetSteadyText(label, QStringLiteral("State 1"), true);
        QCOMPARE(label.text(), QStringLiteral("State 1"));
        QVERIFY(label.minimumSize() != label.maximumSize());
    }
};

QTEST_MAIN(SteadyTextTest)
#include "SteadyTextTest.moc"
