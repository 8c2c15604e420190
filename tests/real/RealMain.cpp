// The test runner. Started with --show-error-box it instead shows a message
// box as the program's error box looks (Fusion style, error icon, OK), so
// that a test can compare the program's box with it pixel for pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--show-error-box") == 0) {
        QApplication app(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), QMessageBox::Ok);
        box.show();
        return app.exec();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
