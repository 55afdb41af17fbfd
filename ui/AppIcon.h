#pragma once

#include <QIcon>

// The program's icon in every size the desktop installs, for its windows.
QIcon ApplicationIcon();
