// The band row grid on its own: the cursor's range, the cells as lines, and
// Esc, which types nothing, left to the form's cancel button.
#include "core/Error.h"
#include "platform/BitBtn.h"
#include "platform/StringGrid.h"

#include <QLineEdit>
#include <QtTest>

#include <vector>

using namespace corvendel::platform;

namespace {

class VectorCells : public GridCells {
public:
    explicit VectorCells(std::int32_t n) : cells(static_cast<std::size_t>(n), " ") {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(cells.size()); }
    std::string_view Cell(std::int32_t c) const override { return cells[static_cast<std::size_t>(c)]; }
    void SetCell(std::int32_t c, std::string_view text) override { cells[static_cast<std::size_t>(c)] = text; }
    std::vector<std::string> cells;
};

} // namespace

class StringGridTest : public QObject {
    Q_OBJECT
private slots:
    void CursorOutsideTheRowRaisesAndStays()
    {
        VectorCells cells(10);
        StringGrid grid(cells);
        grid.SetCol(4);
        for (std::int32_t bad : {-1, 10, 1000}) {
            try {
                grid.SetCol(bad);
                QFAIL("no error");
            } catch (const corvendel::Error& e) {
                QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Grid index out of range"));
            }
            QCOMPARE(grid.Col(), 4);
        }
        cells.cells.resize(20, " ");
        grid.ColCountChanged();
        grid.SetCol(19);
        QCOMPARE(grid.Col(), 19);
    }

    void CellsAndLines()
    {
        VectorCells cells(3);
        StringGrid grid(cells);
        grid.SetCells(1, "ab");
        grid.SetCells(2, "");
        QCOMPARE(grid.Cells(1), std::string("ab"));
        QCOMPARE(grid.Lines(), (std::vector<std::string>{" ", "ab", ""}));
    }

    // A cell of spaces looks like an empty one; a cell with any other
    // character shows it, wherever the spaces stand.
    void OnlyBlankCellsPaintNoText()
    {
        VectorCells cells(7);
        // The cursor stands on column 0.
        cells.cells = {" ", "", " ", "  ", "1", " 1", "1 "};
        StringGrid grid(cells);
        grid.resize(400, 40);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage row = grid.viewport()->grab().toImage();
        const auto cell = [&row](int c) { return row.copy(c * StringGrid::kColWidth, 0, StringGrid::kColWidth, row.height()); };
        QCOMPARE(cell(2), cell(1));
        QCOMPARE(cell(3), cell(1));
        for (int c : {4, 5, 6})
            QVERIFY2(cell(c) != cell(1), qPrintable(QString::number(c)));
    }

    // Esc is a typed character unless the grid's form has an enabled
    // cancel button, which then receives it.
    void EscGoesToTheCancelButtonWhenThereIsOne()
    {
        QWidget form;
        VectorCells cells(5);
        auto* grid = new StringGrid(cells, &form);
        auto* button = new BitBtn(&form);
        button->SetKind(BitBtn::Kind::Yes);
        std::vector<char> typed;
        grid->OnKeyPress = [&typed](StringGrid& g, char key) {
            typed.push_back(key);
            g.SetCol(g.Col() + 1);
        };
        form.show();
        grid->setFocus();
        // Without a cancel button, and in the open editor, Esc types nothing.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(grid, &esc);
        QVERIFY(typed.empty());
        QVERIFY(!esc.isAccepted());
        grid->ShowEditor(true);
        QKeyEvent inEditor(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(grid->Editor(), &inEditor);
        QVERIFY(typed.empty());
        QVERIFY(!inEditor.isAccepted());
        grid->HideEditor();

        button->SetKind(BitBtn::Kind::No);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(grid, &again);
        QVERIFY(typed.empty());
        QVERIFY(!again.isAccepted());
        QVERIFY(ClickDialogButton(&form, Qt::Key_Escape));
        QCOMPARE(clicked.count(), 1);
        button->setEnabled(false);
        QVERIFY(!FormHasCancelButton(grid));
        QVERIFY(!ClickDialogButton(&form, Qt::Key_Escape));
    }
};

QTEST_MAIN(StringGridTest)
#include "StringGridTest.moc"
