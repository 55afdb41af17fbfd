/*
 * Works a two-column list with clicks and keys over a model that keeps its own rows in caption
 * order. SortedRows wraps each change to its vector in Appending, Reordering or Removing, and the
 * tests then check that selection and current row stay with a key, not a row number. Captions sort
 * as text, so init's three rows stand as "1", "10", "2" with the keys 3, 2, 1, and the row numbers
 * in the tests rely on that. A finished edit comes back through CaptionEdited, which may move the
 * row.
 */
#include "platform/ReportListView.h"

#include "tests/platform/KeySink.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

using corvendel::platform::ReportListModel;
using corvendel::platform::ReportListView;

namespace {

// Rows kept sorted by caption with a stable insert, as a caption is set.
class SortedRows : public ReportListModel {
public:
    struct Row {
        Key key;
        QString caption;
        QString value;
    };
    std::vector<Row> rows;
    // Every edit the view hands back, in order, so a test can tell a committed edit from a
    // cancelled one.
    std::vector<std::pair<Key, QString>> edits;

    SortedRows() : ReportListModel({QStringLiteral("Caption"), QStringLiteral("Value")}) {}

    int Count() const override { return static_cast<int>(rows.size()); }
    Key RowKey(int row) const override { return rows[static_cast<std::size_t>(row)].key; }

    void Add(Key key, const QString& caption)
    {
        // The row goes in at the end with an empty caption, and SetCaption then moves it to its
        // place. The order matters, as SetCaption finds the row by its key.
        Appending([&] { rows.push_back({key, {}, QStringLiteral("v") + caption}); }), SetCaption(key, caption);
    }
    // The key must be in the list: the result of the search is used without a check.
    void SetCaption(Key key, const QString& caption)
    {
        Reordering([&] {
            auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.key == key; });
            // Copied before the erase, which invalidates the iterator.
            Row row = *it;
            rows.erase(it);
            row.caption = caption;
            // Stops at the first caption that is strictly greater, so a row lands behind those
            // with an equal caption. With "10" and "2" left, "3" finds none greater and goes to
            // the end.
            auto to = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.caption > caption; });
            rows.insert(to, row);
        });
    }
    // The row number is looked up first because Removing needs it together with the work to do.
    void Remove(Key key) { const int row = RowOf(key); Removing(row, [&] { rows.erase(rows.begin() + row); }); }
    QStringList Captions() const
    {
        QStringList out;
        for (const Row& r : rows)
            out << r.caption;
        return out;
    }

protected:
    QString Text(int row, int column) const override
    {
        const Row& r = rows[static_cast<std::size_t>(row)];
        return column == 0 ? r.caption : r.value;
    }
    // Records the edit and then sorts the row in again, so its row number may differ once this
    // returns.
    void CaptionEdited(Key key, const QString& text) override
    {
        edits.emplace_back(key, text);
        SetCaption(key, text);
    }
};

} // namespace

class ReportListViewTest : public QObject {
    Q_OBJECT

    KeySink* window = nullptr;
    ReportListView* list = nullptr;
    QLineEdit* other = nullptr;
    SortedRows* rows = nullptr;

    // The point is in viewport coordinates, which is why clicks are sent to the viewport and not
    // to the list.
    QPoint CellCentre(int row, int column) const
    {
        return list->visualRect(rows->index(row, column)).center();
    }
    // Finds the open in-place editor, a child of the viewport. Only a visible one counts, since a
    // closed editor may still be waiting for its deletion.
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Clicks the second column unless told otherwise, because a click on the caption of a selected
    // row opens the editor.
    void ClickRow(int row, int column = 1) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(row, column)); }

