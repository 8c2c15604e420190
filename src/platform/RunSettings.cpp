#include "platform/RunSettings.h"

#include <QSettings>

void KeepNoSettingsOnDisk() {
    // /dev/null is no folder, so nothing can be created beneath it: QSettings
    // finds no file to read and quietly fails to write one. The system-wide
    // defaults (/etc/xdg) are still read.
    const QString nowhere = QStringLiteral("/dev/null/cromlet");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}
