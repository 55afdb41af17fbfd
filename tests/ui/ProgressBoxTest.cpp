// A long Save and a long Open show the progress box, and its Cancel undoes
// the command: the old files stay as they were, the new document goes.
#include "tests/ui/FrameTestSupport.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "platform/MessageBox.h"
#include "platform/ProgressBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using corvendel::platform::Responder;
namespace files = corvendel::files;

namespace {

// Enough History lines that reading or writing them lasts well beyond the
// first report of progress, after which the box shows in these tests
// (initTestCase): Cancel comes at the first events the box lets through.
// A cancelled save writes only a part of its lines.
constexpr int kLongToRead = 60'000'000;
constexpr int kLongToWrite = 150'000'000;

void MakeLong(corvendel::Machine& m, int entries)
{
    m.Rules().Add("0", {"###", "###", "N", "0"});
    for (int i = 0; i < entries; ++i)
        m.History.PushPacked(0, "   ", 0);
}

// Clicks Cancel of the progress box once it shows; `shown` tells whether it did.
class Canceller : public QObject {
public:
    bool shown = false;
    Canceller()
    {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(w);
                if (!box || !box->isVisible() || box->objectName() != QStringLiteral("ProgressBox"))
                    continue;
                shown = true;
                if (auto* cancel = box->findChild<QPushButton*>())
                    QTest::mouseClick(cancel, Qt::LeftButton);
                timer_.stop();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace

class ProgressBoxTest : public QObject {
    Q_OBJECT
private slots:
    // The box shows at once, so no test waits on the machine's speed.
    void initTestCase() { corvendel::platform::ProgressBox::SetQuietMilliseconds(0); }

    void CancelOfALongSaveKeepsTheOldFilesAndTheChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.tm"));
        {
            corvendel::Machine old;
            old.WriteCell(0, 0, "o");
            files::SaveMachineFiles(Bytes(path), old);
        }
        QList<QByteArray> before;
        for (const char* suffix : {"", ".1", ".2", ".data"})
            before.append(Contents(path + QLatin1String(suffix)));

        Responder responder;
        TMain frame;
        frame.show();
        TChild* child = frame.CreateChild();
        MakeLong(child->Machine(), kLongToWrite);
        child->Document().SetPath(QFile::encodeName(path).toStdString());
        child->Document().Edit(corvendel::Change::None, [] {});
        IdlePass();
        Canceller canceller;
        frame.SaveAction->trigger();
        QVERIFY(canceller.shown);
        QVERIFY(responder.Boxes.empty());
        QVERIFY(child->Document().Modified());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Contents(path
                              + QStringList{QStringLiteral(""), QStringLiteral(".1"), QStringLiteral(".2"),
                                            QStringLiteral(".data")}[i]),
                     before[i]);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    }

    void CancelOfALongOpenClosesTheNewDocument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.tm"));
        {
            corvendel::Machine m;
            MakeLong(m, kLongToRead);
            files::SaveMachineFiles(Bytes(path), m);
        }
        Responder responder;
        TMain frame;
        frame.show();
        TChild* first = frame.CreateChild();
        first->Document().Edit(corvendel::Change::None, [] {}); // so that Open does not replace it
        IdlePass();
        Canceller canceller;
        responder.FileAnswers.push_back(path);
        frame.OpenAction->trigger();
        IdlePass();
        QVERIFY(canceller.shown);
        QVERIFY(responder.Boxes.empty());
        QCOMPARE(OpenDocuments(frame), QList<TChild*>{first});
        QCOMPARE(frame.NextDocNumber, 2);
    }
};

QTEST_MAIN(ProgressBoxTest)
#include "ProgressBoxTest.moc"
