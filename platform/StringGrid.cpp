#include "platform/StringGrid.h"

#include "core/Error.h"
#include "platform/Application.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/PartialScrollBar.h"
#include "platform/Text1252.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace corvendel::platform {

// The cell editor over the cursor cell. Every character typed into it goes
// to the row; it keeps for itself the keys that move and delete inside it.
class CellEditor : public QLineEdit {
public:
    CellEditor(StringGrid& grid) : QLineEdit(grid.viewport()), grid_(grid)
    {
        setFrame(false);
        hide();
    }

    // Shows the cell's text under the mask "<positions>;<keep literals>;<blank>".
    void Load(std::int32_t column, const QString& text, const QString& mask)
    {
        column_ = column;
        const QStringList parts = mask.split(QLatin1Char(';'));
        length_ = std::max<int>(1, static_cast<int>(parts.value(0).size()));
        const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral(" ");
        setMaxLength(length_);
        setPlaceholderText(QString(length_, blank[0]));
        setText(text);
        loaded_ = this->text();
    }

    std::int32_t Column() const { return column_; }
    bool Changed() const { return text() != loaded_; }
    // The text with each empty position as a space.
    QString Stored() const { return text().leftJustified(length_, QLatin1Char(' ')); }
    // The cell changed under the editor: it shows the new text.
    void Reload(const QString& text)
    {
        setText(text);
        loaded_ = this->text();
    }
    const QString& Loaded() const { return loaded_; }

protected:
    bool event(QEvent* event) override
    {
        // Shortcuts of the window come first, as they do for the row: an
        // enabled one (the frame's Copy on a selection) acts; without one
        // the key types its character. A line edit would keep its editing
        // keys (Ctrl+C, Ctrl+V ...) away from every shortcut.
        if (event->type() == QEvent::ShortcutOverride) {
            event->ignore();
            return true;
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Delete:
            QLineEdit::keyPressEvent(event);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F2:
            event->accept();
            return;
        case Qt::Key_Escape:
            // Not a character: on to the row, which hands it on too.
            event->ignore();
            return;
        default:
            break;
        }
        grid_.TypeText(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || reason == Qt::MenuBarFocusReason)
            return;
        if (QApplication::focusWidget() != &grid_)
            grid_.HideEditor();
    }

private:
    StringGrid& grid_;
    std::int32_t column_ = 0;
    int length_ = 1;
    QString loaded_;
};

namespace {

// The rows whose views follow their cursors at the next tick.
std::vector<QPointer<StringGrid>>& RequestedViews()
{
    static std::vector<QPointer<StringGrid>> rows;
    return rows;
}

// One tick for every row, at the screen's rate: rows whose cursors moved
// together (the three rows of a head) show them in the same frame.
QTimer& ViewTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(16);
        QObject::connect(timer, &QTimer::timeout, &StringGrid::UpdateRequestedViews);
    }
    return *timer;
}

} // namespace

StringGrid::StringGrid(GridCells& cells, QWidget* parent) : QAbstractScrollArea(parent), cells_(cells)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBar(new PartialScrollBar(Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    editor_ = new CellEditor(*this);
    UpdateScrollRange();
}

StringGrid::~StringGrid() = default;

std::string StringGrid::Cells(std::int32_t column) const
{
    return std::string(cells_.Cell(column));
}

void StringGrid::SetCells(std::int32_t column, std::string_view text)
{
    cells_.SetCell(column, text);
    if (EditorMode() && editor_->Column() == column)
        editor_->Reload(FromBytes(text));
    viewport()->update(CellRect(column));
}

std::vector<std::string> StringGrid::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(ColCount()));
    for (std::int32_t c = 0; c < ColCount(); ++c)
        lines.emplace_back(cells_.Cell(c));
    return lines;
}

void StringGrid::SetCol(std::int32_t column)
{
    if (column < 0 || column >= ColCount())
        throw Error(kGridIndexOutOfRange);
    HideEditor();
    col_ = column;
    alignment_.reset();
    RequestView();
}

// Rows that scroll together to one first column at the next tick.
struct StringGrid::Alignment {
    std::vector<QPointer<StringGrid>> rows;
    std::int32_t left = -1; // chosen by the first row that takes its view
};

