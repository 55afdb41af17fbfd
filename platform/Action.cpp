/*
 * Keeps commands as Qt actions that refresh themselves on request and run their handlers under a
 * guard. A list creates the actions, keeps them in order and passes one update on to each.
 */
#include "platform/Action.h"

#include "platform/Application.h"
#include "platform/Hints.h"

namespace corvendel::platform {

Action::Action(QObject* parent, const QString& name, const QString& caption, const QString& category,
               const QKeySequence& shortcut, const QIcon& picture, const QString& hint)
    : QAction(picture, caption, parent), category_(category)
{
    setObjectName(name);
    setShortcut(shortcut);
    SetHint(this, hint);
}

void Action::Update()
{
    if (update_)
        update_(*this);
}

Action* ActionList::Add(const QString& name, const QString& caption, const QString& category,
                        const QKeySequence& shortcut, const QIcon& picture, const QString& hint)
{
    auto* action = new Action(parent(), name, caption, category, shortcut, picture, hint);
    actions_.append(action);
    return action;
}

void ActionList::Update()
{
    for (Action* action : actions_)
        action->Update();
}

void OnClick(QAction& item, std::function<void()> handler)
{
    // The item is also the context object, so the connection ends with it and the captured
    // reference stays valid. setChecked emits toggled, not triggered, so the handler is not
    // entered again.
    QObject::connect(&item, &QAction::triggered, &item, [&item, handler = std::move(handler)] {
        // Qt has already inverted the mark of a checkable item: undo that.
        if (item.isCheckable())
            item.setChecked(!item.isChecked());
        Guard(handler);
    });
}

} // namespace corvendel::platform
