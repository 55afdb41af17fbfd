// The diagram windows of the View menu: they open and close from their
// items, follow the active document's steps and step backs, zoom, tell
// what the mouse points at, and export.

#include "tests/ui/FrameWithFolder.h"

#include "diagrams/PngFile.h"
#include "diagrams/SpaceTime.h"
#include "diagrams/SpaceTimePng.h"
#include "platform/BitBtn.h"
#include "platform/Hints.h"
#include "platform/MessageBox.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "ui/diagrams/DiagramWindows.h"
#include "ui/diagrams/SpaceTimeView.h"
#include "ui/diagrams/SpaceTimeWindow.h"
#include "ui/diagrams/StateDiagramView.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace diagrams = corvendel::diagrams;

// Opens the state diagram and the space-time diagram from their menu items and checks that they
// follow the machine of the active document, answer the mouse and export what they show. A test
// changes the machine, reports it through Document().Changed or uses the window's own controls,
// and then waits, because layouts and drawings are finished later than the change that asks for
// them. Space-time pictures are compared with DrawnNow, which draws the same machine directly at
// the same size. StartFrame and StopFrame enclose each test function and supply the frame, its
// initial document and the responder that answers file dialogs.
class DiagramWindowsTest : public QObject, FrameWithFolder {
    Q_OBJECT

    corvendel::Machine& M() { return initial->Machine(); }

    // The two-state busy beaver, its head with room to go left.
    void LoadBusyBeaver2()
    {
        // The order counts: the tests name an edge by its index, so 0 is the first Rule here and 2
        // the third.
        corvendel::AddRuleTexts(M().Rules(), {
                                                 {"0", " ##", "1##", "R", "1"},
                                                 {"0", "1##", "1##", "L", "0"},
                                                 {"1", " ##", "1##", "L", "0"},
                                                 {"1", "1##", "1##", "S", "0"},
                                             });
        // From column 3 the head goes to 4, 3, 2 and 3 and stays there on the fifth step, which
        // halts. Column 2 is the furthest left it gets.
        M().HeadPos = 3;
        // The Rules and the head were set directly on the machine, so the document has to announce
        // the change before the windows can follow it.
        initial->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
    }

