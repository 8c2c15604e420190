// Widget tests run on Qt's offscreen platform with a 1920 x 1080 screen, so
// that the whole 953 x 657 window fits.
#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/Startup.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const QByteArray config = QByteArray("offscreen:configfile=") + CROMLET_SCREEN_JSON;
        qputenv("QT_QPA_PLATFORM", config);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::tempPath().toUtf8() + "/cromlet-xdg-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(dir));
        QFile::setPermissions(QString::fromUtf8(dir),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    // As the program starts.
    const auto app = OpenApplication(argc, argv);
    UseOwnLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
