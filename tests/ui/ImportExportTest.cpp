// File > Import... and File > Export... chosen from the menu by keyboard,
// the responder answering the file dialogs, the import dialog and the boxes.

#include "FrameWithFolder.h"

#include "core/RuleTable.h"
#include "platform/MessageBox.h"
#include "ui/main/TImportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

class ImportExportTest : public QObject, FrameWithFolder {
    Q_OBJECT

    // A click on File in the menu bar, then the item's mnemonic, as a user chooses it.
    void Choose(Qt::Key mnemonic)
    {
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QTest::mouseClick(frame->MainMenu, Qt::LeftButton, {},
                          frame->MainMenu->actionGeometry(frame->FileMenu->menuAction()).center());
        QTRY_VERIFY(frame->FileMenu->isVisible());
        QTest::keyClick(frame->FileMenu, mnemonic);
        QTRY_VERIFY(!frame->FileMenu->isVisible());
        IdlePass();
    }
    // The import dialog answered with a mirrored import from column 1.
    static void MirroredFromColumnOne(QDialog& dialog)
    {
        auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
        dialog.findChild<QCheckBox*>(QStringLiteral("MirrorCheck"))->setChecked(true);
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("1"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    }
    static QString Cells(const corvendel::Machine& m, int track, int from, int to)
    {
        QString text;
        for (int c = from; c <= to; ++c)
            text += QString::fromStdString(std::string(m.ReadCell(track, c)));
        return text;
    }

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
    void init() { StartFrame(QStringLiteral("Turing Machine1")); }
    void cleanup() { StopFrame(); }

    void importAsksForTheStartColumnAndMirrorAndReports()
    {
        Write(PathOf("increment.yaml"), kIncrement);
        responder->FileAnswers.push_back(PathOf("increment.yaml"));
        QStringList shown;
        responder->OnDialog = [&](QDialog& dialog) {
            auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
            auto* mirror = dialog.findChild<QCheckBox*>(QStringLiteral("MirrorCheck"));
            QVERIFY(start && mirror);
            shown << start->text();
            QTest::mouseClick(mirror, Qt::LeftButton, {}, QPoint(4, mirror->height() / 2));
            shown << start->text();
            start->setFocus();
            start->selectAll();
            QTest::keyClicks(start, QStringLiteral("60"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);

        QCOMPARE(responder->FileDialogs, std::vector<QString>{QStringLiteral("Import")});
        QCOMPARE(responder->Dialogs, std::vector<QString>{QStringLiteral("Import")});
        QCOMPARE(shown, QStringList({"50", "53"}));
        const QList<TChild*> documents = OpenDocuments(*frame);
        QCOMPARE(Captions(documents), QStringList({"Turing Machine1", "increment.yaml"}));
        TChild* child = frame->ActiveChild;
        QCOMPARE(child, documents.last());
        const corvendel::Machine& m = child->Machine();
        QCOMPARE(m.HeadPos, 60);
        QCOMPARE(m.State, 0);
        QVERIFY(m.Modified);
        QVERIFY(!m.HasFileName);
        // Mirrored: the input runs leftwards from the start column.
        QCOMPARE(Cells(m, 0, 56, 61), QStringLiteral(" 1101 "));
        QCOMPARE(m.Rules().Count(), std::size_t{6});
        QCOMPARE(frame->SaveDialog.FileName, PathOf("increment.tm"));

        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Import"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Information);
        QCOMPARE(responder->Boxes[0].text, QStringLiteral("Imported increment.yaml.\n\n"
                                                          "State numbers:\n"
                                                          "  0 \"right\"\n"
                                                          "  1 \"carry\"\n"
                                                          "Halting states:\n"
                                                          "  \"done\": halts unmarked\n"));
    }

    void importCancelledOrRefusedLeavesNoDocument()
    {
        Write(PathOf("increment.yaml"), kIncrement);
        responder->FileAnswers.push_back(PathOf("increment.yaml"));
        responder->OnDialog = [](QDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);
        QCOMPARE(responder->Dialogs.size(), std::size_t{1});
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QVERIFY(responder->Boxes.empty());

        // An empty start column is refused with a beep; the dialog stays until Cancel.
        responder->FileAnswers.push_back(PathOf("increment.yaml"));
        bool stayed = false;
        responder->OnDialog = [&](QDialog& dialog) {
            auto* start = dialog.findChild<QLineEdit*>(QStringLiteral("StartEdit"));
            start->setFocus();
            start->selectAll();
            QTest::keyClick(start, Qt::Key_Backspace);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
            stayed = dialog.isVisible() && dialog.result() == QDialog::Rejected;
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        };
        Choose(Qt::Key_I);
        QVERIFY(stayed);
        QCOMPARE(responder->Beeps, 1);
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        responder->Dialogs.clear();

        // A malformed file: the error box names the file, the line and the
        // reason; the path, not ASCII, as the file system names it.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("ro \u00e9 \u0416")));
        const QString bad = PathOf(QStringLiteral("ro \u00e9 \u0416/bad.lines"));
        Write(bad, "0 _ 1 r 1\n1 _ 1 sideways 0\n");
        responder->FileAnswers.push_back(bad);
        Choose(Qt::Key_I);
        QVERIFY(responder->Dialogs.empty());
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(responder->Boxes[0].text, bad + ": line 2: the direction \"sideways\" is not l, r or *");

        // A start column without room for the mirrored input: no half-made document.
        responder->Boxes.clear();
        Write(PathOf("increment.yaml"), kIncrement);
        responder->FileAnswers.push_back(PathOf("increment.yaml"));
        responder->OnDialog = MirroredFromColumnOne;
        Choose(Qt::Key_I);
        IdlePass();
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text, PathOf("increment.yaml") +
                                               ": the start column 1 leaves no room for the 4 symbols of the input "
                                               "written leftwards.");
    }

    void aLongReportShowsItsFirstLinesAndCountsTheRest()
    {
        // 100 states: "State numbers:" and a line for each.
        QByteArray lines;
        for (int i = 0; i < 100; ++i)
            lines += QByteArray::number(i) + " _ 1 r " + QByteArray::number(i + 1) + "\n";
        Write(PathOf("many.lines"), lines);
        responder->FileAnswers.push_back(PathOf("many.lines"));
        Choose(Qt::Key_I);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        const QStringList shown = responder->Boxes[0].text.split(QLatin1Char('\n'));
        QCOMPARE(shown[2], QStringLiteral("State numbers:"));
        QCOMPARE(shown[3], QStringLiteral("  0 \"0\""));
        QCOMPARE(shown[41], QStringLiteral("  38 \"38\""));
        QCOMPARE(shown[42], QStringLiteral("... and 62 more lines"));
        QCOMPARE(shown.size(), 44); // and the last line end
    }

    void aRefusalAfterTheDialogNamesAPathNotAsciiAsTheFileSystemDoes()
    {
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("ro \u00e9 \u0416")));
        const QString path = PathOf(QStringLiteral("ro \u00e9 \u0416/increment.yaml"));
        Write(path, kIncrement);
        responder->FileAnswers.push_back(path);
        responder->OnDialog = MirroredFromColumnOne;
        Choose(Qt::Key_I);
        IdlePass();
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 path + ": the start column 1 leaves no room for the 4 symbols of the input written leftwards.");
    }

    void itemsFollowSaveAsWithTheirHints()
    {
        const QList<QAction*> items = frame->FileMenu->actions();
        const qsizetype at = items.indexOf(frame->FileSaveAs);
        QCOMPARE(items.value(at + 1), frame->FileImport);
        QCOMPARE(items.value(at + 2), frame->FileExport);
        const std::pair<QAction*, QString> hints[] = {
            {frame->FileImport, " Bring in a machine from a file of another tool"},
            {frame->FileExport, " Write the active document in the format of another tool"}};
        for (const auto& [item, hint] : hints) {
            frame->FileMenu->popup(frame->mapToGlobal(QPoint(40, 40)));
            QVERIFY(QTest::qWaitForWindowExposed(frame->FileMenu));
            frame->FileMenu->setActiveAction(item);
            QCOMPARE(frame->StatusPanel->text(), hint);
            frame->FileMenu->close();
        }
    }

    void exportNeedsADocumentAndWritesTheFile()
    {
        emit frame->FileMenu->aboutToShow();
        QVERIFY(frame->FileExport->isEnabled());
        QVERIFY(frame->FileImport->isEnabled());
        frame->ActiveChild->close();
        IdlePass();
        QVERIFY(!frame->FileExport->isEnabled());
        QVERIFY(frame->FileImport->isEnabled());

        frame->NewAction->trigger();
        IdlePass();
        QVERIFY(frame->FileExport->isEnabled());
        corvendel::AddRuleTexts(frame->ActiveChild->Machine().Rules(),
                                {{"0", " ##", "1##", "R", "1"}, {"0", "1##", "1##", "L", "2"},
                                 {"1", " ##", "1##", "L", "0"}, {"1", "1##", "1##", "R", "1"},
                                 {"2", " ##", "1##", "L", "1"}, {"2", "1##", "1##", "R", "-1"}});
        responder->FileAnswers.push_back(PathOf("bb3.bb"));
        Choose(Qt::Key_E);
        QCOMPARE(responder->FileDialogs, std::vector<QString>{QStringLiteral("Export")});
        QCOMPARE(Contents(PathOf("bb3.bb")), QByteArray("1RB1LC_1LA1RB_1LB1RZ\n"));
        QVERIFY(responder->Boxes.empty());

        // What the format cannot say is refused, naming the Rule; nothing is written.
        frame->ActiveChild->Machine().Rules().Add("1", {"1a#", "1##", "R", "0"});
        responder->FileAnswers.push_back(PathOf("refused.yaml"));
        Choose(Qt::Key_E);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text,
                 QStringLiteral("Rule 1 \"1a#\" \"1##\" R 0: Track 2 or the Data track is in use."));
        QVERIFY(!QFile::exists(PathOf("refused.yaml")));
    }
};

QTEST_MAIN(ImportExportTest)
#include "ImportExportTest.moc"
