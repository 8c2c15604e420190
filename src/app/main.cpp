// Cromlet: finds, views and edits Mega Drive colour palettes inside any file.
#include <QApplication>
#include <QStyleFactory>

#include "app/Form1.h"
#include "app/Generic.h"
#include "data/FileIO.h"

int main(int argc, char* argv[]) {
    IgnoreWriteSignals();
    QApplication app(argc, argv);
    // The same look and the same dialogs on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    int code = 0;
    {
        TForm1 form;
        form.show();
        code = app.exec();
    }
    // Release in the order the program owns them: name, copy buffer, data.
    State.FileName.clear();
    State.CopyData = ByteArray();
    State.FileData = ByteArray();
    return code;
}
