#pragma once

#include <QPixmap>

// The start-up picture, 520 x 317 pixels.
QPixmap DrawSplashPicture();
