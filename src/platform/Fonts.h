#pragma once
// The fonts the window uses in place of the ones it was laid out for, which
// Linux desktops do not have.
#include <QFont>

// Stands in for "MS Sans Serif": close in width, always installed with the program's fonts.
QFont UiFont();
// Stands in for "Courier New", whose metrics it shares; fully hinted, so each
// character advances a whole number of pixels.
QFont MonoFont(int pixels, bool bold);
