// Cromlet: finds, views and edits Mega Drive colour palettes inside any file.
#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/files/FileIO.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    // A failed write reports an error instead of killing the program, and
    // an interrupted one leaves no temporary file where one had to be named.
    IgnoreWriteSignals();
    RemoveTempFileOnSignals();
    const auto app = OpenApplication(argc, argv);
    // The same look and the same dialogs on every desktop, light under a dark theme too.
    UseOwnLook();
    int code = 0;
    {
        TForm1 form;
        form.show();
        code = app->exec();
    }
    // Release in the order the program owns them: name, copy buffer, data.
    State.FileName.clear();
    State.CopyData = ByteArray();
    State.FileData = ByteArray();
    return code;
}
