#include "platform/Hints.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace corvendel::platform {

namespace {
// Marks a menu whose signals are already routed.
constexpr const char* kRoutedProperty = "hintRouted";
} // namespace

void SetHint(QObject* object, const QString& hint)
{
    object->setProperty(kHintProperty, hint);
}

QString HintOf(const QObject* object)
{
    const QString own = object->property(kHintProperty).toString();
    if (!own.isEmpty())
        return own;
    // A toolbar button shows the hint of the action it stands for.
    if (const auto* button = qobject_cast<const QToolButton*>(object))
        if (const QAction* action = button->defaultAction())
            return action->property(kHintProperty).toString();
    return {};
}

QString LongHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

HintRouter::HintRouter(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

HintRouter::~HintRouter()
{
    qApp->removeEventFilter(this);
}

void HintRouter::SetCurrent(const QString& longHint)
{
    if (longHint == current_)
        return;
    current_ = longHint;
    emit HintChanged(current_);
}

void HintRouter::PointAt(QWidget* widget)
{
    // The nearest enclosing control with a hint, within its own window.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QString hint = HintOf(w);
        if (!hint.isEmpty()) {
            SetCurrent(LongHint(hint));
            return;
        }
        if (w->isWindow())
            break;
    }
    SetCurrent(QString());
}

void HintRouter::WatchMenu(QMenu* menu)
{
    if (menu->property(kRoutedProperty).toBool())
        return;
    menu->setProperty(kRoutedProperty, true);
    connect(menu, &QMenu::hovered, this, [this](QAction* action) { SetCurrent(LongHint(HintOf(action))); });
    connect(menu, &QMenu::aboutToHide, this, [this] { SetCurrent(QString()); });
}

bool HintRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // While a menu is open its items give the hint: the crossings that its
    // grab of the pointer causes elsewhere do not count.
    const bool menuOpen = QApplication::activePopupWidget() && !qobject_cast<QMenu*>(widget);
    switch (event->type()) {
    case QEvent::Enter:
        if (menuOpen)
            break;
        PointAt(widget);
        break;
    case QEvent::Leave:
        if (menuOpen)
            break;
        // Leaving into the enclosing control, which gets no Enter of its own.
        PointAt(widget->isWindow() ? nullptr : widget->parentWidget());
        break;
    case QEvent::MouseMove:
        // A menu highlights no disabled item, yet the item under the
        // pointer shows its hint, as the enabled ones do through hovered.
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            const QAction* item = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!item || item->isSeparator())
                SetCurrent(QString());
            else if (!item->isEnabled())
                SetCurrent(LongHint(HintOf(item)));
        }
        break;
    case QEvent::Show:
        if (auto* menu = qobject_cast<QMenu*>(widget))
            WatchMenu(menu);
        break;
    default:
        break;
    }
    return false;
}

} // namespace corvendel::platform
