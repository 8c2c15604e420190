/*
 * Derives the program's name and folder from Qt's application path, so both need an existing
 * QCoreApplication.
 */
#include "platform/Program.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

// Only the last suffix goes: "a.b.c" gives "a.b".
QString ProgramName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

QString ProgramFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }
