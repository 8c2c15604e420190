#pragma once
// Starting the toolkit the same way on every desktop: a clear message and
// status 1 when there is no display, and a look that the desktop's colour
// scheme cannot change.
#include <QApplication>
#include <memory>

// The name desktops match the running window with (the .desktop file's name
// without ".desktop", also the AppStream id).
inline constexpr char DesktopId[] = "org.cromlet.cromlet";

// Creates the application, with Qt's per-user settings kept off the disk. When no display can be opened it prints
// "<program>: cannot open a display: <reason>" on standard error and ends
// the process with status 1, where Qt alone would abort with a core dump.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

// The Fusion style with fixed light colours for every role and every widget
// class, whatever colour scheme the desktop or a platform theme gives.
// Call before the first window is created.
void UseOwnLook();
