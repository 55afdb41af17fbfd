#include "platform/EditActions.h"

#include "platform/Action.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>

namespace corvendel::platform {

namespace {

// The control that last had the focus, other than the menu bar.
QPointer<QWidget>& FocusBeforeMenuBar()
{
    static QPointer<QWidget> control;
    return control;
}

// Follows the focus for the edit commands. A text field drops its selection
// when the menu bar takes the focus, which leaves Cut and Copy nothing to
// act on in a menu opened from the keyboard: it loses the focus to the menu
// bar as it does to a menu, keeping its selection.
class FocusFollower final : public QObject {
public:
    explicit FocusFollower(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (now && !qobject_cast<QMenuBar*>(now))
                FocusBeforeMenuBar() = now;
        });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || !qobject_cast<QLineEdit*>(watched)
            || static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason)
            return false;
        QFocusEvent asToAMenu(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(watched, &asToAMenu);
        return true;
    }
};

void FollowFocus()
{
    static QPointer<FocusFollower> follower;
    if (!follower)
        follower = new FocusFollower(qApp);
}

// The focused text field. A menu opened from the keyboard gives the menu
// bar the focus: the commands then act on the field that had it before.
QLineEdit* FocusedField()
{
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QMenuBar*>(focus))
        focus = FocusBeforeMenuBar();
    return qobject_cast<QLineEdit*>(focus);
}

bool CanCarryOut(const QLineEdit& field, EditCommand command)
{
    switch (command) {
    case EditCommand::Undo:
        return field.isUndoAvailable();
    case EditCommand::Cut:
    case EditCommand::Copy:
        return field.hasSelectedText();
    case EditCommand::Paste: {
        // This runs at every idle pass: asking for the formats is answered
        // from the window system's cached list, while fetching the text
        // itself would be a round trip to the clipboard's owner each time.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    }
    return false;
}

void CarryOut(QLineEdit& field, EditCommand command)
{
    switch (command) {
    case EditCommand::Undo:
        field.undo();
        break;
    case EditCommand::Cut:
        field.cut();
        break;
    case EditCommand::Copy:
        field.copy();
        break;
    case EditCommand::Paste:
        field.paste();
        break;
    }
}

} // namespace

void BindEditAction(Action& action, EditCommand command)
{
    FollowFocus();
    action.SetUpdate([command](Action& a) {
        const QLineEdit* field = FocusedField();
        a.setEnabled(field && CanCarryOut(*field, command));
    });
    QObject::connect(&action, &QAction::triggered, &action, [command] {
        if (QLineEdit* field = FocusedField())
            CarryOut(*field, command);
    });
}

} // namespace corvendel::platform
