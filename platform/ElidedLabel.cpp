/*
 * Paints the text itself, elided to the current width. Painting and the tool tip both use
 * ShownText, so the tip appears exactly when the text shown differs from the full one.
 */
#include "platform/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace corvendel::platform {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    // Plain text keeps markup characters literal, as the measuring and drawing here treat them.
    setTextFormat(Qt::PlainText);
    // Ignored keeps the text's width out of the layout's reckoning.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), ShownText());
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (ShownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace corvendel::platform
