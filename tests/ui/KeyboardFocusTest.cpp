// The frame driven from the keyboard: which keys type into a band row and
// which belong to the frame, where the focus goes when documents change, the
// Edit menu opened by its mnemonic, the keys of the document windows, and
// documents that stay maximised.
#include "tests/ui/FrameTestSupport.h"

#include "platform/BitBtn.h"
#include "platform/EditComboBox.h"
#include "platform/Hints.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBox.h"
#include "platform/StringGrid.h"
#include "platform/Text1252.h"
#include "ui/child/RuleEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using corvendel::platform::StringGrid;

namespace {

// A key as the keyboard delivers it to the focused control: the frame's
// shortcuts get their chance first, then the control gets the key.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
}

void Type(char c)
{
    Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(c)))));
}

} // namespace

class KeyboardFocusTest : public QObject, ActiveFrame {
    Q_OBJECT

    TChild* NewDocument()
    {
        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        IdlePass();
        return child;
    }
    // Alt alone gives the menu bar the focus on its first menu; Right goes
    // to Edit and Down opens it.
    void OpenEditMenuByKeyboard()
    {
        Key(Qt::Key_Alt, Qt::AltModifier);
        QTRY_VERIFY(frame->MainMenu->hasFocus());
        QTest::keyClick(frame->MainMenu, Qt::Key_Right);
        QTest::keyClick(frame->MainMenu, Qt::Key_Down);
        QTRY_VERIFY(frame->EditMenu->isVisible());
    }
    TChild* Active() const { return qobject_cast<TChild*>(frame->MdiArea->activeSubWindow()); }

private slots:
    void init() { StartFrame({800, 600}); }
    void cleanup() { StopFrame(); }

