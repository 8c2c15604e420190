#include "platform/Startup.h"

#include "platform/LightPalette.h"
#include "platform/RunSettings.h"

#include <unistd.h>
#include <QPalette>
#include <QStyleFactory>
#include <QToolTip>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Qt reports a platform that cannot start with warnings and then a fatal
// message that aborts. While the application is being created, messages are
// held back: shown as usual when it starts, replaced by one clear line when
// it does not.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;
std::string programName = "cromlet";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// What is missing, else the platform plugin's own words ("could not connect
// to display :5", "Could not find the Qt platform plugin ..."), else the
// first line of Qt's message.
std::string Reason(const QString& fatal) {
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    for (const HeldMessage& m : held)
        if (m.text.contains(QLatin1String("display"), Qt::CaseInsensitive)) return m.text.trimmed().toStdString();
    if (!held.empty()) return held.front().text.trimmed().toStdString();
    return fatal.section(u'\n', 0, 0).trimmed().toStdString();
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string line = programName + ": cannot open a display: " + Reason(text) + "\n";
        (void)!write(STDERR_FILENO, line.data(), line.size());
        _exit(1);  // not abort(): a missing display is no crash
    }
    held.push_back({type, QByteArray(context.category), text});
}

void ReplayHeld() {
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.constData());
        if (previousHandler) previousHandler(m.type, context, m.text);
        else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(m.type, context, m.text)));
    }
    held.clear();
}

// The widget classes for which platform themes may give palettes of their
// own; those take precedence over the application's palette.
constexpr const char* ThemedClasses[] = {
    "QToolButton",      "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar",         "QLabel",    "QGroupBox",    "QMenu",       "QMenuBar",
    "QTextEdit",        "QTextControl",    "QLineEdit", "QComboBox",    "QScrollBar",  "QAbstractSpinBox",
    "QPlainTextEdit",
};

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
    if (argc > 0 && argv[0] && *argv[0]) {
        const std::string path = argv[0];
        programName = path.substr(path.find_last_of('/') + 1);
    }
    KeepNoSettingsOnDisk();
    previousHandler = qInstallMessageHandler(HoldMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    ReplayHeld();
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    return app;
}

void UseOwnLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = LightPalette();
    QApplication::setPalette(light);
    for (const char* name : ThemedClasses) QApplication::setPalette(light, name);
    QToolTip::setPalette(light);
}
