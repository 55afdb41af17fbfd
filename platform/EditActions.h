#pragma once

namespace corvendel::platform {

class Action;

enum class EditCommand { Undo, Cut, Copy, Paste };

// Makes the action act on the text field that has the keyboard focus: it is
// enabled when that field can carry the command out (Undo: it can undo; Cut
// and Copy: its selection is not empty; Paste: the clipboard holds text),
// and disabled when no text field has the focus.
void BindEditAction(Action& action, EditCommand command);

} // namespace corvendel::platform