    // The frame's shortcuts, enabled or not, and Alt combinations never
    // type into a band row; other Ctrl combinations do.
    void BandRowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<QString>("stored"); // column 0 afterwards; empty: nothing typed
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("ctrl+p, print never enabled") << int(Qt::Key_P) << ctrl << "\x10" << false << "";
        QTest::newRow("ctrl+c, copy disabled") << int(Qt::Key_C) << ctrl << "\x03" << false << "";
        QTest::newRow("ctrl+x, cut disabled") << int(Qt::Key_X) << ctrl << "\x18" << false << "";
        QTest::newRow("ctrl+v, paste disabled") << int(Qt::Key_V) << ctrl << "\x16" << false << "";
        QTest::newRow("ctrl+z, undo disabled") << int(Qt::Key_Z) << ctrl << "\x1a" << false << "";
        QTest::newRow("ctrl+p in the cell editor") << int(Qt::Key_P) << ctrl << "\x10" << true << "";
        QTest::newRow("alt+q") << int(Qt::Key_Q) << alt << "q" << false << "";
        QTest::newRow("alt+minus") << int(Qt::Key_Minus) << alt << "-" << false << "";
        QTest::newRow("alt+q in the cell editor") << int(Qt::Key_Q) << alt << "q" << true << "";
        QTest::newRow("ctrl+w is no shortcut") << int(Qt::Key_W) << ctrl << "\x17" << false << "\x17";
        QTest::newRow("ctrl+a is no shortcut") << int(Qt::Key_A) << ctrl << "\x01" << false << "\x01";
    }
    void BandRowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, editorOpen);
        QFETCH(QString, stored);
        QApplication::clipboard()->clear();
        TChild* child = NewDocument();
        StringGrid* row = child->StringGrid1;
        QTRY_VERIFY(row->hasFocus());
        if (editorOpen)
            Key(Qt::Key_F2);
        QCOMPARE(row->EditorMode(), editorOpen);
        Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(OpenDocuments(*frame).size(), 1);
        QCOMPARE(frame->ActiveChild.data(), child);
        auto& m = child->Machine();
        if (stored.isEmpty()) {
            QCOMPARE(m.ReadCell(corvendel::Track1, 0), " ");
            QCOMPARE(row->Col(), 0);
            QVERIFY(!child->Document().Modified());
        } else {
            QCOMPARE(corvendel::platform::FromBytes(m.ReadCell(corvendel::Track1, 0)), stored);
            QCOMPARE(row->Col(), 1);
        }
        QVERIFY(responder->Boxes.empty());
        QVERIFY(responder->FileDialogs.empty());
    }

    // Nor does an Alt combination type into the rule editor's boxes.
    void AltCombinationsTypeIntoNoBox()
    {
        TChild* child = NewDocument();
        QTest::mouseClick(child->RuleEditor->NewButton, Qt::LeftButton);
        TRuleEditor* editor = child->RuleEditor;
        const auto texts = [editor] {
            return QStringList{editor->InputEdit->Text(), editor->OutputEdit->Text(), editor->StateComboBox->Text(),
                               editor->NewStateComboBox->Text()};
        };
        const QStringList before = texts();
        for (QWidget* box : {static_cast<QWidget*>(editor->InputEdit), static_cast<QWidget*>(editor->OutputEdit),
                             static_cast<QWidget*>(editor->StateComboBox)}) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
            Key(Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
            Key(Qt::Key_1, Qt::AltModifier, QStringLiteral("1"));
            QCOMPARE(texts(), before);
        }
    }

    // During a run Save is disabled: Ctrl+S neither saves nor types, and the
    // machine, which reads the cell under the head, runs on.
    void CtrlSDuringARunDoesNothing()
    {
        TChild* child = NewDocument();
        // Stays on column 0 for as long as it reads a blank there.
        child->Machine().Rules().Add("0", {" ##", "###", "N", "0"});
        IdlePass();
        bool stillRunning = false;
        QTimer::singleShot(20, frame.get(), [&] {
            child->StringGrid1->setFocus();
            Key(Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
            QCoreApplication::processEvents();
            stillRunning = child->Running();
            child->RunButton->click(); // Stop
        });
        QTest::mouseClick(child->RunButton, Qt::LeftButton);
        QVERIFY(stillRunning);
        QCOMPARE(child->Machine().ReadCell(corvendel::Track1, 0), " ");
        QVERIFY(responder->Boxes.empty());
        QVERIFY(responder->FileDialogs.empty());
    }

    // Each document gets back the control that had the focus when it was
    // left, however often the user switches.
    void SwitchingDocumentsKeepsEachFocus()
    {
        TChild* first = NewDocument();
        Type('a');
        TChild* second = NewDocument();
        second->RuleEditor->InputEdit->setFocus();
        QTRY_VERIFY(second->RuleEditor->InputEdit->hasFocus());
        for (int round = 0; round < 3; ++round) {
            Key(Qt::Key_Tab, Qt::ControlModifier);
            QTRY_COMPARE(Active(), first);
            QTRY_VERIFY(first->StringGrid1->hasFocus());
            Key(Qt::Key_Tab, Qt::ControlModifier);
            QTRY_COMPARE(Active(), second);
            QTRY_VERIFY(second->RuleEditor->InputEdit->hasFocus());
        }
        Key(Qt::Key_Tab, Qt::ControlModifier);
        QTRY_COMPARE(Active(), first);
        Type('c');
        QCOMPARE(first->Machine().ReadCell(corvendel::Track1, 1), "c");
        QCOMPARE(first->Machine().ReadCell(corvendel::Track2, 0), " ");
    }

    // Opened by Alt+E, the Edit menu enables what the field that had the
    // focus can do.
    void EditMenuByKeyboardFollowsTheField()
    {
        TChild* child = NewDocument();
        corvendel::platform::MaskEdit* input = child->RuleEditor->InputEdit;
        QTest::mouseClick(child->RuleEditor->NewButton, Qt::LeftButton);
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
        input->selectAll();
        QVERIFY(input->hasSelectedText());
        QApplication::clipboard()->setText(QStringLiteral("1"));
        OpenEditMenuByKeyboard();
        QVERIFY(frame->CutAction->isEnabled());
        QVERIFY(frame->CopyAction->isEnabled());
        QVERIFY(frame->PasteAction->isEnabled());
        // Copy chosen from the menu acts on that field.
        QApplication::clipboard()->clear();
        QTest::keyClick(frame->EditMenu, Qt::Key_C);
        QTRY_VERIFY(!frame->EditMenu->isVisible());
        QVERIFY(!input->selectedText().isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), input->selectedText());
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QTRY_VERIFY(input->hasFocus());

        // From a band row (no text field) they are disabled.
        QApplication::clipboard()->clear();
        child->StringGrid1->setFocus();
        QTRY_VERIFY(child->StringGrid1->hasFocus());
        OpenEditMenuByKeyboard();
        QVERIFY(!frame->CutAction->isEnabled());
        QVERIFY(!frame->CopyAction->isEnabled());
        frame->EditMenu->close();
    }

    // Ctrl+F4 closes the active document; Ctrl+F6 and Ctrl+Shift+F6 go to
    // the next and the previous one.
    void DocumentKeys()
    {
        TChild* first = NewDocument();
        TChild* second = NewDocument();
        TChild* third = NewDocument();
        QCOMPARE(Active(), third);
        Key(Qt::Key_F6, Qt::ControlModifier);
        QTRY_COMPARE(Active(), first);
        Key(Qt::Key_F6, Qt::ControlModifier);
        QTRY_COMPARE(Active(), second);
        Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(Active(), first);
        Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(Active(), third);
        QTRY_VERIFY(third->StringGrid1->hasFocus());
        Key(Qt::Key_F4, Qt::ControlModifier);
        IdlePass();
        QTRY_COMPARE(OpenDocuments(*frame), (QList<TChild*>{first, second}));
        QVERIFY(responder->Boxes.empty());
        // A modified document asks first.
        TChild* active = Active();
        QVERIFY(active);
        active->Document().Edit(corvendel::Change::None, [] {});
        QTRY_VERIFY(QApplication::focusWidget() && active->isAncestorOf(QApplication::focusWidget()));
        responder->Answers = {QMessageBox::Cancel};
        Key(Qt::Key_F4, Qt::ControlModifier);
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QCOMPARE(OpenDocuments(*frame).size(), 2);
    }

    // A minimised document comes back from the Window list, chosen by the
    // keyboard, restored and with the focus in it.
    void WindowListRestoresAMinimisedDocument()
    {
        TChild* first = NewDocument();
        TChild* second = NewDocument();
        second->showMinimized();
        QTRY_VERIFY(second->isMinimized());
        frame->MdiArea->setActiveSubWindow(first);
        first->StringGrid1->setFocus();
        QTRY_VERIFY(first->StringGrid1->hasFocus());
        Key(Qt::Key_W, Qt::AltModifier, QStringLiteral("w"));
        QTRY_VERIFY(frame->WindowMenu->isVisible());
        QTest::keyClick(frame->WindowMenu, Qt::Key_2);
        // The offscreen platform leaves the closed menu the active window.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QTRY_COMPARE(Active(), second);
        QTRY_VERIFY(!second->isMinimized());
        QTRY_VERIFY(second->StringGrid1->hasFocus());
        Type('z');
        QCOMPARE(second->Machine().ReadCell(corvendel::Track1, 0), "z");
    }

    // Closing the active maximised document leaves the next one maximised,
    // its name in the frame's caption; a failed Open too.
    void DocumentsStayMaximised()
    {
        TChild* first = NewDocument();
        TChild* second = NewDocument();
        QVERIFY(second->isMaximized());
        const QRect area = frame->MdiArea->viewport()->rect();
        QCOMPARE(frame->windowTitle(), QStringLiteral("Corvendel - [Turing Machine3]"));
        frame->FileClose->trigger();
        IdlePass();
        QTRY_COMPARE(OpenDocuments(*frame), QList<TChild*>{first});
        QVERIFY(first->isMaximized());
        QCOMPARE(first->geometry(), area);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Corvendel - [Turing Machine2]"));

        responder->FileAnswers = {QStringLiteral("/nonexistent/none.tm")};
        frame->OpenAction->trigger();
        IdlePass();
        QCOMPARE(responder->Boxes.size(), std::size_t{1});
        QTRY_COMPARE(OpenDocuments(*frame), QList<TChild*>{first});
        QVERIFY(first->isMaximized());
        QCOMPARE(first->geometry(), area);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Corvendel - [Turing Machine2]"));
    }

    // A disabled menu item under the pointer shows its hint too.
    void DisabledMenuItemsShowTheirHints()
    {
        IdlePass();
        QVERIFY(frame->ActiveChild.isNull());
        frame->MainMenu->setActiveAction(frame->FileMenu->menuAction());
        QTRY_VERIFY(frame->FileMenu->isVisible());
        QVERIFY(!frame->FileClose->isEnabled());
        const struct {
            QAction* item;
            QString hint;
        } cases[] = {
            {frame->FileClose, QStringLiteral(" Close the active document")},
            {frame->SaveAction, QStringLiteral(" Save the current document")},
            {frame->FileSaveAs, QStringLiteral(" Save the active document with a new name")},
            {frame->NewAction, QStringLiteral("  Create a new document")},
        };
        for (const auto& c : cases) {
            QVERIFY(c.item == frame->NewAction || !c.item->isEnabled());
            QTest::mouseMove(frame->FileMenu, frame->FileMenu->actionGeometry(c.item).center());
            QTRY_COMPARE(frame->StatusPanel->text(), c.hint);
        }
        // Over a separator: no item is highlighted.
        QAction* separator = frame->FileMenu->findChild<QAction*>(QStringLiteral("N1"));
        QVERIFY(separator);
        QTest::mouseMove(frame->FileMenu, frame->FileMenu->actionGeometry(separator).center());
        QTRY_COMPARE(frame->StatusPanel->text(), QStringLiteral("Ready"));
        frame->FileMenu->close();
        QCOMPARE(frame->StatusPanel->text(), QStringLiteral("Ready"));
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "KeyboardFocusTest.moc"
