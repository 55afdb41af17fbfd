#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QMenu;

namespace corvendel::platform {

// The cells a StringGrid shows: a row of byte strings held elsewhere.
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual std::int32_t Count() const = 0;
    virtual std::string_view Cell(std::int32_t column) const = 0;
    virtual void SetCell(std::int32_t column, std::string_view text) = 0;
};

class CellEditor;

// A one-row string grid with editing: columns of fixed width over a
// GridCells source, a cursor column drawn highlighted whether or not the row
// has the focus, a horizontal scroll bar, and a one-character cell editor.
// It paints only the visible cells; moving the cursor is cheap, and the view
// (the scroll position and the cursor painted, always taken together)
// follows the cursor at most at the screen's rate, in step with every other
// row.
class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kColWidth = 24;
    static constexpr int kRowHeight = 24;

    explicit StringGrid(GridCells& cells, QWidget* parent = nullptr);
    ~StringGrid() override;

    std::int32_t ColCount() const { return cells_.Count(); }
    std::string Cells(std::int32_t column) const;
    // Writes a cell; an open editor on that column shows the new text.
    void SetCells(std::int32_t column, std::string_view text);
    // The row's cells, one per column.
    std::vector<std::string> Lines() const;

    std::int32_t Col() const { return col_; }
    // Closes the cell editor (writing it back) and puts the cursor on the
    // column. Outside the row raises "Grid index out of range" and leaves
    // the cursor where it was.
    void SetCol(std::int32_t column);
    // The source's width changed: the scroll range and the view follow at
    // the next tick of the views.
    void ColCountChanged();
    // Puts the cursors of all the rows on the column (as SetCol does, none
    // moving when the column is outside one of them), and at the next tick
    // of the views scrolls them all to one first column, so that the column
    // stands at the same place in each: the first column of the first row
    // that already shows it, else the nearest one that shows it.
    static void SetColAligned(const std::vector<StringGrid*>& rows, std::int32_t column);

    std::int32_t LeftCol() const;
    // Columns wholly visible.
    std::int32_t VisibleColCount() const;

    // The cell editor; selected: its text selected, else the caret behind it.
    void ShowEditor(bool selected);
    // Closes the editor, writing its text back when the user changed it.
    void HideEditor();
    bool EditorMode() const;
    QLineEdit* Editor() const;

    void SetPopupMenu(QMenu* menu) { popup_ = menu; }

    // Events: a character typed, the row received the focus, the edit mask
    // of a cell. A typed character first opens the cell editor, then goes to
    // OnKeyPress, never into the editor; Enter then opens or closes the
    // editor. OnKeyPress runs inside Guard: when it raises, the error is
    // shown and the editor stays as the handler left it. A character without
    // a single-byte form beeps and goes nowhere. Esc types nothing, in the
    // row or its editor: it goes on to the form's cancel button.
    std::function<void(StringGrid&, char)> OnKeyPress;
    std::function<void(StringGrid&)> OnEnter;
    std::function<QString(StringGrid&, std::int32_t)> OnGetEditMask;

    // The tick of the views: each row that asked takes its view now.
    static void UpdateRequestedViews();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class CellEditor;

    // A character of the keyboard, as the row and its editor deliver it.
    void TypeChar(QChar c);
    // Types the characters a key delivers; a key without any is left to the
    // window (unaccepted).
    void TypeText(QKeyEvent* event);
    // The cursor to the column, kept inside the row.
    void MoveCursor(std::int32_t column);
    // The view follows the cursor at the next tick of the views.
    void RequestView();
    void UpdateView();
    struct Alignment;
    // The first column shown, when the row scrolls with others.
    std::int32_t AlignedLeft(Alignment& alignment) const;
    void UpdateScrollRange();
    void PlaceEditor();
    QRect CellRect(std::int32_t column) const;
    std::int32_t ColumnAt(int x) const;

    GridCells& cells_;
    std::int32_t col_ = 0;
    // The cursor as the view shows it, painted in the scroll position taken
    // at the same moment: a frame never shows a cursor scrolled out of view.
    std::int32_t shownCol_ = 0;
    bool viewRequested_ = false;
    // Set by SetColAligned until the view follows.
    std::shared_ptr<Alignment> alignment_;
    // The source's width changed since the scroll range was last set.
    bool rangeRequested_ = false;
    CellEditor* editor_ = nullptr;
    QMenu* popup_ = nullptr;
};

} // namespace corvendel::platform
