#include "support/eventloop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace talmor::e2e {

namespace {
constexpr int kLookAgainMs = 10;
} // namespace

void ensureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "talmor-e2e";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    ensureApplication();
    QDeadlineTimer deadline(timeoutMs);
    // The loop sleeps until an event comes; the tick wakes it to look again at what changes
    // without one (another thread's state, the deadline). A timed processEvents would not
    // sleep at all: it drops WaitForMoreEvents and kept a core busy for the whole wait.
    QTimer tick;
    tick.start(kLookAgainMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace talmor::e2e
