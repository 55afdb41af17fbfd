// New, Open, Save, Save As, Close and the save prompt, with the responder
// answering the dialogs and boxes, over real files in a temporary folder.

#include "tests/ui/FrameWithFolder.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "platform/MessageBox.h"
#include "platform/BitBtn.h"
#include "platform/EditComboBox.h"
#include "platform/MaskEdit.h"
#include "platform/SpeedButton.h"
#include "platform/StringGrid.h"
#include "ui/child/RuleEditor.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QTest>

#include <sys/stat.h>

namespace files = corvendel::files;

// Drives the frame's file actions as a user would and compares the result in three places: the
// documents' state, what the responder recorded, and the files on disk. A test queues its answers
// in FileAnswers and Answers before it triggers an action, since dialogs and boxes are answered
// while the action runs. The helpers on top make sample files, edit a document behind the grids'
// back, or type into controls. A document edited through Edit leaves its letter at the start of
// its .2 file, which shows afterwards which document was saved and where.
class FileCommandsTest : public QObject, FrameWithFolder {
    Q_OBJECT

    // A machine on disk: a Rule, a 1 on Track 1 at the column, the head there.
    void SaveSample(const QString& path, std::int32_t column)
    {
        // Columns count from 0, so a column equal to the width also needs widening. Column 150 on
        // a band of 100 takes one step, to 200.
        corvendel::Machine machine;
        while (column >= machine.Width())
            machine.Widen(100);
        // Input and output hold one character for each of the three tracks; here only the first
        // track is read as 1 and replaced by x.
        machine.Rules().Add("0", {"1  ", "x  ", "R", "1"});
        machine.WriteCell(0, column, "1");
        machine.HeadPos = column;
        files::SaveMachineFiles(Bytes(path), machine);
    }
    // Save and Open act on the active document, so a test that needs a particular one calls this
    // first. The idle pass runs before the caller goes on.
    void Activate(TChild* child)
    {
        frame->MdiArea->setActiveSubWindow(child);
        IdlePass();
    }
    // The cell is written straight into the machine, then an empty edit goes through the document,
    // after which the tests expect Modified() to hold. Track index 1 at column 0 is the first line
    // of the .2 file, so a different text in each call tells the saves apart.
    void Edit(TChild* child, const char* text)
    {
        child->Machine().WriteCell(1, 0, text);
        child->Document().Edit(corvendel::Change::None, [] {});
    }
    // The caption must be the window title as it was when the question was asked. Take it before
    // the window closes.
    QString Question(const QString& caption) const
    {
        return QStringLiteral("Do you want to save the changes you made to \"%1\"?").arg(caption);
    }