    StateDiagramWindow* OpenStateDiagram()
    {
        // The item switches the window on and off, so calling this while the window is shown would
        // hide it.
        frame->Diagrams->ViewStateDiagram->trigger();
        StateDiagramWindow* window = frame->Diagrams->StateDiagram();
        if (window) {
            // A timeout here does not fail the test; maybe_unused only keeps the ignored result
            // from causing a warning.
            [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(window);
            WaitForLayout(*window);
        }
        return window;
    }

    // Opens the space-time diagram and waits for its first picture.
    SpaceTimeWindow* OpenSpaceTime()
    {
        frame->Diagrams->ViewSpaceTimeDiagram->trigger();
        SpaceTimeWindow* window = frame->Diagrams->SpaceTime();
        if (window) {
            [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(window);
            WaitForPicture(*window);
        }
        return window;
    }

    // A mouse move over the widget, as the window system delivers it.
    static void MoveMouse(QWidget* widget, QPoint at, Qt::MouseButtons buttons)
    {
        // Both the position in the widget and the one on the screen are given. A move presses no
        // button itself, hence NoButton, while buttons tells which are held down during a drag.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // The worker's layout shown, or the sentence that stands for it.
    static void WaitForLayout(StateDiagramWindow& window)
    {
        // When a QTRY check fails inside a helper it returns from the helper only: the failure is
        // recorded, but the calling test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!window.LayingOut(), 10000);
    }

    static void WaitForPicture(SpaceTimeWindow& window)
    {
        // Both conditions are needed: there may be no picture yet, and a picture that is shown may
        // be about to be replaced by a drawing under way.
        QTRY_VERIFY_WITH_TIMEOUT(window.Picture() && !window.Drawing(), 10000);
    }

    // The picture a drawing of the machine as it stands gives at that size.
    diagrams::SpaceTimePicture DrawnNow(const SpaceTimeWindow& window, std::int64_t first = 0,
                                        std::int64_t last = -1)
    {
        // The size comes from the picture the window shows, so the two can be compared pixel by
        // pixel. A picture must exist before this is called. The default range, 0 to -1, covers
        // the whole run.
        diagrams::SpaceTimeRequest request;
        request.width = window.Picture()->width;
        request.height = window.Picture()->height;
        // The position in the box serves as the number of the Track; 2 is the Data track.
        request.track = window.TrackBox->currentIndex();
        request.firstTime = first;
        request.lastTime = last;
        diagrams::SpaceTimePicture picture;
        diagrams::DrawSpaceTime(M().History, M().GetBand(), M().HeadPos, M().State, request, picture);
        return picture;
    }

private slots:
    // Qt Test calls init before and cleanup after each test function, so a frame never outlives
    // its test.
    void init() { StartFrame(); }
    void cleanup() { StopFrame(); }

    void viewItemsShowAndHideTheirWindowsWithCheckMarksAndHints()
    {
        QAction* state = frame->Diagrams->ViewStateDiagram;
        QAction* spaceTime = frame->Diagrams->ViewSpaceTimeDiagram;
        QVERIFY(frame->ViewMenu->actions().contains(state));
        QCOMPARE(corvendel::platform::HintOf(state),
                 QStringLiteral("State diagram | Show the states and Rules of the active machine as a graph"));
        QCOMPARE(corvendel::platform::HintOf(spaceTime),
                 QStringLiteral("Space-time diagram | Show the run of the active machine, one row per step"));
        QVERIFY(!state->isChecked());
        QVERIFY(state->isEnabled());

        StateDiagramWindow* window = OpenStateDiagram();
        QVERIFY(window && window->isVisible());
        QVERIFY(state->isChecked());
        QCOMPARE(window->Caption->text(), QStringLiteral("Turing Machine1: no Rules"));
        // The second trigger hides the window again and takes the check mark away.
        state->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(!state->isChecked());

        // With no document the items stay enabled only to hide a shown window.
        SpaceTimeWindow* times = OpenSpaceTime();
        QVERIFY(times);
        // At this point the state diagram is hidden and the space-time window is shown, so closing
        // the only document tests both cases: the first item is disabled, the second stays enabled
        // until its window is hidden.
        initial->close();
        IdlePass();
        QTRY_COMPARE(times->RangeLabel->text(), QStringLiteral("No document"));
        QVERIFY(!state->isEnabled());
        QVERIFY(spaceTime->isEnabled());
        spaceTime->trigger();
        IdlePass();
        QVERIFY(!spaceTime->isEnabled());
    }

    void stateDiagramFollowsStepsStepBackAndRuleEdits()
    {
        LoadBusyBeaver2();
        StateDiagramWindow* window = OpenStateDiagram();
        QVERIFY(window);
        // The nodes are the states 0 and 1 and the halt that the fourth Rule leads to. Each of the
        // four Rules has an edge of its own because no two share both ends.
        QCOMPARE(window->Graph().nodes.size(), 3u);
        QCOMPARE(window->Graph().edges.size(), 4u);
        // The optional tells node 0 from no highlight at all. No edge is marked yet because no
        // step has been taken.
        QCOMPARE(window->Highlight().node, std::optional<std::size_t>(0));
        QVERIFY(!window->Highlight().edge);

        QTest::mouseClick(initial->SpeedButton2, Qt::LeftButton); // 0 -> 1
        QTRY_COMPARE(window->Highlight().node, std::optional<std::size_t>(1));
        QCOMPARE(window->Highlight().edge, std::optional<std::size_t>(0));
        QTest::mouseClick(initial->SpeedButton2, Qt::LeftButton); // 1 -> 0
        QTRY_COMPARE(window->Highlight().edge, std::optional<std::size_t>(2));
        // The marked edge belongs to the last step still in the history: after going back from two
        // steps to one it is edge 0 again, and with no step left there is none.
        QTest::mouseClick(initial->SpeedButton1, Qt::LeftButton); // back to 1
        QTRY_COMPARE(window->Highlight().edge, std::optional<std::size_t>(0));
        QCOMPARE(window->Highlight().node, std::optional<std::size_t>(1));
        QTest::mouseClick(initial->SpeedButton1, Qt::LeftButton);
        QTRY_VERIFY(!window->Highlight().edge);
        QCOMPARE(window->Highlight().node, std::optional<std::size_t>(0));

        // A new Rule to a new state: laid out again.
        M().Rules().Add("1", {"x##", "x##", "R", "7"});
        initial->Document().Changed(corvendel::Change::Replaced);
        // Laid out in the worker: the picture before stays until then.
        QVERIFY(window->LayingOut());
        QCOMPARE(window->Graph().nodes.size(), 3u);
        QTRY_COMPARE(window->Graph().nodes.size(), 4u);
        // The new state comes third, so the node for the halt moves up to index 3. Indices found
        // before an edit of the Rules do not hold after it.
        QCOMPARE(window->Graph().nodes[2].label, std::string("7"));
    }

    // Labels drawn where Graphviz left them room, in the texts the SVG
    // writes: an entity-like State, control characters, and an edge of 200
    // Rules that shows twelve and the count, all of them in its tool tip.
    void stateDiagramLabelsKeepToTheirRoomAndMatchTheSvg()
    {
        // The State is literally the five characters &amp;, so a label or an export that took it
        // for an entity would show a single & instead.
        corvendel::AddRuleTexts(M().Rules(), {
                                                 {"&amp;", "\x01##", "<##", "R", "1"},
                                                 {"1", "a##", "b##", "L", "&amp;"},
                                             });
        // All 200 Rules lead from 1 to 2 and share one edge. It shows r0 to r11 and counts the
        // rest, 200 - 12 = 188; the loop below leaves 18 - 12 = 6.
        for (int i = 0; i < 200; ++i)
            M().Rules().Add("1", {"r" + std::to_string(i), "###", "R", "2"});
        for (int i = 0; i < 18; ++i) // a loop with more than twelve
            M().Rules().Add("2", {"s" + std::to_string(i), "###", "R", "2"});
        initial->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
        StateDiagramWindow* window = OpenStateDiagram();
        QVERIFY(window);
        WaitForLayout(*window);
        QCOMPARE(window->Graph().nodes.size(), 3u);
        // The same graph is laid out a second time here. The comparison relies on this giving the
        // same places as the layout the window shows.
        const diagrams::GraphLayout layout = diagrams::LayOut(window->Graph());
        std::vector<QRectF> rooms;
        // Turns a centre and a size into a rectangle, with one unit of tolerance on each side.
        const auto roomOf = [](const diagrams::LabelShape& label) {
            QRectF room(0, 0, label.width, label.height);
            room.moveCenter(QPointF(label.centre.x, label.centre.y));
            return room.adjusted(-1, -1, 1, 1);
        };
        for (const diagrams::EdgeShape& edge : layout.edges)
            rooms.push_back(roomOf(edge.label));
        // Keeps the full outline of each node, in the order of Graph().nodes, because the check of
        // the state names below uses the same index for both.
        std::vector<QRectF> nodes;
        for (const diagrams::NodeShape& node : layout.nodes) {
            QRectF box(0, 0, node.width, node.height);
            box.moveCenter(QPointF(node.centre.x, node.centre.y));
            nodes.push_back(box);
            rooms.push_back(roomOf(node.label));
        }
        QStringList texts;
        QString manyTip;
        // The scene also holds lines and shapes; the cast picks out the texts and skips the rest.
        for (QGraphicsItem* item : window->View->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (!text)
                continue;
            texts << text->text();
            // Half a unit is taken off each side, so a text that just touches an outline does not
            // count as crossing it.
            const QRectF drawn = text->sceneBoundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
            // A text has to lie inside one of the rooms as a whole; lying partly in two
            // neighbouring ones is not enough.
            QVERIFY2(std::any_of(rooms.begin(), rooms.end(), [&](const QRectF& room) { return room.contains(drawn); }),
                     qPrintable(text->text()));
            // An edge's line clear of every node.
            if (!std::any_of(nodes.begin(), nodes.end(), [&](const QRectF& n) { return n.contains(drawn); }))
                for (const QRectF& node : nodes)
                    QVERIFY2(!node.intersects(drawn), qPrintable(text->text()));
            if (text->text() == QStringLiteral("+188 more"))
                manyTip = text->toolTip();
            // A state's name inside its node.
            for (std::size_t i = 0; i < window->Graph().nodes.size(); ++i)
                if (text->text() == QString::fromUtf8(window->Graph().nodes[i].label))
                    QVERIFY2(nodes[i].contains(drawn), qPrintable(text->text()));
        }
        QVERIFY(texts.contains(QStringLiteral("&amp;")));
        QVERIFY(texts.contains(QStringLiteral("\\x01## \u2192 <##, R")));
        QVERIFY(texts.contains(QStringLiteral("+6 more")));
        // Counting starts at r0, so r11 is the twelfth and last line drawn, and r12 appears only
        // in the tool tip.
        QVERIFY(texts.contains(QStringLiteral("r11 \u2192 ###, R")));
        QVERIFY(!texts.contains(QStringLiteral("r12 \u2192 ###, R")));
        // 200 lines are separated by 199 line breaks.
        QCOMPARE(manyTip.count(QLatin1Char('\n')), 199);
        QVERIFY(manyTip.contains(QStringLiteral("r199 \u2192 ###, R")));

        // The SVG and the PNG export the same lines.
        const QString svg = PathOf(QStringLiteral("labels.svg"));
        // The answer must be queued before the click, because the export asks for a file name
        // while the click is being handled.
        responder->FileAnswers.push_back(svg);
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(svgFile.readAll());
        // With the leading > and the closing tag the label must be the whole content of its text
        // element, not just a part of a longer one.
        for (const QString& text : texts)
            QVERIFY2(written.contains(QLatin1Char('>') + text.toHtmlEscaped().replace(QLatin1String("&#39;"),
                                                                                        QLatin1String("&apos;")) +
                                      QStringLiteral("</text>")),
                     qPrintable(text));
    }

    void aMachineOfTooManyStatesGetsASentenceInsteadOfALayout()
    {
        LoadBusyBeaver2();
        StateDiagramWindow* window = OpenStateDiagram();
        QVERIFY(window);
        QCOMPARE(window->Graph().nodes.size(), 3u);
        // One state more than the diagram lays out.
        const std::size_t states = StateDiagramWindow::kMostStatesLaidOut + 1;
        M().Rules().Clear();
        // The states form a ring: the modulo sends the last one back to 0, so no state beyond the
        // intended number comes into being.
        for (std::size_t s = 0; s < states; ++s)
            M().Rules().Add(std::to_string(s), {"###", "###", "R", std::to_string((s + 1) % states)});
        initial->Document().Changed(corvendel::Change::Replaced);
        WaitForLayout(*window);
        QCOMPARE(window->Caption->text(),
                 QStringLiteral("Turing Machine1: %1 states: the diagram is laid out for %2 states at the most")
                     .arg(states)
                     .arg(StateDiagramWindow::kMostStatesLaidOut));
        // The earlier graph of three nodes must not stay behind the sentence, and with no graph
        // there is nothing to export.
        QVERIFY(window->Graph().nodes.empty());
        QVERIFY(!window->ExportButton->isEnabled());
    }

    void stateDiagramZoomsFitsAndExportsSvgAndPng()
    {
        LoadBusyBeaver2();
        StateDiagramWindow* window = OpenStateDiagram();
        QVERIFY(window);
        const double start = window->View->Zoom();
        QTest::mouseClick(window->ZoomInButton, Qt::LeftButton);
        QVERIFY(window->View->Zoom() > start);
        QTest::mouseClick(window->ZoomOutButton, Qt::LeftButton);
        // One step out has to undo one step in. QCOMPARE allows doubles a small relative
        // difference, so rounding does not matter.
        QCOMPARE(window->View->Zoom(), start);
        window->View->setFocus();
        QTest::keyClick(window->View, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(window->View->Zoom() < start);
        // A graph of three nodes is smaller than a window of this size, so fitting has to enlarge
        // it beyond 1.
        window->resize(900, 900);
        QTest::mouseClick(window->FitButton, Qt::LeftButton);
        const double fitted = window->View->Zoom();
        QVERIFY(fitted > 1);
        // An edit of the Rules lays the graph out again and keeps the zoom.
        M().Rules().Add("0", {"x##", "x##", "R", "0"});
        initial->Document().Changed(corvendel::Change::Replaced);
        // The new Rule leads from 0 to 0 like the second one and joins its edge, so edge 1 now has
        // two lines. Waiting for that shows that the new layout has arrived before the zoom is
        // compared.
        QTRY_COMPARE(window->Graph().edges[1].lines.size(), 2u);
        QCOMPARE(window->View->Zoom(), fitted);

        const QString svg = PathOf(QStringLiteral("states.svg"));
        responder->FileAnswers.push_back(svg);
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        QCOMPARE(responder->FileDialogs.back(), QStringLiteral("Export State Diagram"));
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray text = svgFile.readAll();
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains("#d62728")); // state 0 highlighted

        const QString png = PathOf(QStringLiteral("states.png"));
        responder->FileAnswers.push_back(png);
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 100);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));

        // A name without extension takes the chosen filter's: PNG, not SVG.
        responder->FileAnswers.push_back(PathOf(QStringLiteral("picture")));
        // Chooses the second filter, PNG, while the name itself has no extension to go by.
        responder->FilterAnswers.push_back(2);
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        // The file must exist under the completed name only, neither with the other extension nor
        // under the bare name.
        QVERIFY(!QFile::exists(PathOf(QStringLiteral("picture.svg"))));
        QVERIFY(!QFile::exists(PathOf(QStringLiteral("picture"))));
        QFile chosen(PathOf(QStringLiteral("picture.png")));
        QVERIFY(chosen.open(QIODevice::ReadOnly));
        // The first eight bytes of any PNG file are this fixed signature, so the content is
        // checked as well as the name.
        QVERIFY(chosen.read(8) == QByteArray("\x89PNG\r\n\x1a\n"));

        // A file that cannot be written gives the error box.
        responder->FileAnswers.push_back(PathOf(QStringLiteral("missing/states.svg")));
        // The folder in this path does not exist, and the export reports that it cannot create the
        // file instead of making the folder.
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        QCOMPARE(responder->Boxes.back().text,
                 QStringLiteral("Cannot create file %1.").arg(PathOf(QStringLiteral("missing/states.svg"))));
    }

