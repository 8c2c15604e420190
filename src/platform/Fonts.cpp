/*
 * Sizes are set in pixels, not points, so the desktop's DPI setting does not change how large text
 * comes out.
 */
#include "platform/Fonts.h"

#include <QString>

QFont UiFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    return f;
}

QFont MonoFont(int pixels, bool bold) {
    QFont f(QStringLiteral("Liberation Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}
