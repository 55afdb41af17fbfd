#pragma once

#include <QIcon>
#include <QList>

// The ten 16 x 16 pictures of the frame's commands, by index: 0 New, 1 Open,
// 2 Save, 3 Cut, 4 Copy, 5 Paste, 6 Print, 7 About, 8 Help, 9 Undo.
QList<QIcon> DrawMainPictures();
