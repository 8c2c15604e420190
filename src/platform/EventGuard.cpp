#include "platform/EventGuard.h"

#include <QString>
#include <QThread>
#include <exception>
#include <new>
#include <optional>

#include "platform/Dialogs.h"

namespace {
// Guarded handlers running on the innermost event loop, and that loop's level.
// A modal dialog opened by a handler runs a loop of its own: the events it
// dispatches are handlers in their own right, not calls from the opener.
int depth = 0;
int loopLevel = -1;

template <class T>
struct Restore {
    T& variable;
    T saved;
    ~Restore() { variable = saved; }
};
}  // namespace

void RunGuarded(const std::function<void()>& handler) {
    const int level = QThread::currentThread()->loopLevel();
    if (depth > 0 && level == loopLevel) {
        Restore<int> scope{depth, depth};
        ++depth;
        handler();
        return;
    }
    std::optional<QString> message;
    {
        Restore<int> outerDepth{depth, depth}, outerLevel{loopLevel, loopLevel};
        depth = 1;
        loopLevel = level;
        try {
            handler();
        } catch (const std::bad_alloc&) {
            message = QStringLiteral("Out of memory");
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
    }
    if (message) ShowErrorBox(*message);
}
