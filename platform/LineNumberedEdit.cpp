/*
 * Adds a number margin to a plain-text editor. The margin is a child widget laid over space that
 * the viewport margins keep free; it holds no state and passes its size and painting back to the
 * editor. A change in the number of lines adjusts the reserved space, while the editor's update
 * requests scroll or repaint the numbers in step with the text.
 */
#include "platform/LineNumberedEdit.h"

#include "platform/Fonts.h"

#include <QPainter>
#include <QTextBlock>

namespace corvendel::platform {

class LineNumberedEdit::Margin : public QWidget {
public:
    explicit Margin(LineNumberedEdit* edit) : QWidget(edit), edit_(edit) {}
    QSize sizeHint() const override { return {edit_->MarginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { edit_->PaintMargin(event); }

private:
    LineNumberedEdit* edit_;
};

LineNumberedEdit::LineNumberedEdit(QWidget* parent) : QPlainTextEdit(parent), margin_(new Margin(this))
{
    setFont(FixedFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves the focus on, as in every other box of a dialog.
    setTabChangesFocus(true);
    // The resize that follows a new viewport margin does not come from here; this only reserves
    // the space.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(MarginWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A vertical scroll moves the pixels already painted; otherwise just the strip beside the
        // changed text is repainted.
        if (dy != 0)
            margin_->scroll(0, dy);
        else
            margin_->update(0, rect.y(), margin_->width(), rect.height());
    });
    setViewportMargins(MarginWidth(), 0, 0, 0);
}

int LineNumberedEdit::MarginWidth() const
{
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    // Room for at least three digits keeps the text from shifting in short files: 7 and 999 lines
    // give the same width, 1000 lines one digit more.
    return 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void LineNumberedEdit::GoToLine(int line)
{
    QTextCursor cursor(document()->findBlockByNumber(line - 1));
    setTextCursor(cursor);
    centerCursor();
}

void LineNumberedEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // The viewport margins leave the space empty, so the widget has to be placed over it by hand.
    margin_->setGeometry(area.left(), area.top(), MarginWidth(), area.height());
}

void LineNumberedEdit::PaintMargin(QPaintEvent* event)
{
    QPainter painter(margin_);
    painter.fillRect(event->rect(), palette().window());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QTextBlock block = firstVisibleBlock();
    // The content offset turns document coordinates into viewport ones, so the first number lines
    // up with a partly scrolled block.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks above the dirty rectangle are skipped but still advance top.
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, margin_->width() - 3, height, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}

} // namespace corvendel::platform
