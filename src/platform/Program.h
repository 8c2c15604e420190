#pragma once
// The running program as the system names it, and paths handed to the system.
#include <QString>
#include <string>

// The program file's name without folder and extension.
QString ProgramName();
// The folder of the program file, with its trailing separator.
QString ProgramFolder();
// A path as the system's file calls take it: bytes in the locale's file-name encoding.
std::string NativePath(const QString& path);
