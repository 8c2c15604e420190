#include "platform/EventGuard.h"

#include <QString>
#include <exception>
#include <new>

#include "platform/Dialogs.h"

namespace {
int depth = 0;

struct DepthScope {
    DepthScope() { ++depth; }
    ~DepthScope() { --depth; }
};
}  // namespace

void RunGuarded(const std::function<void()>& handler) {
    if (depth > 0) {
        DepthScope scope;
        handler();
        return;
    }
    QString message;
    try {
        DepthScope scope;
        handler();
        return;
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    ShowErrorBox(message);
}
