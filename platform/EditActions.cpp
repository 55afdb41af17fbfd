#include "platform/EditActions.h"

#include "platform/Action.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

namespace corvendel::platform {

namespace {

QLineEdit* FocusedField()
{
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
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
