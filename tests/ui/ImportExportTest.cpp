// File > Import... and File > Export... chosen from the menu by keyboard,
// the responder answering the file dialogs, the import dialog and the boxes.

#include "tests/ui/FrameWithFolder.h"

#include "core/RuleTable.h"
#include "platform/ElidedLabel.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialog.h"
#include "ui/main/TImportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>

// Drives import and export through the File menu and checks what comes out: the new document, the
// report, the boxes, the beeps and the written file. A test writes its input into the temporary
// folder, queues the path in FileAnswers, sets OnDialog to act as the user in the dialogs that
// follow, and then calls Choose. The queue and the handler must be in place before Choose, because
// the dialogs are answered while it runs. What the responder recorded is compared afterwards. Its
// lists grow over a test, so a test with several rounds clears them or allows for the earlier
// entries.
class ImportExportTest : public QObject, FrameWithFolder {
    Q_OBJECT

    // A click on File in the menu bar, then the item's mnemonic, as a user chooses it.
    void Choose(Qt::Key mnemonic)
    {
        // A test may call this several times, and a closed menu can be left as the active window,
        // so the frame is made active again before the click.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        // The menu bar is one widget, so the click needs a position: the centre of the rectangle
        // the File title takes up in it.
        QTest::mouseClick(frame->MainMenu, Qt::LeftButton, {},
                          frame->MainMenu->actionGeometry(frame->FileMenu->menuAction()).center());
        // The menu is polled for, since it need not be up when the click returns. The mnemonic
        // goes to the menu itself and would choose nothing before it is open.
        QTRY_VERIFY(frame->FileMenu->isVisible());
        QTest::keyClick(frame->FileMenu, mnemonic);
        // The menu closing shows that the letter matched an item. The idle pass then brings the
        // frame's state up to date before the test looks at it.
        QTRY_VERIFY(!frame->FileMenu->isVisible());
        IdlePass();
    }
    // The import dialog answered with a mirrored import from column 1.
    static void MirroredFromColumnOne(QDialog& dialog)
    {
        // Fits the case where the import is refused: it looks up the import dialog's controls
        // without a check, and a report dialog would not have them. Four symbols written leftwards
        // from column 1 would need columns 1, 0, -1 and -2.
        auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
        // The mirror box comes before the number because switching it changes the offered column,
        // from 50 to 53 for this input. Typed last over the selection, the 1 is what OK sees.
        dialog.findChild<QCheckBox*>(QStringLiteral("MirrorCheck"))->setChecked(true);
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("1"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    }

    // The text of an import report, its headline above its details, and OK
    // pressed; false for any other dialog.
    static bool ReportOf(QDialog& dialog, QStringList& reports)
    {
        // The import dialog and the report both have the caption "Import", so they are told apart
        // by type. Handlers call this first and go on to the import dialog's controls if it
        // returns false.
        auto* report = qobject_cast<corvendel::platform::ReportDialog*>(&dialog);
        if (!report)
            return false;
        reports << report->Headline->text() + QStringLiteral("\n\n") + report->Details->toPlainText();
        QTest::keyClick(report->Buttons->button(QDialogButtonBox::Ok), Qt::Key_Return);
        return true;
    }
    // Both ends are included: from 56 to 61 gives six characters, blanks among them, so a test can
    // also see that nothing was written beside the input.
    static QString Cells(const corvendel::Machine& m, int track, int from, int to)
    {
        QString text;
        for (int c = from; c <= to; ++c)
            text += QString::fromStdString(std::string(m.ReadCell(track, c)));
        return text;
    }

    // Adds one to a binary number: "right" runs to the blank after the input, "carry" turns 1s
    // into 0s leftwards until a 0 or a blank takes the 1. A list such as [1,0] stands for one Rule
    // per symbol, so there are 2 + 1 + 1 + 2 = 6 Rules. "done" has none and therefore halts.
    static constexpr const char* kIncrement = "input: '1011'\n"
                                              "blank: ' '\n"
                                              "start state: right\n"
                                              "table:\n"
                                              "  right:\n"
                                              "    [1,0]: R\n"
                                              "    ' '  : {L: carry}\n"
                                              "  carry:\n"
                                              "    1      : {write: 0, L}\n"
                                              "    [0,' ']: {write: 1, L: done}\n"
                                              "  done:\n";

private slots:
    // Runs before each test function, so each starts with a new folder, a new responder with its
    // counts at zero, and one document whose caption the tests can rely on.
    void init() { StartFrame(QStringLiteral("Turing Machine1")); }
    // Qt Test calls this after a failed test too, so no frame or folder is carried over into the
    // next one.
    void cleanup() { StopFrame(); }

    // The dialog opens with the start column focused and selected: typing
    // a number replaces it.
    void importDialogOpensWithTheStartColumnSelected()
    {
        Write(PathOf(QStringLiteral("increment.yaml")), kIncrement);
        responder->FileAnswers.push_back(PathOf(QStringLiteral("increment.yaml")));
        QStringList reports;
        // Called once for the import dialog and once for the report, which is why the report is
        // dealt with first and ends the call.
        responder->OnDialog = [&](QDialog& dialog) {
            if (ReportOf(dialog, reports))
                return;
            auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
            QVERIFY(start);
            // The keys below go to whatever has the focus, not to the field by name, so this check
            // is what ties them to the start column.
            QCOMPARE(dialog.focusWidget(), start);
            QCOMPARE(start->selectedText(), QStringLiteral("50"));
            // With "50" selected the 7 replaces it. Without the selection the field would hold
            // both the old digits and the new one.
            QTest::keyClicks(dialog.focusWidget(), QStringLiteral("7"));
            QCOMPARE(start->text(), QStringLiteral("7"));
            // Return is pressed in the field, not on a button, so this also shows that the dialog
            // can be confirmed from there.
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        };
        Choose(Qt::Key_I);
        QCOMPARE(responder->Dialogs, (std::vector<QString>{QStringLiteral("Import"), QStringLiteral("Import")}));
        QCOMPARE(reports.size(), 1);
        QVERIFY(frame->ActiveChild);
        // The typed column ends up as the head position, not the 50 that was offered.
        QCOMPARE(frame->ActiveChild->Machine().HeadPos, 7);
    }

    void importAsksForTheStartColumnAndMirrorAndReports()
    {
        Write(PathOf(QStringLiteral("increment.yaml")), kIncrement);
        responder->FileAnswers.push_back(PathOf(QStringLiteral("increment.yaml")));
        QStringList shown;
        QStringList reports;
        responder->OnDialog = [&](QDialog& dialog) {
            if (ReportOf(dialog, reports))
                return;
            auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
            auto* mirror = dialog.findChild<QCheckBox*>(QStringLiteral("MirrorCheck"));
            QVERIFY(start && mirror);
            shown << start->text();
            // The click is aimed at the left edge, where the box is drawn. A check box can be
            // wider than its caption, and a click in the middle of the widget could then miss the
            // part that reacts.
            QTest::mouseClick(mirror, Qt::LeftButton, {}, QPoint(4, mirror->height() / 2));
            // The second reading shows the column moved by the mirror: 50 + 4 - 1 = 53. Written
            // leftwards from 53, the 4 symbols cover 53 down to 50, the same cells as rightwards
            // from 50.
            shown << start->text();
            // The typed 60 differs from both offered values, so the head position below can have
            // come from this field alone.
            start->setFocus();
            start->selectAll();
            QTest::keyClicks(start, QStringLiteral("60"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);

        QCOMPARE(responder->FileDialogs, std::vector<QString>{QStringLiteral("Import")});
        // The dialog, then the report.
        QCOMPARE(responder->Dialogs, (std::vector<QString>{QStringLiteral("Import"), QStringLiteral("Import")}));
        QCOMPARE(shown, QStringList({QStringLiteral("50"), QStringLiteral("53")}));
        const QList<TChild*> documents = OpenDocuments(*frame);
        QCOMPARE(Captions(documents),
                 QStringList({QStringLiteral("Turing Machine1"), QStringLiteral("increment.yaml")}));
        TChild* child = frame->ActiveChild;
        // Open documents are listed in creation order, so the imported one is last, and it must
        // also be the active one.
        QCOMPARE(child, documents.last());
        const corvendel::Machine& m = child->Machine();
        QCOMPARE(m.HeadPos, 60);
        QCOMPARE(m.State, 0);
        // The import is not tied to the file it came from: it counts as unsaved and has no file
        // name, while the save dialog is already given the source's folder and base name with the
        // ending .tm.
        QVERIFY(child->Document().Modified());
        QVERIFY(!child->Document().HasFileName());
        // Mirrored: the input runs leftwards from the start column.
        QCOMPARE(Cells(m, 0, 56, 61), QStringLiteral(" 1101 "));
        // Written from column 60 leftwards, 1011 puts 1 in 60, 0 in 59, 1 in 58 and 1 in 57, which
        // reads 1101 from left to right with a blank on either side.
        QCOMPARE(m.Rules().Count(), std::size_t{6});
        QCOMPARE(frame->SaveDialog.FileName, PathOf(QStringLiteral("increment.tm")));

        // A successful import reports through its own dialog, so the list of message boxes stays
        // empty.
        QVERIFY(responder->Boxes.empty());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0], QStringLiteral("Imported increment.yaml.\n\n"
                                                          "State numbers:\n"
                                                          "  0 \"right\"\n"
                                                          "  1 \"carry\"\n"
                                                          "Halting states:\n"
                                                          "  \"done\": halts unmarked\n"));
    }

    // The report of a machine of 101 states scrolls in a dialog that fits
    // the screen, its first line and OK in view.
    void longImportReportFitsTheScreen()
    {
        QByteArray yaml = "blank: ' '\nstart state: s0\ntable:\n";
        // Each of s0 to s99 gets one Rule leading to the next state, and s100 gets none: 101
        // states but 100 Rules, with s100 as the one halting state.
        for (int s = 0; s < 100; ++s)
            yaml += "  s" + QByteArray::number(s) + ":\n    ' ': {R: s" + QByteArray::number(s + 1) + "}\n";
        yaml += "  s100:\n";
        Write(PathOf(QStringLiteral("long.yaml")), yaml);
        responder->FileAnswers.push_back(PathOf(QStringLiteral("long.yaml")));
        // The checks on the report sit inside the handler and would pass unnoticed if no report
        // came up. The flag, tested after Choose, rules that out.
        bool seen = false;
        responder->OnDialog = [&](QDialog& dialog) {
            auto* report = qobject_cast<corvendel::platform::ReportDialog*>(&dialog);
            if (!report) {
                // The import dialog is taken as it opens, since this test is about the report that
                // follows.
                dialog.accept();
                return;
            }
            seen = true;
            const QRect screen = dialog.screen()->availableGeometry();
            // The height is measured with the window frame, because the title bar has to fit on
            // the screen as well.
            QVERIFY2(dialog.frameGeometry().height() <= screen.height(),
                     qPrintable(QString::number(dialog.frameGeometry().height())));
            QVERIFY(dialog.width() <= screen.width());
            QCOMPARE(report->Headline->text(), QStringLiteral("Imported long.yaml."));
            QVERIFY(report->Details->toPlainText().endsWith(QStringLiteral("\"s100\": halts unmarked\n")));
            // A scroll range above zero means the text is longer than its view, so the dialog kept
            // its size by scrolling and not by cutting the text, whose last line was checked just
            // before.
            QVERIFY(report->Details->verticalScrollBar()->maximum() > 0);
            QPushButton* ok = report->Buttons->button(QDialogButtonBox::Ok);
            QVERIFY(ok->isVisible());
            // The button's position is relative to its own parent, so it is mapped into the dialog
            // first. The whole rectangle has to lie inside, since a visible widget can still be
            // clipped.
            QVERIFY(dialog.rect().contains(QRect(ok->mapTo(&dialog, QPoint(0, 0)), ok->size())));
            QCOMPARE(dialog.focusWidget(), ok);
            QTest::keyClick(ok, Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        };
        Choose(Qt::Key_I);
        QVERIFY(seen);
        QVERIFY(responder->Boxes.empty());
        QCOMPARE(frame->ActiveChild->Machine().Rules().Count(), std::size_t{100});
    }

    void importCancelledOrRefusedLeavesNoDocument()
    {
        Write(PathOf(QStringLiteral("increment.yaml")), kIncrement);
        responder->FileAnswers.push_back(PathOf(QStringLiteral("increment.yaml")));
        responder->OnDialog = [](QDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);
        // One dialog means that Cancel brought no report. The one document left is the one the
        // frame started with.
        QCOMPARE(responder->Dialogs.size(), std::size_t{1});
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QVERIFY(responder->Boxes.empty());

        // An empty start column is refused with a beep; the dialog stays until Cancel.
        responder->FileAnswers.push_back(PathOf(QStringLiteral("increment.yaml")));
        bool stayed = false;
        responder->OnDialog = [&](QDialog& dialog) {
            auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
            start->setFocus();
            start->selectAll();
            QTest::keyClick(start, Qt::Key_Backspace);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
            // Rejected is also the result a dialog has before it is finished, so the result alone
            // proves nothing. Together with the dialog still being visible it shows that OK
            // neither accepted nor closed it.
            stayed = dialog.isVisible() && dialog.result() == QDialog::Rejected;
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);
        QVERIFY(stayed);
        QCOMPARE(responder->Beeps, 1);
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        // The two cancelled rounds are in this list. Emptying it lets the check below show that
        // the malformed file never got as far as the import dialog.
        responder->Dialogs.clear();

        // A malformed file: the error box names the file, the line and the
        // reason; the path, not ASCII, as the file system names it.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("ro \u00e9 \u0416")));
        const QString bad = PathOf(QStringLiteral("ro \u00e9 \u0416/bad.lines"));
        Write(bad, "0 _ 1 r 1\n1 _ 1 sideways 0\n");
        responder->FileAnswers.push_back(bad);
        Choose(Qt::Key_I);
        // The file is read before the dialog is shown, so the handler left over from the previous
        // round is not called.
        QVERIFY(responder->Dialogs.empty());
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(responder->Boxes[0].text, bad + QStringLiteral(": line 2: the direction \"sideways\" is not l, r or *"));

        // A start column without room for the mirrored input: no half-made document.
        responder->Boxes.clear();
        Write(PathOf(QStringLiteral("increment.yaml")), kIncrement);
        responder->FileAnswers.push_back(PathOf(QStringLiteral("increment.yaml")));
        // The file itself is sound, so the refusal comes from the column chosen in the dialog,
        // after the point where a malformed file is turned away.
        responder->OnDialog = MirroredFromColumnOne;
        Choose(Qt::Key_I);
        IdlePass();
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 PathOf(QStringLiteral("increment.yaml"))
                     + QStringLiteral(": the start column 1 leaves no room for the 4 symbols of the input "
                                      "written leftwards."));
    }

    void aLongReportShowsItsFirstLinesAndCountsTheRest()
    {
        // 10,100 states: "State numbers:" and a line for each.
        QByteArray lines;
        // State i leads to i + 1, so 0 to 10,099 have Rules and 10,100 just halts. The numbered
        // states alone exceed the 10,000 lines the report shows.
        for (int i = 0; i < 10'100; ++i)
            lines += QByteArray::number(i) + " _ 1 r " + QByteArray::number(i + 1) + "\n";
        Write(PathOf(QStringLiteral("many.lines")), lines);
        responder->FileAnswers.push_back(PathOf(QStringLiteral("many.lines")));
        QStringList reports;
        responder->OnDialog = [&](QDialog& dialog) {
            if (!ReportOf(dialog, reports))
                dialog.accept();
        };
        Choose(Qt::Key_I);
        QCOMPARE(reports.size(), 1);
        const QStringList shown = reports[0].split(QLatin1Char('\n'));
        // The headline, an empty line, then 10,000 lines of the report and the count.
        const qsizetype numbers = shown.indexOf(QStringLiteral("State numbers:"));
        // Positions 0 and 1 belong to the headline and the empty line, so the heading comes later.
        // A missing heading gives -1 and fails here too, before it is used as an index.
        QVERIFY(numbers > 1);
        QCOMPARE(shown[numbers + 1], QStringLiteral("  0 \"0\""));
        // Checked before the list is indexed. The report's lines take positions 2 to 10,001, so
        // the count of the rest stands at 10,002 and the list needs at least 10,003 entries.
        QVERIFY(shown.size() >= 2 + 10'000 + 1);
        QVERIFY(shown[2 + 10'000].startsWith(QStringLiteral("... and ")));
        QVERIFY(shown[2 + 10'000].endsWith(QStringLiteral(" more lines")));
        // The last line before the count is still an indented entry, so the cut falls within the
        // list of states.
        QVERIFY(shown[1 + 10'000].startsWith(QStringLiteral("  ")));
    }

    void aRefusalAfterTheDialogNamesAPathNotAsciiAsTheFileSystemDoes()
    {
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("ro \u00e9 \u0416")));
        const QString path = PathOf(QStringLiteral("ro \u00e9 \u0416/increment.yaml"));
        Write(path, kIncrement);
        responder->FileAnswers.push_back(path);
        // The previous test has a path like this in an error found while reading the file. Here
        // the message arises after the dialog was confirmed, and must name the path in the same
        // way.
        responder->OnDialog = MirroredFromColumnOne;
        Choose(Qt::Key_I);
        IdlePass();
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 path + QStringLiteral(": the start column 1 leaves no room for the 4 symbols of the input written leftwards."));
    }

    void importOffersTheStartStateAndReportsTheOneTaken()
    {
        // A line-format file without a state "0": the field shows its first
        // state; another state typed there starts the machine.
        Write(PathOf(QStringLiteral("inc.txt")), "q0 * * r q0\nq0 _ _ l carry\ncarry 1 0 l carry\ncarry 0 1 * halt\n"
                                                 "carry _ 1 * halt\n");
        responder->FileAnswers.push_back(PathOf(QStringLiteral("inc.txt")));
        QString shown;
        QStringList reports;
        responder->OnDialog = [&](QDialog& dialog) {
            if (ReportOf(dialog, reports))
                return;
            auto* state = dialog.findChild<QLineEdit*>(QStringLiteral("StateEdit"));
            QVERIFY(state);
            shown = state->text();
            const auto labels = dialog.findChildren<QLabel*>();
            // The buddy matters as much as the caption: a label's mnemonic moves the focus to its
            // buddy, so Alt+T reaches this field only if the two are linked.
            QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
                return label->text() == QStringLiteral("Start s&tate:") && label->buddy() == state;
            }));
            state->setFocus();
            state->selectAll();
            QTest::keyClicks(state, QStringLiteral("carry"));
            QTest::keyClick(state, Qt::Key_Return);
        };
        Choose(Qt::Key_I);
        QCOMPARE(shown, QStringLiteral("q0"));
        QCOMPARE(OpenDocuments(*frame).size(), 2);
        const corvendel::Machine& m = frame->ActiveChild->Machine();
        // The file lists the Rules of q0 first, yet the first Rule in the table belongs to state
        // 0, which is "carry". The chosen start state is numbered 0 and its Rules lead the table.
        QCOMPARE(m.Rules().At(0).State, std::string("0"));
        QVERIFY(responder->Boxes.empty());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0], QStringLiteral("Imported inc.txt.\n\n"
                                                          "Read:\n"
                                                          "  the start state is \"carry\", as chosen for the import\n"
                                                          "State numbers:\n"
                                                          "  0 \"carry\"\n"
                                                          "  1 \"q0\"\n"
                                                          "Halting states:\n"
                                                          "  \"halt\": halts unmarked\n"));

        // An empty state is refused with a beep, as an empty start column is.
        responder->FileAnswers.push_back(PathOf(QStringLiteral("inc.txt")));
        bool stayed = false;
        responder->OnDialog = [&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("StateEdit"))->clear();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
            // Read between OK and Cancel, because after Cancel the dialog is closed either way.
            stayed = dialog.isVisible();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);
        QVERIFY(stayed);
        // The responder is new for this test and the first import made no sound, so the one beep
        // comes from the empty state.
        QCOMPARE(responder->Beeps, 1);
    }

