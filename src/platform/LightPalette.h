#pragma once
// The window's colours, written out: Fusion's light palette as Qt gives it
// without a platform theme. Taken from the style at run time it turns dark
// under some desktops (the GTK theme makes the style's own palette dark), so
// neither the style nor the platform theme is asked.
#include <QPalette>

QPalette LightPalette();
