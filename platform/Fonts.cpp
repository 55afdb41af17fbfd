/*
 * Builds the two fonts from lists of family names, tried in order, with sizes in pixels so that
 * they do not vary with the screen's resolution.
 */
#include "platform/Fonts.h"

#include <QStringList>

namespace corvendel::platform {

QFont FormFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    // 8 pt at 96 dots per inch is 10.67 pixels, rounded to 11.
    font.setPixelSize(11);
    return font;
}

QFont FixedFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Noto Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

} // namespace corvendel::platform
