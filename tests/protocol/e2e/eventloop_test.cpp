// The wait every end-to-end test uses. Tests wait beside consoles, servers and a sound server on
// a machine that may be busy: a wait that spins takes the core they need.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

#include <atomic>
#include <thread>

#include "support/eventloop.h"

namespace talmor::e2e {
namespace {

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

TEST(EventLoopWait, AWaitThatNeverHoldsSleepsUntilItsDeadline) {
    ensureApplication();
    const double cpuBefore = ThreadCpuMs();
    QElapsedTimer wall;
    wall.start();
    EXPECT_FALSE(waitFor([] { return false; }, 1000));
    const double cpuMs = ThreadCpuMs() - cpuBefore;
    EXPECT_GE(wall.elapsed(), 1000);
    // Looking again every few milliseconds costs a little; spinning cost the whole second (or
    // whatever share of a core a loaded machine gave it).
    EXPECT_LT(cpuMs, 100.0) << "the wait used " << cpuMs << " ms of processor time";
}

TEST(EventLoopWait, SeesWhatAnEventAndWhatAnotherThreadChanged) {
    ensureApplication();
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(waitFor([&] { return fired; }, 5000));

    // No event comes with this change: the wait has to look again by itself.
    std::atomic<bool> set{false};
    std::thread other([&] { set = true; });
    EXPECT_TRUE(waitFor([&] { return set.load(); }, 5000));
    other.join();
}

} // namespace
} // namespace talmor::e2e