void StringGrid::SetColAligned(const std::vector<StringGrid*>& rows, std::int32_t column)
{
    for (StringGrid* row : rows)
        if (column < 0 || column >= row->ColCount())
            throw Error(kGridIndexOutOfRange);
    auto alignment = std::make_shared<Alignment>();
    for (StringGrid* row : rows) {
        alignment->rows.emplace_back(row);
        row->SetCol(column);
        row->alignment_ = alignment;
    }
}

std::int32_t StringGrid::AlignedLeft(Alignment& alignment) const
{
    if (alignment.left >= 0)
        return alignment.left;
    const std::int32_t visible = std::max<std::int32_t>(1, VisibleColCount());
    for (const QPointer<StringGrid>& row : alignment.rows)
        if (row && row->LeftCol() <= col_ && col_ < row->LeftCol() + visible)
            return alignment.left = row->LeftCol();
    const std::int32_t left = col_ < LeftCol() ? col_ : col_ - visible + 1;
    return alignment.left = std::clamp<std::int32_t>(left, 0, std::max(0, ColCount() - visible));
}

void StringGrid::MoveCursor(std::int32_t column)
{
    SetCol(std::clamp<std::int32_t>(column, 0, ColCount() - 1));
}

void StringGrid::ColCountChanged()
{
    // The scroll range follows at the tick, with the view: a band that
    // widens at every step of a run repaints its scroll bar once a frame,
    // not at every event processing.
    rangeRequested_ = true;
    RequestView();
}

std::int32_t StringGrid::LeftCol() const
{
    return horizontalScrollBar()->value();
}

std::int32_t StringGrid::VisibleColCount() const
{
    return std::max(1, viewport()->width() / kColWidth);
}

void StringGrid::RequestView()
{
    if (!viewRequested_) {
        viewRequested_ = true;
        RequestedViews().emplace_back(this);
    }
    if (!ViewTimer().isActive())
        ViewTimer().start();
}

void StringGrid::UpdateRequestedViews()
{
    const std::vector<QPointer<StringGrid>> rows = std::move(RequestedViews());
    RequestedViews().clear();
    for (const QPointer<StringGrid>& row : rows)
        if (row && row->viewRequested_)
            row->UpdateView();
}

void StringGrid::UpdateView()
{
    viewRequested_ = false;
    if (rangeRequested_)
        UpdateScrollRange();
    // The cursor painted and the scroll position are taken together.
    shownCol_ = col_;
    if (const std::shared_ptr<Alignment> alignment = std::move(alignment_)) {
        horizontalScrollBar()->setValue(AlignedLeft(*alignment));
        viewport()->update();
        return;
    }
    const std::int32_t left = LeftCol();
    const std::int32_t visible = VisibleColCount();
    if (shownCol_ < left)
        horizontalScrollBar()->setValue(shownCol_);
    else if (shownCol_ >= left + visible)
        horizontalScrollBar()->setValue(shownCol_ - visible + 1);
    viewport()->update();
}

void StringGrid::UpdateScrollRange()
{
    rangeRequested_ = false;
    QScrollBar* bar = horizontalScrollBar();
    const std::int32_t visible = VisibleColCount();
    bar->setRange(0, std::max(0, ColCount() - visible));
    bar->setPageStep(visible);
    bar->setSingleStep(1);
}

QRect StringGrid::CellRect(std::int32_t column) const
{
    return QRect((column - LeftCol()) * kColWidth, 0, kColWidth, kRowHeight);
}

std::int32_t StringGrid::ColumnAt(int x) const
{
    const std::int32_t column = LeftCol() + x / kColWidth;
    return x >= 0 && column < ColCount() ? column : -1;
}

bool StringGrid::EditorMode() const
{
    return editor_->isVisible();
}

QLineEdit* StringGrid::Editor() const
{
    return editor_;
}

void StringGrid::ShowEditor(bool selected)
{
    if (EditorMode())
        return;
    UpdateView();
    const QString mask = OnGetEditMask ? OnGetEditMask(*this, col_) : QString();
    editor_->Load(col_, FromBytes(cells_.Cell(col_)), mask);
    PlaceEditor();
    editor_->show();
    if (hasFocus())
        editor_->setFocus(Qt::OtherFocusReason);
    if (selected)
        editor_->selectAll();
    else
        editor_->setCursorPosition(static_cast<int>(editor_->text().size()));
}