private slots:
    void init()
    {
        window = new KeySink;
        list = new ReportListView(window);
        list->setGeometry(0, 0, 200, 150);
        other = new QLineEdit(window);
        other->setGeometry(0, 160, 100, 20);
        rows = new SortedRows;
        // The list becomes the owner of the model, so deleting the window frees both.
        rows->setParent(list);
        list->SetModel(rows, {50, 60});
        for (auto [key, caption] : {std::pair{1, "2"}, {2, "10"}, {3, "1"}})
            rows->Add(key, QString::fromLatin1(caption));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() { delete window; }

    void SetsUpAReportOfWholeRows()
    {
        QCOMPARE(list->header()->sectionSize(0), 50);
        QCOMPARE(list->header()->sectionSize(1), 60);
        QCOMPARE(rows->Captions(), (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
        // A click on a header sorts nothing and selects nothing.
        QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                          QPoint(list->header()->sectionPosition(1) + 5, 5));
        QCOMPARE(rows->Captions(), (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2")}));
        QVERIFY(!list->Selected());
    }

    void ReportsEachNewSelectionOnce()
    {
        QSignalSpy spy(list, &ReportListView::SelectItem);
        // Tabbed into with no current row, Down selects the first row.
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(spy.count(), 1);
        // The first row holds key 3, whose caption is "1". takeFirst also empties the spy, so each
        // following count starts from zero.
        QCOMPARE(spy.takeFirst().at(0).toULongLong(), 3u);
        ClickRow(1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toULongLong(), 2u);
        ClickRow(1); // already selected
        QCOMPARE(spy.count(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toULongLong(), 1u);
        QCOMPARE(*list->Selected(), 1u);
    }

    void SelectionAndCurrentRowFollowTheirKeyThroughAReorder()
    {
        ClickRow(0); // key 3, caption "1"
        QSignalSpy spy(list, &ReportListView::SelectItem);
        // The row moves from first to last. The selected key is still 3, so no SelectItem is sent,
        // though the row number changes from 0 to 2.
        rows->SetCaption(3, QStringLiteral("3"));
        QCOMPARE(rows->Captions(), (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(*list->Selected(), 3u);
        QCOMPARE(list->currentIndex().row(), 2);
        QCOMPARE(spy.count(), 0);
        QVERIFY(list->hasFocus());
    }

    void RemovingTheSelectedRowSelectsNoOther()
    {
        ClickRow(1);
        QSignalSpy spy(list, &ReportListView::SelectItem);
        // The row below moves up into the gap but must not inherit the selection.
        rows->Remove(*list->Selected());
        QVERIFY(!list->Selected());
        QCOMPARE(spy.count(), 0);
    }

    void ShowsTheSelectionOnlyWhileFocused()
    {
        ClickRow(0);
        // Kept as a copy, because the list's palette changes when the focus leaves.
        const QPalette focused = list->palette();
        QVERIFY(focused.color(QPalette::Highlight) != focused.color(QPalette::Base));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        const QPalette unfocused = list->palette();
        // A highlight in the background colour hides the selection without clearing it, as the
        // next check shows.
        QCOMPARE(unfocused.color(QPalette::Highlight), unfocused.color(QPalette::Base));
        QVERIFY(list->Selected());
    }

    void EditsTheCaptionOfTheSelectedRowInPlace()
    {
        ClickRow(2, 0); // key 1, caption "2": selects only
        // Waits past the double-click time, so that a delayed editor would have opened by now and
        // the next click counts as a single one.
        QTest::qWait(qApp->doubleClickInterval() + 50);
        QVERIFY(!Editor());
        ClickRow(2, 0);
        QTRY_VERIFY(Editor());
        QLineEdit* editor = Editor();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("0x"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The list commits the edit once control is back in the event loop.
        QTRY_COMPARE(rows->edits.size(), 1u);
        QCOMPARE(rows->edits[0].second, QStringLiteral("0x"));
        // "0x" sorts before "1", so the edited row moves from last to first, and the selection
        // goes with key 1.
        QCOMPARE(rows->Captions(), (QStringList{QStringLiteral("0x"), QStringLiteral("1"), QStringLiteral("10")}));
        QCOMPARE(*list->Selected(), 1u);
        // The editor used up the Return; the window must not take it for its own.
        QVERIFY(window->Keys.empty());

        // Esc cancels; the sub-items are never edited.
        QTest::qWait(qApp->doubleClickInterval() + 50);
        // The row edited before is now the first one and still selected, so a single click on its
        // caption opens the editor.
        ClickRow(0, 0);
        QTRY_VERIFY(Editor());
        QTest::keyClick(Editor(), Qt::Key_Escape);
        QTest::qWait(qApp->doubleClickInterval() + 50);
        ClickRow(0, 1);
        // Gives an editor time to open before checking that none did.
        QTest::qWait(qApp->doubleClickInterval() + 100);
        QVERIFY(!Editor());
        QCOMPARE(rows->edits.size(), 1u);
        QVERIFY(window->Keys.empty());
    }

    void LeavesEnterAndEscToTheWindow()
    {
        ClickRow(0);
        // With no editor open, the list passes both keys on to its parent.
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(window->Keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
    }

    void OpensItsPopupMenuOnARightClick()
    {
        QMenu menu;
        list->SetPopupMenu(&menu);
        menu.addAction(QStringLiteral("&Item"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, CellCentre(0, 0), list->viewport()->mapToGlobal(CellCentre(0, 0)));
        // Sent directly, so the test does not depend on how a platform turns a right click into a
        // menu request. The list must open the menu without waiting for it to close, or this call
        // would not come back.
        QApplication::sendEvent(list->viewport(), &event);
        QTRY_VERIFY(menu.isVisible());
        menu.close();
    }
};

QTEST_MAIN(ReportListViewTest)
#include "ReportListViewTest.moc"
