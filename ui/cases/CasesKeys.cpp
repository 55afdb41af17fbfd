/*
 * Gives the test cases window its keyboard. AddCasesKeys hooks up Escape, an event filter on the
 * table for Enter, and an action for the platform's copy shortcut. Enter is handed to the window's
 * own CaseGridDblClick, so both ways of loading a case go through the same checks. Copying gathers
 * the chosen rows and puts them on the clipboard as text under a header line.
 */
#include "ui/cases/CasesKeys.h"

#include "files/TestCases.h"
#include "platform/Application.h"
#include "platform/EscapeCloses.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"
#include "ui/cases/TCases.h"
#include "ui/child/TChild.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include <set>

namespace {

// Enter on the table; an open cell editor takes its Enter for itself.
class EnterLoads final : public QObject {
public:
    // The window is also the QObject parent, so it owns the filter and nobody else has to delete
    // it.
    explicit EnterLoads(TCases& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out first;
        // Ctrl+Enter or Shift+Enter still goes on to the table.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Without a current cell the index is invalid and row() is -1, which CaseGridDblClick
        // answers with a beep.
        const int row = window_.CaseGrid->currentIndex().row();
        corvendel::platform::Guard([&] { window_.CaseGridDblClick(row); });
        return true;
    }

private:
    TCases& window_;
};

// The selected rows, or the current one, in the table's order.
std::set<int> SelectedRows(const QTableView& grid)
{
    // The set folds several selected cells of a row into one entry and sorts them: cells in rows
    // 4, 2 and 2 give {2, 4}.
    std::set<int> rows;
    for (const QModelIndex& index : grid.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && grid.currentIndex().isValid())
        rows.insert(grid.currentIndex().row());
    return rows;
}

void CopyRows(TCases& window, const corvendel::files::TestCases& cases)
{
    const std::set<int> rows = SelectedRows(*window.CaseGrid);
    if (rows.empty()) {
        corvendel::platform::Beep();
        return;
    }
    const auto line = [](auto cell) {
        std::string text;
        // Column 0 gets no tab before it, so cells a, b and c become "a\tb\tc\n"; header and rows
        // share this lambda, which keeps their columns aligned.
        for (std::size_t column = 0; column < corvendel::files::kCaseColumns.size(); ++column)
            text += (column ? "\t" : "") + cell(column);
        return text + "\n";
    };
    std::string text = line([](std::size_t column) { return std::string(corvendel::files::kCaseColumns[column]); });
    for (const int row : rows)
        text += line([&](std::size_t column) {
            return corvendel::files::CaseCellText(cases[static_cast<std::size_t>(row)], column);
        });
    QApplication::clipboard()->setText(corvendel::platform::FromBytes(text));
}

} // namespace

void AddCasesKeys(TCases& window)
{
    corvendel::platform::CloseOnEscape(window);
    window.CaseGrid->installEventFilter(new EnterLoads(window));
    auto* copy = new QAction(&window);
    copy->setObjectName(QStringLiteral("CopyRowsAction"));
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works while the table itself has the focus, so an open cell editor keeps Ctrl+C
    // for its own text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    window.CaseGrid->addAction(copy);
    QObject::connect(copy, &QAction::triggered, &window, [&window] {
        corvendel::platform::Guard([&] { CopyRows(window, window.Document().Document().Cases()); });
    });
}
