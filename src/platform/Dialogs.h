#pragma once
// Dialogs and the error box pass through one seam: the program shows Qt's
// real ones, tests install a script that answers them.
#include <QColor>
#include <QString>
#include <optional>

class QWidget;

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Each returns the chosen path or colour, or nothing when cancelled.
    virtual std::optional<QString> OpenFile(const QString& initialPath) = 0;
    virtual std::optional<QString> SaveFile(const QString& initialPath, const QString& filter,
                                            const QString& defaultExt) = 0;
    virtual std::optional<QColor> PickColour(const QColor& initial) = 0;
    virtual void ShowError(const QString& title, const QString& message) = 0;
};

// The seam in force; nullptr puts Qt's real dialogs back.
DialogSeam& Dialogs();
void SetDialogs(DialogSeam* seam);

// The error box: the message with a full stop added, an error icon, an OK
// button, titled with the program file's name.
void ShowErrorBox(const QString& message);
QString ErrorBoxText(const QString& message);

// The window's dialog components. Each keeps what the user last chose.
struct TOpenDialog {
    QString FileName;
    bool Execute();
};

struct TSaveDialog {
    QString FileName;
    QString Filter;      // "Description|*.ext", empty for none
    QString DefaultExt;  // added to a name typed without an extension
    bool Execute();
};

struct TColorDialog {
    QColor Color = Qt::black;
    bool Execute();
};
