// The save dialog completes a name typed without extension with the
// extension of the filter chosen, in the real dialog and under a responder.
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace corvendel::platform;

class FileDialogTest : public QObject {
    Q_OBJECT

    static FileDialog PictureDialog()
    {
        FileDialog dialog(FileDialog::Kind::Save);
        // Labels and patterns alternate, separated by "|", and FilterIndex counts the pairs from
        // 1. The third filter has two patterns and the fourth matches any name, so neither settles
        // on one extension and DefaultExt is used.
        dialog.Filter = QStringLiteral("SVG image|*.svg|PNG image|*.png|Pictures|*.svg;*.png|All Files (*.*)|*.*");
        dialog.DefaultExt = QStringLiteral("svg");
        return dialog;
    }

private slots:
    // The dialog as a user works it: the file type chosen with the arrow
    // keys, a name typed, Enter.
    void theRealDialogTakesTheExtensionOfTheFilterChosen_data()
    {
        // downs is how often the Down key is pressed from the first filter, so filterIndex is
        // downs + 1 in each row.
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filterIndex");
        QTest::newRow("first filter") << 0 << "picture"
                                      << "picture.svg" << 1;
        QTest::newRow("second filter") << 1 << "picture"
                                       << "picture.png" << 2;
        QTest::newRow("two patterns: the default") << 2 << "picture"
                                                   << "picture.svg" << 3;
        // The PNG filter is chosen, but the typed .svg is kept and not followed by .png.
        QTest::newRow("an extension typed stays") << 1 << "picture.svg"
                                                  << "picture.svg" << 2;
    }
    void theRealDialogTakesTheExtensionOfTheFilterChosen()
    {
        QFETCH(int, downs);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(int, filterIndex);
        // The folder is new and empty, so the chosen name cannot clash with an existing file.
        QTemporaryDir folder;
        FileDialog dialog = PictureDialog();
        // Sets the folder the dialog starts in; the bare name typed later is expected to land
        // there.
        dialog.FileName = folder.filePath(QStringLiteral("start"));
        bool worked = false;
        // Execute does not return until the dialog closes, so the user's part is queued beforehand
        // and runs from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(open);
            // These are the object names inside Qt's own dialog; a native dialog has no such child
            // widgets.
            auto* types = open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(types && name);
            types->setFocus();
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            name->setFocus();
            // The typed name must replace the one already in the field, not be added to it.
            name->selectAll();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            // A failed QVERIFY in the lambda leaves the lambda only, so this flag tells the test
            // that the steps ran to the end.
            worked = true;
        });
        QVERIFY(dialog.Execute(nullptr));
        QVERIFY(worked);
        QCOMPARE(dialog.FileName, folder.filePath(chosen));
        QCOMPARE(dialog.FilterIndex, filterIndex);
    }

    void aResponderAnswersAsTheDialogWouldComplete()
    {
        Responder responder;
        responder.FileAnswers = {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b"), QStringLiteral("/tmp/c.png"),
                                 QStringLiteral("/tmp/d")};
        // One answer fewer than there are names. "a" with filter 2 gets .png, "b" with filter 4
        // falls back to .svg, "c.png" keeps its extension under filter 1, and "d" has no filter
        // answer left and gets .svg.
        responder.FilterAnswers = {2, 4, 1};
        const QStringList expected = {QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b.svg"),
                                      QStringLiteral("/tmp/c.png"), QStringLiteral("/tmp/d.svg")};
        // Each Execute takes the next answer, so the expected names must stand in the order of
        // FileAnswers.
        for (const QString& name : expected) {
            FileDialog dialog = PictureDialog();
            QVERIFY(dialog.Execute(nullptr));
            QCOMPARE(dialog.FileName, name);
        }
    }
};

QTEST_MAIN(FileDialogTest)
#include "FileDialogTest.moc"
