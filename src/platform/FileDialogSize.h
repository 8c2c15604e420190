#pragma once
// The file dialogs open wide enough for their name, size, type and date
// columns to read in full; Qt's own size cuts the last ones short.
class QFileDialog;

void OpenWide(QFileDialog& dialog);
