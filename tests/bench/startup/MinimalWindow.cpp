// The yardstick for start-up: an empty Qt window of the same size, started
// and shown the way Cromlet is.
#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt window"));
    window.setFixedSize(953, 657);
    window.show();
    return app.exec();
}