void StringGrid::HideEditor()
{
    if (!editor_->isVisible())
        return;
    if (editor_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor_->hide();
    const std::int32_t column = editor_->Column();
    // The editor shows every write to its cell, so a cell that differs from
    // what the editor loaded was written behind it and wins.
    if (editor_->Changed() && column < ColCount() && FromBytes(cells_.Cell(column)) == editor_->Loaded()) {
        if (const std::optional<std::string> bytes = ToBytes(editor_->Stored()))
            cells_.SetCell(column, *bytes);
        else
            Beep();
    }
    viewport()->update();
}

void StringGrid::PlaceEditor()
{
    editor_->setGeometry(CellRect(editor_->Column()).adjusted(1, 1, -2, -1));
}

void StringGrid::TypeChar(QChar c)
{
    const std::optional<char> byte = ByteOf(c);
    if (!byte) {
        Beep();
        return;
    }
    // Opened first, so that a handler that cannot move on leaves the
    // editor open on the cell it just wrote.
    ShowEditor(true);
    bool handled = true;
    if (OnKeyPress) {
        handled = false;
        Guard([&] {
            OnKeyPress(*this, *byte);
            handled = true;
        });
    }
    if (handled && *byte == '\r') {
        if (EditorMode())
            HideEditor();
        else
            ShowEditor(true);
    }
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        MoveCursor(col_ - (ctrl ? VisibleColCount() : 1));
        return;
    case Qt::Key_Right:
        MoveCursor(col_ + (ctrl ? VisibleColCount() : 1));
        return;
    case Qt::Key_Home:
        MoveCursor(0);
        return;
    case Qt::Key_End:
        MoveCursor(ColCount() - 1);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
        return;
    case Qt::Key_F2:
        ShowEditor(false);
        return;
    case Qt::Key_Escape:
        // Esc is the key that stops things, never a character of the row:
        // it goes on to the form's cancel button, if there is one. A user
        // who presses it just after a run has ended must not find it in a
        // cell.
        event->ignore();
        return;
    default:
        break;
    }
    TypeText(event);
}

void StringGrid::TypeText(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    // The frame's commands and the system keys never type, even while the
    // command they stand for is disabled.
    if (IsCommandKey(*this, *event))
        return;
    for (QChar c : typed)
        TypeChar(c);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const std::int32_t column = ColumnAt(event->position().toPoint().x());
    if (column < 0 || event->position().y() >= kRowHeight)
        return;
    if (column == col_) {
        ShowEditor(true);
        return;
    }
    SetCol(column);
    UpdateView();
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (!popup_)
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
        ? event->globalPos()
        : viewport()->mapToGlobal(CellRect(col_).center());
    popup_->popup(at);
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(CellRect(shownCol_));
    if (OnEnter)
        OnEnter(*this);
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(CellRect(shownCol_));
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void StringGrid::scrollContentsBy(int, int)
{
    if (EditorMode())
        PlaceEditor();
    viewport()->update();
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QPalette& pal = palette();
    const std::int32_t left = LeftCol();
    const std::int32_t first = std::max(left, left + event->rect().left() / kColWidth);
    const std::int32_t last = std::min(ColCount() - 1, left + event->rect().right() / kColWidth);
    const bool focused = hasFocus() || editor_->hasFocus();
    p.setFont(font());
    for (std::int32_t c = first; c <= last; ++c) {
        const QRect cell = CellRect(c);
        const QRect inner = cell.adjusted(0, 0, -1, 0);
        const bool cursor = c == shownCol_;
        p.fillRect(inner, pal.brush(cursor ? QPalette::Highlight : QPalette::Base));
        // Most cells of a band are blank: spaces draw nothing, and laying
        // them out is the dearest part of a repaint.
        const std::string_view text = cells_.Cell(c);
        if (text.find_first_not_of(' ') != std::string::npos) {
            p.setPen(pal.color(cursor ? QPalette::HighlightedText : QPalette::Text));
            p.drawText(inner.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FromBytes(text));
        }
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        if (cursor && focused) {
            // A dotted frame in the highlighted text's colour, drawn whenever
            // the row has the focus: the style's own is faint on the
            // highlight and shows only after keyboard navigation.
            p.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
            p.drawRect(inner.adjusted(1, 1, -2, -2));
        }
    }
}

} // namespace corvendel::platform
