#pragma once
// The event boundary: every handler runs through RunGuarded. An error that
// ends a handler is shown in the error box and the event loop goes on; an
// error in a handler called from inside another one (through a signal the
// outer one caused) ends the outer one too. Events that a modal dialog's own
// loop dispatches are handlers in their own right.
#include <functional>

void RunGuarded(const std::function<void()>& handler);