    // Waits for the focus before typing. With an empty text it only moves the focus, as
    // binaryAdderByHandMatchesTheExample uses it for the grids. When the wait fails, the macro
    // returns from this helper alone; the failure is recorded, but the calling test runs on.
    static void TypeInto(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        QTest::keyClicks(w, text);
    }
    // The selection is made in the inner line edit, while the keys go to the box whose focus was
    // waited for. Backspace empties the field first, so nothing of the old text is left even if
    // the new one is empty.
    static void Replace(corvendel::platform::EditComboBox* box, const QString& text)
    {
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The first character typed replaces the selection. Unlike Replace, an empty text would leave
    // the old one standing.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    // QTest calls init and cleanup around each test and each data row, so every one begins with
    // its own frame. A test may therefore drop the responder, as dialogsShowTheirSettings does,
    // and the next one has it again.
    void init() { StartFrame(); }
    void cleanup() { StopFrame(); }

    // The initial document holds number 1, so two calls of New give 2 and 3, and NextDocNumber is
    // the number still to be given, 4.
    void newNumbersItsDocuments()
    {
        frame->NewAction->trigger();
        frame->NewAction->trigger();
        QCOMPARE(Captions(OpenDocuments(*frame)),
                 QStringList({QStringLiteral("Turing Machine1"), QStringLiteral("Turing Machine2"),
                              QStringLiteral("Turing Machine3")}));
        QCOMPARE(frame->NextDocNumber, 4);
        QCOMPARE(frame->ActiveChild->windowTitle(), QStringLiteral("Turing Machine3"));
        // Masked, because the window state is a set of flags and others may be on besides the
        // maximised one.
        QCOMPARE(frame->MdiArea->currentSubWindow()->windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
    }

    // The dialogs themselves, without the responder: their settings, the
    // starting name, and the chosen path as the result.
    void dialogsShowTheirSettings_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("confirmsOverwrite");
        QTest::newRow("open") << false << "Open" << false;
        QTest::newRow("save") << true << "Save As" << true;
    }
    void dialogsShowTheirSettings()
    {
        QFETCH(bool, save);
        QFETCH(QString, title);
        QFETCH(bool, confirmsOverwrite);
        // Without the responder nothing answers for the user, so Execute opens the real dialog and
        // the timer below has to close it.
        responder.reset();
        corvendel::platform::FileDialog& dialog = save ? frame->SaveDialog : frame->OpenDialog;
        // Set before Execute, because the starting folder and the selected file checked below both
        // come from this path.
        dialog.FileName = PathOf(QStringLiteral("earlier.tm"));
        // What the dialog shows, read while it is open.
        struct Shown {
            QString title;
            QStringList filters;
            QString filter;
            QString suffix;
            bool confirms = false;
            QString directory;
            QStringList files;
        } shown;
        // Tells a dialog that was found and read from a timer that found none; without it the
        // empty defaults in shown would be compared.
        bool opened = false;
        // Queued before Execute, which does not return until the dialog closes; the timer fires
        // inside the dialog's own event loop. The locals captured by reference are still alive
        // then, as this function is waiting in Execute.
        QTimer::singleShot(0, frame.get(), [&] {
            auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!open)
                return;
            opened = true;
            // Read before selectFile below, which changes the selected files. The option is a
            // negative one, hence the negation.
            shown = {open->windowTitle(), open->nameFilters(), open->selectedNameFilter(), open->defaultSuffix(),
                     !open->testOption(QFileDialog::DontConfirmOverwrite), open->directory().absolutePath(),
                     open->selectedFiles()};
            // A name typed without extension, of a file that does not exist.
            open->selectFile(QStringLiteral("typed"));
            // Called by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(open, "accept");
        });
        QVERIFY(dialog.Execute(frame.get()));
        QVERIFY(opened);
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.filters,
                 QStringList({QStringLiteral("Turing Machine (*.tm)"), QStringLiteral("All Files (*.*) (*)")}));
        QCOMPARE(shown.filter, QStringLiteral("Turing Machine")); // shown without its patterns
        QCOMPARE(shown.suffix, QStringLiteral("tm"));
        QCOMPARE(shown.confirms, confirmsOverwrite);
        QCOMPARE(shown.directory, QDir(dir->path()).absolutePath());
        QCOMPARE(shown.files, QStringList({PathOf(QStringLiteral("earlier.tm"))}));
        // The typed name gets the default suffix and the dialog's folder: "typed" becomes typed.tm
        // beside earlier.tm. Both rows expect this, so Open, too, returns a name that has no file
        // behind it.
        QCOMPARE(dialog.FileName, PathOf(QStringLiteral("typed.tm")));
    }

    // An initial document that is active and unmodified gives way to the opened file, and its
    // number becomes free again.
    void openReplacesTheUntouchedInitialDocument()
    {
        const QString path = PathOf(QStringLiteral("adder.tm"));
        SaveSample(path, 2);
        TChild* opened = Open(path);
        QCOMPARE(responder->FileDialogs, std::vector<QString>({QStringLiteral("Open")}));
        QCOMPARE(Captions(OpenDocuments(*frame)), QStringList({QStringLiteral("adder.tm")}));
        // The opened file takes no number and the replaced document returns its own, so the
        // counter falls from 2 to 1. New, at the end, hands out 1 again.
        QCOMPARE(frame->NextDocNumber, 1);
        QCOMPARE(opened->FilePath(), path);
        QVERIFY(opened->Document().HasFileName());
        QVERIFY(!opened->Document().Modified());
        QCOMPARE(opened->Machine().Rules().Count(), std::size_t{1});
        // A machine that was just read has not run yet, so no Rule and no input are current.
        QCOMPARE(opened->Machine().CurrentRule, corvendel::kNoRule);
        QVERIFY(opened->Machine().CurrentInput.empty());
        QCOMPARE(opened->StringGrid1->Cells(2), std::string("1"));
        // SaveSample left the head at column 2, and all three grids must move to it.
        for (const auto* grid : {opened->StringGrid1, opened->StringGrid2, opened->DataGrid})
            QCOMPARE(grid->Col(), 2);
        // A later Save As starts from the file that was opened.
        QCOMPARE(frame->SaveDialog.FileName, path);
        QVERIFY(responder->Boxes.empty());

        frame->NewAction->trigger();
        QCOMPARE(frame->ActiveChild->windowTitle(), QStringLiteral("Turing Machine1"));
    }

    void openKeepsADocumentThatIsNotTheUntouchedFirst_data()
    {
        QTest::addColumn<bool>("modifyInitial");
        QTest::addColumn<bool>("newFirst");
        QTest::addColumn<bool>("activateInitial");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("nextNumber");
        // The edit protects the initial document. It keeps number 1 and the opened file takes
        // none, so the counter stays at 2.
        QTest::newRow("initial modified")
            << true << false << false << QStringList({QStringLiteral("Turing Machine1"), QStringLiteral("m.tm")}) << 2;
        QTest::newRow("another document active")
            << false << true << false
            << QStringList(
                   {QStringLiteral("Turing Machine1"), QStringLiteral("Turing Machine2"), QStringLiteral("m.tm")})
            << 3;
        // New makes document 2 and moves the counter to 3. Opening over the active initial
        // document takes it back to 2, although Turing Machine2 is still open, so the next New
        // would repeat that number.
        QTest::newRow("initial active again: replaced, numbers repeat")
            << false << true << true << QStringList({QStringLiteral("Turing Machine2"), QStringLiteral("m.tm")}) << 2;
    }
    void openKeepsADocumentThatIsNotTheUntouchedFirst()
    {
        QFETCH(bool, modifyInitial);
        QFETCH(bool, newFirst);
        QFETCH(bool, activateInitial);
        QFETCH(QStringList, captions);
        QFETCH(int, nextNumber);
        const QString path = PathOf(QStringLiteral("m.tm"));
        SaveSample(path, 0);
        if (modifyInitial)
            Edit(initial, "a");
        // The order matters: New makes its own document the active one, so activating the initial
        // document has to come after it.
        if (newFirst)
            frame->NewAction->trigger();
        if (activateInitial)
            Activate(initial);
        Open(path);
        QCOMPARE(Captions(OpenDocuments(*frame)), captions);
        QCOMPARE(frame->NextDocNumber, nextNumber);
        QVERIFY(responder->Boxes.empty());
    }

    // The damage column is either a keyword for what happens to the files or, in the rows with
    // line ends, the new contents of the machine file. The first line there is the count of Rules:
    // "file ends early" announces 2 and supplies one. In "head beyond the band", 100 is one past
    // the last column of a band of 100, which runs from 0 to 99.
    void openFailuresWarnAndCloseTheNewWindow_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file does not exist") << "none";
        QTest::newRow("band file missing") << "no .2";
        QTest::newRow("machine file missing") << "no .tm";
        QTest::newRow("count not a number") << "x\r\n";
        QTest::newRow("file ends early") << "2\r\n0\r\n\"1  \",\"x  \",R,1\r\n";
        QTest::newRow("history without slash") << "0\r\n0 0\r\n1\r\n0 1 abc\r\n";
        QTest::newRow("head beyond the band") << "0\r\n100 0\r\n0\r\n";
        QTest::newRow("head negative") << "0\r\n-1 0\r\n0\r\n";
        // Not regular files: a FIFO would block reading until someone wrote.
        QTest::newRow("band file a FIFO") << "fifo .2";
        QTest::newRow("machine file a FIFO") << "fifo .tm";
        QTest::newRow("band file a folder") << "folder .data";
    }
    // Starts from a complete, readable set of files and breaks one of them, so the warning can
    // only come from that damage. For "none" no file is written at all.
    void openFailuresWarnAndCloseTheNewWindow()
    {
        QFETCH(QString, damage);
        const QString path = PathOf(QStringLiteral("bad.tm"));
        const QString earlierName = PathOf(QStringLiteral("earlier.tm"));
        // A name of its own, to show below that a failed opening leaves the save dialog's name
        // alone.
        frame->SaveDialog.FileName = earlierName;
        if (damage != QLatin1String("none")) {
            SaveSample(path, 0);
            if (damage == QLatin1String("no .2"))
                QVERIFY(QFile::remove(path + QStringLiteral(".2")));
            else if (damage == QLatin1String("no .tm"))
                QVERIFY(QFile::remove(path));
            else if (damage == QLatin1String("fifo .2") || damage == QLatin1String("fifo .tm")) {
                const QString fifo = damage.endsWith(QLatin1String(".2")) ? path + QStringLiteral(".2") : path;
                // mkfifo fails on a path that exists, so the regular file has to go first.
                QVERIFY(QFile::remove(fifo));
                QCOMPARE(::mkfifo(Bytes(fifo).c_str(), 0644), 0);
            } else if (damage == QLatin1String("folder .data")) {
                QVERIFY(QFile::remove(path + QStringLiteral(".data")));
                QVERIFY(QDir().mkdir(path + QStringLiteral(".data")));
            } else
                Write(path, damage.toLatin1());
        }
        Open(path);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(responder->Boxes[0].text, QString::fromLatin1(files::kOpenWarning));
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(Captions(OpenDocuments(*frame)), QStringList({QStringLiteral("Turing Machine1")}));
        // The initial document is untouched and would be replaced by a successful opening. After a
        // failure it stays, is active again and keeps its number, so the counter remains at 2.
        QCOMPARE(frame->ActiveChild.data(), initial);
        QCOMPARE(frame->NextDocNumber, 2);
        QCOMPARE(frame->SaveDialog.FileName, earlierName);
        // Waited for, unlike the checks above, because the closed window may leave the area's list
        // only once events have been handled.
        QTRY_COMPARE(frame->MdiArea->subWindowList().size(), 1);
    }

    // Column 150 lies outside a band of 100, so reading must restore the width of 200 for the head
    // to be accepted; compare the row "head beyond the band", which fails.
    void headBeyondTheFirstHundredColumnsReopens()
    {
        const QString path = PathOf(QStringLiteral("wide.tm"));
        SaveSample(path, 150);
        TChild* opened = Open(path);
        QVERIFY(responder->Boxes.empty());
        QCOMPARE(opened->Machine().Width(), 200);
        for (const auto* grid : {opened->StringGrid1, opened->StringGrid2, opened->DataGrid})
            QCOMPARE(grid->Col(), 150);
    }

    void saveAsNamesTheDocumentAndSaveKeepsTheName()
    {
        Edit(initial, "s");
        // Save without a name asks for one; cancelling changes nothing.
        frame->SaveAction->trigger();
        // No file answer was queued, and the responder then cancels the dialog.
        QCOMPARE(responder->FileDialogs, std::vector<QString>({QStringLiteral("Save As")}));
        QVERIFY(initial->Document().Modified());
        QVERIFY(!initial->Document().HasFileName());
        QCOMPARE(initial->windowTitle(), QStringLiteral("Turing Machine1"));
        QVERIFY(frame->SaveDialog.OverwritePrompt);

        const QString path = PathOf(QStringLiteral("first.tm"));
        responder->FileAnswers.push_back(path);
        frame->SaveAction->trigger();
        QCOMPARE(initial->windowTitle(), QStringLiteral("first.tm"));
        QCOMPARE(initial->FilePath(), path);
        QVERIFY(!initial->Document().Modified());
        QCOMPARE(frame->SaveDialog.FileName, path);
        // One save writes four files: the machine file under the chosen name and three more with
        // suffixes added to the full name.
        for (const char* suffix : {"", ".1", ".2", ".data"})
            QVERIFY(QFile::exists(path + QLatin1String(suffix)));
        // Each cell is a line ending in CR LF, so the first three bytes are the cell at column 0.
        QCOMPARE(Contents(path + QStringLiteral(".2")).left(3), QByteArray("s\r\n"));

        // Save again: no dialog, the same files.
        Edit(initial, "t");
        frame->SaveAction->trigger();
        // Still two: the cancelled dialog and the one answered with first.tm.
        QCOMPARE(responder->FileDialogs.size(), std::size_t{2});
        QCOMPARE(Contents(path + QStringLiteral(".2")).left(3), QByteArray("t\r\n"));

        // Save As another name writes there and keeps the old files.
        const QString second = PathOf(QStringLiteral("second.tm"));
        responder->FileAnswers.push_back(second);
        frame->FileSaveAs->trigger();
        QCOMPARE(initial->windowTitle(), QStringLiteral("second.tm"));
        // Nothing was edited between the two saves, so both machine files must be equal, and the
        // first one must still be there.
        QCOMPARE(Contents(second), Contents(path));
        QVERIFY(responder->Boxes.empty());
    }

    // The folder in the path is never created, so writing fails. The document takes the new name
    // and title all the same but stays modified.
    void saveErrorKeepsModifiedAndTheNewName()
    {
        Edit(initial, "e");
        // The path, not ASCII, reads in the box as the dialog gave it.
        const QString path = PathOf(QStringLiteral("missing ro \u00e9 \u0416/x.tm"));
        responder->FileAnswers.push_back(path);
        frame->FileSaveAs->trigger();
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        // The file named is the chosen path with .1 added, the one whose creation failed; the last
        // full stop ends the sentence.
        QCOMPARE(responder->Boxes[0].text, QStringLiteral("Cannot create file %1.1.").arg(path));
        QCOMPARE(responder->Boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(responder->Boxes[0].caption, QStringLiteral("Corvendel"));
        QVERIFY(initial->Document().Modified());
        QVERIFY(initial->Document().HasFileName());
        QCOMPARE(initial->FilePath(), path);
        QCOMPARE(initial->windowTitle(), QStringLiteral("x.tm"));
    }

    // Both documents are edited before either is saved, so a save that took the wrong document or
    // path would show the wrong letter.
    void twoDocumentsSaveToTheirOwnFiles()
    {
        const QString pathA = PathOf(QStringLiteral("a.tm"));
        const QString pathB = PathOf(QStringLiteral("b.tm"));
        SaveSample(pathA, 0);
        SaveSample(pathB, 0);
        TChild* a = Open(pathA);
        TChild* b = Open(pathB);
        Edit(a, "A");
        Edit(b, "B");
        Activate(a);
        frame->SaveAction->trigger();
        Activate(b);
        frame->SaveAction->trigger();
        QCOMPARE(Contents(pathA + QStringLiteral(".2")).left(3), QByteArray("A\r\n"));
        QCOMPARE(Contents(pathB + QStringLiteral(".2")).left(3), QByteArray("B\r\n"));
        QVERIFY(responder->FileDialogs.size() == 2); // the two Open dialogs only
    }

    // "closes" says whether the document goes away, "written" whether the save produced a .2 file.
    // The two are independent: after Yes, a cancelled Save As dialog still closes the document
    // with nothing written, while a failed write keeps it open.
    void savePromptAnswers_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel keeps it") << true << int(QMessageBox::Cancel) << "" << false << false;
        QTest::newRow("no discards") << true << int(QMessageBox::No) << "" << true << false;
        QTest::newRow("yes saves") << true << int(QMessageBox::Yes) << "" << true << true;
        QTest::newRow("yes unnamed, saved as") << false << int(QMessageBox::Yes) << "named.tm" << true << true;
        QTest::newRow("yes unnamed, dialog cancelled") << false << int(QMessageBox::Yes) << "" << true << false;
        QTest::newRow("yes, writing fails") << false << int(QMessageBox::Yes) << "no-folder/x.tm" << false << false;
    }
    void savePromptAnswers()
    {
        QFETCH(bool, named);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        QString path = PathOf(saveAs.isEmpty() ? QStringLiteral("named.tm") : saveAs);
        TChild* child = initial;
        if (named) {
            SaveSample(path, 0);
            // Opening replaces the untouched initial document, so one document is left either way
            // and an empty list below means that it closed.
            child = Open(path);
            // Removed after reading, so that the file's existence at the end proves a new save.
            QFile::remove(path + QStringLiteral(".2"));
        } else {
            // An empty answer stands for cancelling the dialog.
            responder->FileAnswers.push_back(saveAs.isEmpty() ? QString() : path);
        }
        // Taken now, since the window may be gone once the action has run.
        const QString caption = child->windowTitle();
        Edit(child, "p");
        responder->Answers = {static_cast<QMessageBox::StandardButton>(answer)};
        frame->FileClose->trigger();
        IdlePass();
        // The first box only: when writing fails, an error box follows the question.
        QCOMPARE(responder->Boxes.front().text, Question(caption));
        QCOMPARE(OpenDocuments(*frame).isEmpty(), closes);
        QCOMPARE(QFile::exists(path + QStringLiteral(".2")), written);
        // The child is looked at only if it stayed open; otherwise the pointer may no longer be
        // valid.
        if (!closes)
            QVERIFY(child->Document().Modified());
    }

    // Opening a.tm replaces the initial document and frees number 1, so the document made by New
    // is called Turing Machine1 in the first question.
    void exitWithTwoModifiedDocuments()
    {
        const QString pathA = PathOf(QStringLiteral("a.tm"));
        SaveSample(pathA, 0);
        TChild* a = Open(pathA);
        QFile::remove(pathA + QStringLiteral(".2"));
        frame->NewAction->trigger();
        TChild* b = frame->ActiveChild;
        Edit(a, "A");
        Edit(b, "B");
        // b was focused last and is asked first; Yes for a saves a, which
        // is not the active document.
        responder->Answers = {QMessageBox::No, QMessageBox::Yes};
        QVERIFY(frame->close());
        QCOMPARE(responder->Boxes.size(), std::size_t{2});
        QCOMPARE(responder->Boxes[0].text, Question(QStringLiteral("Turing Machine1")));
        QCOMPARE(responder->Boxes[1].text, Question(QStringLiteral("a.tm")));
        QCOMPARE(Contents(pathA + QStringLiteral(".2")).left(3), QByteArray("A\r\n"));
        // The one dialog is that of Open: a was saved under the name it had, and b was discarded.
        QVERIFY(responder->FileDialogs.size() == 1);
    }

    // The binary adder of the examples, entered through the document window
    // as a user would, run, saved, reopened and stepped back to its start:
    // its files are then the examples' files, byte for byte.
    void binaryAdderByHandMatchesTheExample()
    {
        // Looked up relative to this source file, so the examples folder must keep its place in
        // the tree.
        const QString example = QFINDTESTDATA("../../examples/binary-adder.tm");
        QVERIFY(!example.isEmpty());
        // One Rule as typed into the editor. The order of the rows counts, since the saved file is
        // compared byte for byte.
        struct Entry {
            const char* state;
            const char* input;
            const char* output;
            const char* movement; // L, R, S, or N for no button down
            const char* newState;
        } rules[] = {
            {"0", "0##", "##>", "R", "1"}, {"0", "1##", "##>", "R", "1"}, {"1", " ##", "###", "L", "2"},
            {"1", "###", "###", "R", "1"}, {"2", "00 ", "##0", "L", "2"}, {"2", "01 ", "##1", "L", "2"},
            {"2", "10 ", "##1", "L", "2"}, {"2", "11 ", "##0", "L", "3"}, {"2", "00>", "##0", "S", "0"},
            {"2", "01>", "##1", "S", "0"}, {"2", "10>", "##1", "S", "0"}, {"2", "11>", "##0", "N", "5"},
            {"3", "00 ", "##1", "L", "2"}, {"3", "01 ", "##0", "L", "3"}, {"3", "10 ", "##0", "L", "3"},
            {"3", "11 ", "##1", "L", "3"}, {"3", "00>", "##1", "S", "0"}, {"3", "01>", "##0", "N", "5"},
            {"3", "10>", "##0", "N", "5"}, {"3", "11>", "##1", "N", "5"}, {"4", "##0", "##0", "R", "4"},
            {"4", "##1", "##0", "R", "5"}, {"4", "## ", "##0", "S", "0"}, {"5", "##0", "##1", "R", "4"},
            {"5", "##1", "##1", "R", "5"}, {"5", "## ", "##1", "S", "0"},
        };
        TChild* child = initial;
        TRuleEditor* editor = child->RuleEditor;
        for (const Entry& rule : rules) {
            // Each Rule begins with the New button; the fields after it then belong to that Rule.
            QTest::mouseClick(editor->NewButton, Qt::LeftButton);
            Replace(editor->StateComboBox, QLatin1String(rule.state));
            Retype(editor->InputEdit, QLatin1String(rule.input));
            Retype(editor->OutputEdit, QLatin1String(rule.output));
            const QString movement = QLatin1String(rule.movement);
            // N gives no button, so the movement stays as the new Rule has it.
            QAbstractButton* button = movement == QStringLiteral("L")   ? editor->LeftSpeedButton
                                      : movement == QStringLiteral("S") ? editor->StopSpeedButton
                                      : movement == QStringLiteral("R") ? editor->RightSpeedButton
                                                                        : nullptr;
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
            Replace(editor->NewStateComboBox, QLatin1String(rule.newState));
        }
        QCOMPARE(child->Machine().Rules().Count(), std::size_t{26});
        // 1011 and 0110 are 11 and 6; the sum is 17, or 10001. Home puts the typing at column 0
        // whatever column the grid was on.
        for (auto [grid, digits] : {std::pair{child->StringGrid1, "1011"}, std::pair{child->StringGrid2, "0110"}}) {
            TypeInto(grid, QString());
            QTest::keyClick(grid, Qt::Key_Home);
            QTest::keyClicks(grid, QLatin1String(digits));
        }
        IdlePass();
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QCOMPARE(child->Machine().State, -1);
        std::string sum;
        // Five columns, as the carry makes the sum one digit longer than the four-digit numbers.
        for (int column = 0; column < 5; ++column)
            sum += child->Machine().ReadCell(2, column);
        QCOMPARE(sum, std::string("10001"));

        const QString path = PathOf(QStringLiteral("binary-adder.tm"));
        responder->FileAnswers.push_back(path);
        frame->SaveAction->trigger();
        frame->FileClose->trigger();
        TChild* reopened = Open(path);
        // One entry for each step. The run takes 5 steps to mark the start and turn back at the
        // blank in column 4, 4 to add the columns from right to left, and 5 to shift the result
        // right and put the carry in front.
        QCOMPARE(reopened->Machine().History.Size(), std::size_t{14});
        // Each click takes one step back and one entry off the history, which ends the loop. The
        // files can match the examples only after the band and state are back at their start.
        while (reopened->Machine().History.Size() > 0)
            QTest::mouseClick(reopened->SpeedButton1, Qt::LeftButton);
        frame->SaveAction->trigger();
        QVERIFY(responder->Boxes.empty());
        for (const char* suffix : {"", ".1", ".2", ".data"}) {
            const QByteArray expected = Contents(example + QLatin1String(suffix));
            // An example file that could not be read must not pass by comparing empty with empty.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(Contents(path + QLatin1String(suffix)), expected);
        }
    }

    // Neither document has a name, so Yes leads to the Save As dialog, whose folder does not
    // exist. One answer is enough: after the failed save the other document is not asked about,
    // and both stay open.
    void exitStopsAtAFailedSave()
    {
        frame->NewAction->trigger();
        Edit(initial, "1");
        Edit(frame->ActiveChild, "2");
        responder->Answers = {QMessageBox::Yes};
        responder->FileAnswers.push_back(PathOf(QStringLiteral("no-folder/x.tm")));
        QVERIFY(!frame->close());
        QCOMPARE(responder->Boxes.size(), std::size_t{2}); // the question, then the error
        QCOMPARE(responder->Boxes[1].icon, QMessageBox::Critical);
        QCOMPARE(OpenDocuments(*frame).size(), 2);
        QVERIFY(frame->isVisible());
    }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
