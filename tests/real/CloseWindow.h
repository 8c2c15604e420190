#pragma once
// Closing a window as a window manager's close button does: the
// WM_DELETE_WINDOW message, which the program answers by closing normally
// (there is no window manager on the test's X server to send it).
#include <string>

// Sends the message to the window (an id as xdotool prints it) on the display;
// false when the display cannot be opened.
bool AskWindowToClose(const std::string& display, const std::string& window);
