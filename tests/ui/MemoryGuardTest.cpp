// The program under a small address-space limit: a run of a machine that
// never ends stops with the memory warning instead of
// taking the process down, and Save, step back and Reset then work. The
// run happens in a child process of this test (this program started again
// with --limited-run), which sets the limit once its frame is up.
#include "platform/Action.h"
#include "platform/Application.h"
#include "platform/BitBtn.h"
#include "platform/MessageBox.h"
#include "platform/SpeedButton.h"
#include "ui/child/TChild.h"
#include "ui/main/TMain.h"

#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QThreadPool>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

using corvendel::platform::Responder;

namespace {

// Address space the child may use beyond what it holds when it starts.
constexpr std::size_t kHeadroom = std::size_t{48} << 20;

// Qt's image code borrows threads of the global pool, started as it needs
// them, and a thread's stack is address space: one started after the limit
// is set would come out of the budget the test measures, a few MB at a
// random moment. The child's pool keeps to one thread, started before the
// limit, which stays.
void StartThePooledThread()
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    pool.start([] {});
    pool.waitForDone();
}

std::size_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// The child: prints "steps N" and exits 0 when every check held; a check
// that fails prints what it saw and exits 1.
int LimitedRun(int argc, char** argv, const char* path)
{
    corvendel::platform::Application app(argc, argv);
    Responder responder;
    Main = new TMain;
    TChild* child = Main->CreateChild();
    Main->show();
    auto& m = child->Machine();
    // Never ends; two words a block, where the fresh Rule alone would pack
    // each block into one.
    m.Rules().Add("0", {"###", "###", "N", "1"});
    m.Rules().Add("1", {"###", "###", "N", "0"});
    child->Document().Changed(corvendel::Change::Replaced);
    child->UpdateRunControls();
    // A first run, stopped by a click on Stop, lets the toolkit start the
    // threads it paints with; the limit then counts from there.
    QTimer::singleShot(200, child, [child] { QTest::mouseClick(child->RunButton, Qt::LeftButton); });
    QTest::mouseClick(child->RunButton, Qt::LeftButton);
    QTest::mouseClick(child->ResetButton, Qt::LeftButton);
    if (!responder.Boxes.empty() || !m.History.Empty())
        return 4;
    StartThePooledThread();
    const rlimit limit{AddressSpaceInUse() + kHeadroom, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;

    const auto fail = [](const std::string& what) {
        std::printf("%s\n", what.c_str());
        return 1;
    };
    QTest::mouseClick(child->RunButton, Qt::LeftButton);
    const std::size_t steps = m.History.Size();
    if (responder.Boxes.size() != 1)
        return fail("boxes: " + std::to_string(responder.Boxes.size()));
    const corvendel::platform::BoxRecord& box = responder.Boxes[0];
    const QString expected = QString::fromLatin1(
        corvendel::MemoryStopText(child->DocumentName(), corvendel::MemoryStop::Budget, steps, m.MemoryHeld()).c_str());
    if (box.text != expected || box.icon != QMessageBox::Warning || box.caption != QStringLiteral("Corvendel"))
        return fail("box: " + box.caption.toStdString() + " / " + box.text.toStdString());
    if (child->Running() || child->RunButton->text() != QStringLiteral("&Run") || steps < 1000000
        || m.State != static_cast<int>(steps % 2))
        return fail("after the run: " + std::to_string(steps) + " steps");

    // Save As writes the whole History.
    responder.FileAnswers.push_back(QString::fromLocal8Bit(path));
    Main->FileSaveAsClick();
    if (responder.Boxes.size() != 1 || child->Document().Modified())
        return fail("save: " + (responder.Boxes.size() > 1 ? responder.Boxes.back().text.toStdString() : "modified"));
    QTest::mouseClick(child->SpeedButton1, Qt::LeftButton);
    if (m.History.Size() != steps - 1)
        return fail("step back");
    QTest::mouseClick(child->ResetButton, Qt::LeftButton);
    if (!m.History.Empty() || responder.Boxes.size() != 1)
        return fail("reset");
    child->Document().Saved();
    std::printf("steps %zu\n", steps);
    delete Main;
    return 0;
}

// A document with two Rules that apply everywhere, captioned `name`.
TChild* EndlessDocument(const QString& name, const char* move)
{
    TChild* child = Main->CreateChild();
    child->setWindowTitle(name);
    child->Machine().Rules().Add("0", {"###", "###", move, "1"});
    child->Machine().Rules().Add("1", {"###", "###", move, "0"});
    child->Document().Changed(corvendel::Change::Replaced);
    child->UpdateRunControls();
    return child;
}

// The child of the nested runs: a document that walks right (its Band
// growing three bytes a column) runs inside the run of one that stays in
// place, under an address-space limit. Both stop on the memory budget with
// a warning that names them, innermost first; a third document is then
// saved, and the walker goes about as far again after a Reset. Exits 0 when every
// check held.
int NestedRuns(int argc, char** argv, const char* folder)
{
    corvendel::platform::Application app(argc, argv);
    Responder responder;
    Main = new TMain;
    TChild* still = EndlessDocument(QStringLiteral("still.tm"), "N");
    TChild* walker = EndlessDocument(QStringLiteral("walker.tm"), "R");
    TChild* third = EndlessDocument(QStringLiteral("third.tm"), "N");
    Main->show();
    QTimer::singleShot(200, still, [still] { QTest::mouseClick(still->RunButton, Qt::LeftButton); });
    QTest::mouseClick(still->RunButton, Qt::LeftButton);
    QTest::mouseClick(still->ResetButton, Qt::LeftButton);
    StartThePooledThread();
    const rlimit limit{AddressSpaceInUse() + kHeadroom, RLIM_INFINITY};
    if (!responder.Boxes.empty() || setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;

    const auto fail = [](const std::string& what) {
        std::printf("%s\n", what.c_str());
        return 1;
    };
    const auto nested = [&] {
        QTimer::singleShot(50, still, [walker] { QTest::mouseClick(walker->RunButton, Qt::LeftButton); });
        QTest::mouseClick(still->RunButton, Qt::LeftButton);
    };
    nested();
    if (responder.Boxes.size() != 2)
        return fail("boxes: " + std::to_string(responder.Boxes.size()));
    const QString inner = responder.Boxes[0].text, outer = responder.Boxes[1].text;
    if (!inner.startsWith(QStringLiteral("The run of \"walker.tm\" stopped after "))
        || !outer.startsWith(QStringLiteral("The run of \"still.tm\" stopped after "))
        || !inner.contains(QStringLiteral("the History and the band hold")) || still->Running() || walker->Running())
        return fail("boxes: " + inner.toStdString() + " / " + outer.toStdString());
    const std::int32_t walked = walker->Machine().HeadPos;
    if (walked < 1000000)
        return fail("walked " + std::to_string(walked));

    // Save As of a third, modified document writes its files.
    third->Document().Edit(corvendel::Change::Cells,
                           [third] { third->Machine().WriteCell(corvendel::Track1, 0, "x"); });
    Main->MdiArea->setActiveSubWindow(third);
    responder.FileAnswers.push_back(QString::fromLocal8Bit(folder) + QStringLiteral("/third.tm"));
    Main->FileSaveAsClick();
    if (responder.Boxes.size() != 2 || third->Document().Modified())
        return fail("save: " + (responder.Boxes.size() > 2 ? responder.Boxes.back().text.toStdString() : "modified"));

    // Reset gives the memory back: the walker goes about as far again.
    QTest::mouseClick(still->ResetButton, Qt::LeftButton);
    QTest::mouseClick(walker->ResetButton, Qt::LeftButton);
    QTest::mouseClick(walker->RunButton, Qt::LeftButton);
    if (responder.Boxes.size() != 3 || walker->Machine().HeadPos < walked * 3 / 4)
        return fail("again: " + std::to_string(walker->Machine().HeadPos) + " of " + std::to_string(walked) + "; "
                    + (responder.Boxes.size() > 2 ? responder.Boxes.back().text.toStdString() : std::string()));
    for (TChild* child : {still, walker})
        child->Document().Saved();
    std::printf("walked %d\n", walked);
    delete Main;
    return 0;
}

} // namespace

class MemoryGuardTest : public QObject {
    Q_OBJECT
private slots:
    void AFreshRuleRunUnderAnAddressSpaceLimitStopsAndSaves()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the limit allows");
#endif
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fresh.tm"));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--limited-run"), path});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(out + QString::fromLocal8Bit(child.readAllStandardError())));
        QVERIFY(out.startsWith(QStringLiteral("steps ")));
        const long long steps = out.mid(6).trimmed().toLongLong();

        // The Machine file is complete: its head lines, the History count
        // and one line "0/0/   " or "1/0/   " for every step, the oldest last.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(64);
        const QByteArray expectedHead = "2\r\n0\r\n###,###,N,1\r\n1\r\n###,###,N,0\r\n0 "
                                        + QByteArray::number(steps % 2) + "\r\n" + QByteArray::number(steps) + "\r\n";
        QVERIFY(head.startsWith(expectedHead));
        QCOMPARE(file.size(), expectedHead.size() + steps * 9);
        QVERIFY(file.seek(file.size() - 9));
        QCOMPARE(file.read(9), QByteArray("0/0/   \r\n"));
        for (const char* suffix : {".1", ".2", ".data"})
            QCOMPARE(QFile(path + QLatin1String(suffix)).size(), qint64{100 * 3});
    }

    void NestedRunsUnderAnAddressSpaceLimitStopWithTheirOwnWarnings()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the limit allows");
#endif
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--nested-runs"), dir.path()});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(out + QString::fromLocal8Bit(child.readAllStandardError())));
        QVERIFY(out.startsWith(QStringLiteral("walked ")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("third.tm.data"))));
        QCOMPARE(QFile(dir.filePath(QStringLiteral("third.tm.1"))).size(), qint64{100 * 3});
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--limited-run") == 0)
        return LimitedRun(argc, argv, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--nested-runs") == 0)
        return NestedRuns(argc, argv, argv[2]);
    QApplication app(argc, argv);
    MemoryGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MemoryGuardTest.moc"
