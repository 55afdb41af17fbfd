#include "ui/AppIcon.h"

#include <QString>

QIcon ApplicationIcon()
{
    // The resources live in the ui library, a static one: register them.
    Q_INIT_RESOURCE(AppIcon);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/corvendel-%1.png").arg(size), QSize(size, size));
    return icon;
}
