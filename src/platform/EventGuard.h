#pragma once
// The event boundary: every handler runs through RunGuarded. An error that
// ends a handler is shown in the error box and the event loop goes on; an
// error in a handler called from inside another one ends the outer one too.
#include <functional>

void RunGuarded(const std::function<void()>& handler);