    void itemsFollowSaveAsWithTheirHints()
    {
        const QList<QAction*> items = frame->FileMenu->actions();
        const qsizetype at = items.indexOf(frame->FileSaveAs);
        // value() gives a null pointer past the end of the list, so a missing item fails the
        // comparison instead of reading out of range.
        QCOMPARE(items.value(at + 1), frame->FileImport);
        QCOMPARE(items.value(at + 2), frame->FileExport);
        const std::pair<QAction*, QString> hints[] = {
            {frame->FileImport, QStringLiteral(" Bring in a machine from a file of another tool")},
            {frame->FileExport, QStringLiteral(" Write the active document in the format of another tool")}};
        for (const auto& [item, hint] : hints) {
            // popup() returns at once, unlike exec(), so the test can go on while the menu is
            // open. The item is then made active, as moving to it would do, without being chosen.
            frame->FileMenu->popup(frame->mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(frame->FileMenu));
            frame->FileMenu->setActiveAction(item);
            QCOMPARE(frame->StatusPanel->text(), hint);
            frame->FileMenu->close();
        }
    }

    void exportNeedsADocumentAndWritesTheFile()
    {
        // Sends the signal a menu gives before it opens, so the items can be brought up to date
        // and read without showing the menu.
        emit frame->FileMenu->aboutToShow();
        QVERIFY(frame->FileExport->isEnabled());
        QVERIFY(frame->FileImport->isEnabled());
        frame->ActiveChild->close();
        // No menu signal is sent from here on: after closing and after File > New, the items have
        // followed once the idle pass has run.
        IdlePass();
        QVERIFY(!frame->FileExport->isEnabled());
        QVERIFY(frame->FileImport->isEnabled());

        frame->NewAction->trigger();
        IdlePass();
        QVERIFY(frame->FileExport->isEnabled());
        // Each row is state, input, output, movement and new state, for the three states 0 to 2
        // reading a blank or a 1. State -1 is the halt.
        corvendel::AddRuleTexts(frame->ActiveChild->Machine().Rules(),
                                {{"0", " ##", "1##", "R", "1"}, {"0", "1##", "1##", "L", "2"},
                                 {"1", " ##", "1##", "L", "0"}, {"1", "1##", "1##", "R", "1"},
                                 {"2", " ##", "1##", "L", "1"}, {"2", "1##", "1##", "R", "-1"}});
        responder->FileAnswers.push_back(PathOf(QStringLiteral("bb3.bb")));
        Choose(Qt::Key_E);
        QCOMPARE(responder->FileDialogs, std::vector<QString>{QStringLiteral("Export")});
        // One group per state, split by "_", with the blank's Rule before the Rule for 1. State 0
        // on a blank writes 1, moves R and goes to 1, giving 1RB; its other Rule goes to 2, giving
        // 1LC. The new state -1 becomes Z in the last entry.
        QCOMPARE(Contents(PathOf(QStringLiteral("bb3.bb"))), QByteArray("1RB1LC_1LA1RB_1LB1RZ\n"));
        QVERIFY(responder->Boxes.empty());

        // What the format cannot say is refused, naming the Rule; nothing is written.
        frame->ActiveChild->Machine().Rules().Add("1", {"1a#", "1##", "R", "0"});
        responder->FileAnswers.push_back(PathOf(QStringLiteral("refused.yaml")));
        Choose(Qt::Key_E);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        // The message quotes the Rule by its fields, so the 1 after "Rule" is its state and not
        // its place in the table, where it is the seventh.
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("Rule 1 \"1a#\" \"1##\" R 0: Track 2 or the Data track is in use."));
        // Not even an empty file is left, so the refusal comes before the target is created.
        QVERIFY(!QFile::exists(PathOf(QStringLiteral("refused.yaml"))));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because
// the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(ImportExportTest)
#include "ImportExportTest.moc"