    void spaceTimeDiagramFollowsStepsAndStepBack()
    {
        LoadBusyBeaver2();
        SpaceTimeWindow* window = OpenSpaceTime();
        QVERIFY(window);
        // Before the first step the picture covers time 0 alone.
        QCOMPARE(window->Picture()->lastTime, 0);
        // Four of the five steps are taken, so the machine has not halted yet when it is stepped
        // back.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(initial->SpeedButton2, Qt::LeftButton);
        // The clicks may lead to pictures of shorter runs in between, so the wait asks for the
        // right last time and for no drawing under way.
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->lastTime == 4 && !window->Drawing(), 10000);
        QCOMPARE(diagrams::ToRgb(*window->Picture()), diagrams::ToRgb(DrawnNow(*window)));
        QTest::mouseClick(initial->SpeedButton1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->lastTime == 3 && !window->Drawing(), 10000);
        // The window may have settled to another size since the last picture.
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->width == window->View->width() && !window->Drawing(), 10000);
        QCOMPARE(diagrams::ToRgb(*window->Picture()), diagrams::ToRgb(DrawnNow(*window)));
        // The newest row is the machine as it stands, so after the step back it must show the
        // restored head and State.
        QCOMPARE(window->Picture()->rows.back().head, M().HeadPos);
        QCOMPARE(window->Picture()->rows.back().state, M().State);
    }

    void bandEditsChangeTheExportedPicture()
    {
        LoadBusyBeaver2();
        // After three steps the head is on column 2, which is still blank, while columns 3 and 4
        // hold a 1.
        for (int i = 0; i < 3; ++i)
            M().Step();
        SpaceTimeWindow* window = OpenSpaceTime();
        QVERIFY(window);
        // Returns the decoded pixels instead of the bytes of the file, so a comparison does not
        // depend on how the PNG was compressed.
        const auto exported = [&](const QString& name) {
            const QString png = PathOf(name);
            responder->FileAnswers.push_back(png);
            QTest::mouseClick(window->ExportButton, Qt::LeftButton);
            return diagrams::ReadPng(Bytes(png)).pixels;
        };
        const auto before = exported(QStringLiteral("before.png"));

        // A symbol typed under the head shows in the newest row.
        initial->StringGrid1->setFocus();
        initial->StringGrid1->SetCol(M().HeadPos);
        QTest::keyClicks(initial->StringGrid1, QStringLiteral("x"));
        QCOMPARE(M().ReadCell(corvendel::Track1, M().HeadPos), "x");
        // The blank, the 1 and the new x make three symbols. The run is no longer than before, so
        // the last time could not tell that the new picture has come.
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture() && !window->Drawing() &&
                                     window->Picture()->symbols.size() == 3, 10000);
        QCOMPARE(diagrams::ToRgb(*window->Picture()), diagrams::ToRgb(DrawnNow(*window)));
        const auto typed = exported(QStringLiteral("typed.png"));
        QVERIFY(typed != before);
        QCOMPARE(typed, diagrams::ImageOf(*window->Picture()).pixels);

        // Clear band leaves blanks only in the newest row.
        initial->LastBandRow = initial->StringGrid1;
        // The item is triggered without opening the popup; it acts on the row that LastBandRow
        // names, which was set just before.
        initial->ClearBand->trigger();
        // Neither the length of the run nor the size of the picture changes here, so the wait
        // compares all the pixels until they agree.
        QTRY_VERIFY_WITH_TIMEOUT(
            !window->Drawing() && diagrams::ToRgb(*window->Picture()) == diagrams::ToRgb(DrawnNow(*window)), 10000);
        QVERIFY(exported(QStringLiteral("cleared.png")) != typed);
    }

    void closingTheLastDocumentClearsBothWindows()
    {
        LoadBusyBeaver2();
        // This step is taken before the windows open, so they have a history to show from the
        // start.
        M().Step();
        StateDiagramWindow* states = OpenStateDiagram();
        SpaceTimeWindow* times = OpenSpaceTime();
        QVERIFY(states && times);
        QVERIFY(!states->Graph().nodes.empty());
        QVERIFY(states->ExportButton->isEnabled() && times->ExportButton->isEnabled());

        // Marks the document as saved, so that close finds no unsaved change to ask about.
        initial->Document().Saved();
        initial->close();
        // At once: nothing of the closed document stays to be shown or exported.
        QCOMPARE(states->Caption->text(), QStringLiteral("No document"));
        QVERIFY(states->Graph().nodes.empty());
        QVERIFY(!states->ExportButton->isEnabled());
        QCOMPARE(times->RangeLabel->text(), QStringLiteral("No document"));
        QVERIFY(!times->Picture());
        QVERIFY(!times->ExportButton->isEnabled());

        // A new document is followed as it becomes the one in front.
        frame->NewAction->trigger();
        // The number goes on counting: the new document is the second one although the first is
        // gone.
        QTRY_COMPARE(states->Caption->text(), QStringLiteral("Turing Machine2: no Rules"));
        QTRY_VERIFY_WITH_TIMEOUT(times->Picture() && !times->Drawing(), 10000);
        QVERIFY(times->RangeLabel->text().startsWith(QStringLiteral("Turing Machine2:")));
    }

    void spaceTimeDoubleClickGoesToTheRowsFirstStep()
    {
        LoadBusyBeaver2();
        // Takes the busy beaver through its five steps to the halt, so the picture covers the
        // times 0 to 5.
        while (M().State != corvendel::kHalted)
            M().Step();
        const auto steps = M().History.Size();
        SpaceTimeWindow* window = OpenSpaceTime();
        QVERIFY(window);
        // Fewer steps than rows: each row shows one step, the one it names.
        const int row = window->Picture()->height / 2;
        // rows has one entry for each row of pixels, and its time is the step that a click at that
        // height means.
        const std::int64_t step = window->Picture()->rows[static_cast<std::size_t>(row)].time;
        // A step strictly between the start and the end makes sure that the double-click has
        // something to undo and does not simply go to step 0.
        QVERIFY(step > 0 && static_cast<std::size_t>(step) < steps);
        MoveMouse(window->View, QPoint(3, row), Qt::NoButton);
        QTRY_VERIFY(window->HoverInfo->text().endsWith(QStringLiteral("double-click to go to step %1").arg(step)));
        QTest::mouseDClick(window->View, Qt::LeftButton, {}, QPoint(3, row));
        // Going to step n leaves exactly n steps in the history; the later ones are taken back.
        QCOMPARE(M().History.Size(), static_cast<std::size_t>(step));
        // The picture follows the step back; the top row is step 0.
        WaitForPicture(*window);
        // The picture may have been redrawn since the first double-click, so the second uses the
        // top row, which stands for time 0 in any picture of the whole run.
        QTest::mouseDClick(window->View, Qt::LeftButton, {}, QPoint(3, 0));
        QCOMPARE(M().History.Size(), std::size_t{0});
        QCOMPARE(M().State, 0);
    }

    void spaceTimeZoomsIntoRowsTellsWhatIsPointedAtAndExports()
    {
        LoadBusyBeaver2();
        while (M().State != corvendel::kHalted)
            M().Step();
        // Converted to a signed type so that it can be compared with the times of the picture.
        const auto steps = static_cast<std::int64_t>(M().History.Size());
        SpaceTimeWindow* window = OpenSpaceTime();
        QVERIFY(window);
        // This refers to the picture the window holds now, so it must not be read once another has
        // replaced it. The height is taken from it before the drag starts.
        const diagrams::SpaceTimePicture& whole = *window->Picture();
        QCOMPARE(whole.lastTime, steps);

        // Hovering over the bottom row tells the machine as it stands.
        MoveMouse(window->View, QPoint(3, whole.height - 1), Qt::NoButton);
        QTRY_VERIFY(window->HoverInfo->text().startsWith(
            QStringLiteral("Step %1, state halted, head column %2;").arg(steps).arg(M().HeadPos)));

        // Dragging over the upper half shows its steps alone.
        const int half = whole.height / 2;
        // Press, move and release make up the drag. The move has to say that the left button is
        // held, otherwise it would look like the hovering above.
        QTest::mousePress(window->View, Qt::LeftButton, {}, QPoint(5, 0));
        MoveMouse(window->View, QPoint(5, half), Qt::LeftButton);
        QTest::mouseRelease(window->View, Qt::LeftButton, {}, QPoint(5, half));
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->lastTime < steps && !window->Drawing(), 10000);
        // Where the range ends depends on the height of the window, so it is read back and then
        // used both for the comparison drawing and for the two boxes.
        const std::int64_t last = window->Picture()->lastTime;
        QCOMPARE(window->Picture()->firstTime, 0);
        QCOMPARE(diagrams::ToRgb(*window->Picture()), diagrams::ToRgb(DrawnNow(*window, 0, last)));
        QCOMPARE(window->FromEdit->text(), QStringLiteral("0"));
        QCOMPARE(window->ToEdit->text(), QString::number(last));
        QTest::mouseClick(window->WholeRunButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->lastTime == steps && !window->Drawing(), 10000);
        // For the whole run the box is empty rather than filled with the last step.
        QCOMPARE(window->ToEdit->text(), QString());

        // Typed steps, Enter in either box; the boxes take digits only.
        window->FromEdit->setFocus();
        window->FromEdit->selectAll();
        // The x is refused, so the box holds 2. Selecting the old content first makes the digit
        // replace it instead of following it.
        QTest::keyClicks(window->FromEdit, QStringLiteral("2x"));
        window->ToEdit->setFocus();
        QTest::keyClicks(window->ToEdit, QStringLiteral("4"));
        QTest::keyClick(window->ToEdit, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->firstTime == 2 && !window->Drawing(), 10000);
        // The range is 2 to 4 out of 5 steps, so it leaves something out at both ends.
        QCOMPARE(window->Picture()->lastTime, 4);
        QCOMPARE(diagrams::ToRgb(*window->Picture()), diagrams::ToRgb(DrawnNow(*window, 2, 4)));
        QTest::mouseClick(window->WholeRunButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->firstTime == 0 && !window->Drawing(), 10000);

        // Another Track: the Data track holds blanks only.
        window->TrackBox->setCurrentIndex(2);
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->track == 2 && !window->Drawing(), 10000);
        // The Rules write on the first Track only, so the blank is the one symbol the Data track
        // can show.
        QCOMPARE(window->Picture()->symbols, std::vector<std::string>{" "});
        QVERIFY(window->Legend->text().contains(QStringLiteral("blank")));
        window->TrackBox->setCurrentIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->track == 0 && !window->Drawing(), 10000);
        // The legend is written as markup, where a quotation mark may stand as an entity or as
        // itself, and both are accepted.
        QVERIFY(window->Legend->text().contains(QStringLiteral("&quot;1&quot;")) ||
                window->Legend->text().contains(QStringLiteral("\"1\"")));

        // Export writes the picture shown, the same the runner writes.
        const QString png = PathOf(QStringLiteral("run.png"));
        responder->FileAnswers.push_back(png);
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        QCOMPARE(responder->FileDialogs.back(), QStringLiteral("Export Space-time Diagram"));
        const diagrams::RgbImage written = diagrams::ReadPng(Bytes(png));
        QCOMPARE(written.pixels, diagrams::ImageOf(*window->Picture()).pixels);
        // The legend names the head's path and the tint of its time.
        QVERIFY(window->Legend->text().contains(QStringLiteral("#d62728\">&nbsp;&nbsp;&nbsp;</span>&nbsp;head&nbsp;")));
        QVERIFY(window->Legend->text().contains(
            QStringLiteral("#ffc000\">&nbsp;&nbsp;&nbsp;</span>&nbsp;head's time in a pixel")));

        // The head's layer hidden: the view, the legend and the export show
        // the band alone, without drawing again.
        window->activateWindow();
        // A mnemonic works only in the active window, so the key must not be sent before the
        // window has become active.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(!window->HeadCheck->isChecked()); // a mnemonic clicks after a moment
        // Hiding the head reuses the picture that is already there, so no drawing may have been
        // started.
        QVERIFY(!window->Drawing());
        // The second argument leaves out the head's layer, while the picture underneath is the one
        // exported before.
        const diagrams::RgbImage band = diagrams::ImageOf(*window->Picture(), false);
        QVERIFY(band.pixels != written.pixels);
        // RGB888 uses three bytes a pixel, like the pixels of the exported image, so the two can
        // be compared byte by byte.
        const QImage shown = window->View->Image().convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < shown.height(); ++y)
            QVERIFY(std::equal(shown.constScanLine(y), shown.constScanLine(y) + 3 * shown.width(),
                               band.pixels.begin() + 3 * std::ptrdiff_t{y} * band.width));
        QVERIFY(!window->Legend->text().contains(QStringLiteral("head")));
        responder->FileAnswers.push_back(png);
        QTest::mouseClick(window->ExportButton, Qt::LeftButton);
        // The second export goes to the same path, so it has to replace the earlier file with its
        // head.
        QCOMPARE(diagrams::ReadPng(Bytes(png)).pixels, band.pixels);
    }

    void aDrawingIsNotDoneInsideARunAndShowsItsEnd()
    {
        // The editor's fresh Rule never halts: a run goes on until stopped.
        corvendel::AddRuleTexts(M().Rules(), {{"0", "###", "###", "R", "0"}});
        initial->Document().Changed(corvendel::Change::Replaced);
        IdlePass();
        SpaceTimeWindow* window = OpenSpaceTime();
        QVERIFY(window);
        // The click on RunButton comes back only after the run has ended, so the stop has to be
        // scheduled first. It arrives through the events handled while the machine runs.
        QTimer::singleShot(300, initial, [this] { M().RequestStop(); });
        QTest::mouseClick(initial->RunButton, Qt::LeftButton);
        QVERIFY(!initial->Running());
        // How many steps fit into 300 milliseconds depends on the computer, so the number is read
        // after the run instead of being assumed.
        const auto steps = static_cast<std::int64_t>(M().History.Size());
        QVERIFY(steps > 0);
        // The picture may lag behind during the run, but it must reach the last step once the run
        // is over. The limit is longer than elsewhere because the history can be long.
        QTRY_VERIFY_WITH_TIMEOUT(window->Picture()->lastTime == steps && !window->Drawing(), 20000);
    }
};

QTEST_MAIN(DiagramWindowsTest)
#include "DiagramWindowsTest.moc"
