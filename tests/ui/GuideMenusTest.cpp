// The guide's table of menus is the frame's menu bar: the same menus in the
// same order, each with the same items and keys, none left out and none that
// does not exist.

#include "tests/ui/FrameTestSupport.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

namespace {

// "Name (Key), Name, ..." for each menu, in the order of the table's rows.
QList<QPair<QString, QString>> GuideMenuTable()
{
    QFile file(QStringLiteral(CORVENDEL_SOURCE_DIR "/docs/GUIDE.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString guide = QString::fromUtf8(file.readAll());
    const qsizetype start = guide.indexOf(QStringLiteral("\n| menu | items |"));
    if (start < 0)
        return {};
    QList<QPair<QString, QString>> rows;
    const QStringList lines = guide.mid(start + 1).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('|'));
        if (cells.size() >= 3)
            rows.append({cells[1].trimmed(), cells[2].trimmed()});
    }
    return rows;
}

// A menu's items as the guide writes them: the caption without its
// mnemonic, then the key in brackets where the item has one.
QString MenuItems(const QMenu& menu)
{
    QStringList items;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        QString item = action->text().remove(QLatin1Char('&'));
        if (!action->shortcut().isEmpty())
            item += QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::PortableText));
        items.append(item);
    }
    return items.join(QStringLiteral(", "));
}

} // namespace

class GuideMenusTest : public QObject {
    Q_OBJECT

private slots:
    void theGuideListsEveryMenuAndItem()
    {
        TMain frame;
        const QList<QPair<QString, QString>> guide = GuideMenuTable();
        QVERIFY2(!guide.isEmpty(), "docs/GUIDE.md has no table headed \"| menu | items |\"");
        QStringList guideMenus;
        for (const auto& row : guide)
            guideMenus.append(row.first);
        QStringList frameMenus;
        for (const QAction* action : frame.MainMenu->actions())
            if (action->menu())
                frameMenus.append(action->text().remove(QLatin1Char('&')));
        QCOMPARE(guideMenus, frameMenus);
        for (const auto& [title, items] : guide) {
            for (const QAction* action : frame.MainMenu->actions()) {
                if (action->menu() && action->text().remove(QLatin1Char('&')) == title) {
                    const QString shown = MenuItems(*action->menu());
                    QVERIFY2(items == shown, qPrintable(QStringLiteral("docs/GUIDE.md, menu %1: the guide says \"%2\", "
                                                                      "the menu holds \"%3\"")
                                                            .arg(title, items, shown)));
                }
            }
        }
    }
};

QTEST_MAIN(GuideMenusTest)
#include "GuideMenusTest.moc"
