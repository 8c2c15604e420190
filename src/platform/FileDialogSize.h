#pragma once
// The file dialogs open wide enough for their name, size, type and date
// columns to read in full, with the desktop's font at any size; Qt's own
// size cuts the last ones short, and a fixed size cuts names under a large
// font, so that ROMs of one series cannot be told apart.
class QFileDialog;

// Sizes the dialog from its font and the screen (never beyond the screen's
// free area) and keeps the name column at least NameColumnChars average
// characters wide: wider when there is room, scrolled sideways when not.
void OpenWide(QFileDialog& dialog);

inline constexpr int NameColumnChars = 40;
