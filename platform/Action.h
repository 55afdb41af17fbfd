#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

namespace corvendel::platform {

// A command shared by menu items and toolbar buttons: caption, category,
// shortcut, picture and hint, and an update step run at every idle pass
// that sets what depends on the moment (enabled state).
class Action : public QAction {
    Q_OBJECT
public:
    Action(QObject* parent, const QString& name, const QString& caption, const QString& category,
           const QKeySequence& shortcut, const QIcon& picture, const QString& hint);

    QString Category() const { return category_; }
    void SetUpdate(std::function<void(Action&)> update) { update_ = std::move(update); }
    void Update();

private:
    QString category_;
    std::function<void(Action&)> update_;
};

// The actions of one form, in their order, updated together at idle.
class ActionList : public QObject {
    Q_OBJECT
public:
    explicit ActionList(QObject* parent) : QObject(parent) {}

    Action* Add(const QString& name, const QString& caption, const QString& category, const QKeySequence& shortcut,
                const QIcon& picture, const QString& hint);
    const QList<Action*>& Actions() const { return actions_; }
    void Update();

private:
    QList<Action*> actions_;
};

// Runs handler, inside the guard, when the item is chosen. A checkable item
// keeps its check mark: the handler alone sets it.
void OnClick(QAction& item, std::function<void()> handler);

} // namespace corvendel::platform
