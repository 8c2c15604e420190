#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/FileDialogSize.h"
#include "platform/FileIconProvider.h"
#include "platform/Program.h"

namespace {

QWidget* DialogParent() { return QApplication::activeWindow(); }

// "Description|*.ext" becomes Qt's "Description (*.ext)".
QString QtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + parts[i + 1] + ")";
    return out.join(";;");
}

// Qt's own dialog, the same on every desktop, with icons that never open a
// file. A typed name of a file that does not exist is accepted too.
void Prepare(QFileDialog& d, FileIconProvider& icons, QFileDialog::AcceptMode mode) {
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setIconProvider(&icons);
    d.setAcceptMode(mode);
    d.setFileMode(QFileDialog::AnyFile);
}

// What Qt's file dialogs would keep in their settings file (history, last
// folder, sidebar, columns), kept here for this run only.
QByteArray fileDialogState;

std::optional<QString> Run(QFileDialog& d, const QString& initialPath) {
    if (!fileDialogState.isEmpty()) d.restoreState(fileDialogState);
    if (!initialPath.isEmpty()) d.selectFile(initialPath);
    OpenWide(d);
    const int result = d.exec();
    fileDialogState = d.saveState();
    if (result != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().first();
}

class QtDialogs final : public DialogSeam {
public:
    std::optional<QString> OpenFile(const QString& initialPath) override {
        FileIconProvider icons;  // outlives the dialog, which does not own it
        QFileDialog d(DialogParent());
        Prepare(d, icons, QFileDialog::AcceptOpen);
        return Run(d, initialPath);
    }

    std::optional<QString> SaveFile(const QString& initialPath, const QString& filter,
                                    const QString& defaultExt) override {
        FileIconProvider icons;  // outlives the dialog, which does not own it
        QFileDialog d(DialogParent());
        Prepare(d, icons, QFileDialog::AcceptSave);
        // No command asks before replacing a file; the save itself keeps the
        // old file whole until the new content is safely on disk.
        d.setOption(QFileDialog::DontConfirmOverwrite);
        if (!filter.isEmpty()) d.setNameFilter(QtFilter(filter));
        if (!defaultExt.isEmpty()) d.setDefaultSuffix(defaultExt);
        return Run(d, initialPath);
    }

    std::optional<QColor> PickColour(const QColor& initial) override {
        const QColor c = QColorDialog::getColor(initial, DialogParent(), QString(), QColorDialog::DontUseNativeDialog);
        if (!c.isValid()) return std::nullopt;
        return c;
    }

    void ShowError(const QString& title, const QString& message) override {
        QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, DialogParent());
        box.exec();
    }
};

QtDialogs realDialogs;
DialogSeam* current = nullptr;

}  // namespace

DialogSeam& Dialogs() { return current ? *current : realDialogs; }
void SetDialogs(DialogSeam* seam) { current = seam; }

QString ErrorBoxText(const QString& message) { return message.endsWith(u'.') ? message : message + u'.'; }

void ShowErrorBox(const QString& message) { Dialogs().ShowError(ProgramName(), ErrorBoxText(message)); }

bool TOpenDialog::Execute() {
    const auto chosen = Dialogs().OpenFile(FileName);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

bool TSaveDialog::Execute() {
    auto chosen = Dialogs().SaveFile(FileName, Filter, DefaultExt);
    if (!chosen) return false;
    if (!DefaultExt.isEmpty() && QFileInfo(*chosen).suffix().isEmpty()) *chosen += u'.' + DefaultExt;
    FileName = *chosen;
    return true;
}

bool TColorDialog::Execute() {
    const auto chosen = Dialogs().PickColour(Color);
    if (!chosen) return false;
    Color = *chosen;
    return true;
}
