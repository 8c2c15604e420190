#pragma once
// Icons and type names for the file dialogs, told from what the folder
// listing already knows. Qt's own provider guesses a file's type by reading
// it, which blocks for ever on a pipe with no writer (a file that turns into
// a pipe after it was listed is enough); this one never opens a file.
#include <QFileIconProvider>

class FileIconProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
