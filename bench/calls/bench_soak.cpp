// A long shift: 1,000,000 calls (the first argument) and one chat message for every ten calls
// from a real quorvane-server into a logged-in console. Each call is listed in its pane, taken,
// and closed with a handling report, in rounds of a few hundred, as an operator works through
// a busy day; a colleague writes to the operator through the server meanwhile. The console's
// resident memory and open descriptors are printed at checkpoints, and their growth from the
// 100,000th call to the end is held to the goal: a console that runs for weeks must not grow
// with the calls it has finished.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "calls/callintake.h"
#include "calls/calllistmodel.h"
#include "calls/callpane.h"
#include "calls/handlingmenu.h"
#include "calls/othermemodlg.h"
#include "calls/procdlg.h"
#include "calls/proclistmodel.h"
#include "console/paneslot.h"
#include "console/talmormanagerdlg.h"
#include "consolewatch.h"
#include "kit/soundplayer.h"
#include "messaging/messagingparts.h"
#include "protocol/messagebody.h"
#include "protocol/trace.h"
#include "support/eventloop.h"
#include "support/liveconsole.h"
#include "support/qtapp.h"
#include "support/serverprocess.h"
#include "support/testconsole.h"

namespace {

using namespace talmor;
using namespace talmor::e2e;

constexpr int kDefaultCalls = 1'000'000;
constexpr int kRound = 500;          // calls listed, taken and handled together
constexpr int kCallsPerMessage = 10; // 100,000 messages in a shift of 1,000,000 calls
constexpr int kCategory = 5;         // "租房售房": a pane of its own, no seed calls
// Growth is measured from the 100,000th call; a run too short to leave most of itself after
// that call is measured from its tenth.
constexpr int kBaselineCalls = 100'000;
constexpr int kCheckpoints = 10;
constexpr uint32_t kOperator = 1024;
constexpr uint32_t kColleague = 1025;
constexpr int kTimeoutMs = 120000;

// The call sounds go nowhere: the harness's recorder would keep one entry for every call.
class Silence : public SoundOutput {
public:
    void play(int, const QString&) override {}
};

struct Checkpoint {
    int calls = 0;
    int messages = 0;
    long residentKb = -1;
    int descriptors = -1;
    double seconds = 0;
};

class Shift {
public:
    Shift(const ServerProcess& server, LiveConsole& console, TestConsole& colleague)
        : watch_(server.httpPort()), console_(console), colleague_(colleague) {}

    // One round: `calls` new calls listed, taken and closed, `messages` chat messages received;
    // false (with a message) when the console did not keep up within the time-out.
    bool round(int calls, int messages) {
        const auto injected = watch_.inject(kCategory, calls);
        if (!injected) {
            std::fprintf(stderr, "the server refused the calls\n");
            return false;
        }
        if (!receiveMessages(messages)) {
            return false;
        }
        CCallPane& pane = console_.intake().pane(kCategory);
        if (!waitFor([&] { return pane.rowCount() >= calls; }, kTimeoutMs)) {
            std::fprintf(stderr, "%d of %d calls listed\n", pane.rowCount(), calls);
            return false;
        }
        // The operator takes the call at the top of the pane and writes its report, call after
        // call, the event loop turning between them as it does between two clicks.
        while (pane.rowCount() > 0) {
            pane.view()->selectRow(0);
            const uint32_t callId = pane.model().record(0).callId;
            pane.takeSelectedCall();
            if (!report(callId)) {
                return false;
            }
            QApplication::processEvents();
        }
        if (!waitFor([&] { return list().model().size() == 0 && watch_.settled(kOperator); },
                     kTimeoutMs)) {
            std::fprintf(stderr, "%d calls still in the processing list\n", list().model().size());
            return false;
        }
        // The fake operator remembers every notice the console showed (a report saved); the
        // console itself keeps none, so the harness forgets them.
        console_.ui.shown.clear();
        return true;
    }

private:
    CProcDlg& list() { return *dynamic_cast<CProcDlg*>(console_.window().processPane().pane()); }

    // The operator writes the handling report of `callId` and sends it.
    bool report(uint32_t callId) {
        const int row = list().model().rowOf(callId);
        if (row < 0) {
            std::fprintf(stderr, "call %u is not in the processing list\n", callId);
            return false;
        }
        list().view()->selectRow(row);
        list().runCommand(kCmdReport);
        auto* memo = dynamic_cast<COtherMemoDlg*>(
            console_.window().findWindow(COtherMemoDlg::kWindowType, callId, 0));
        if (memo == nullptr) {
            std::fprintf(stderr, "no report window for call %u\n", callId);
            return false;
        }
        memo->edit()->setPlainText(QString::fromUtf8("已电话回访，住户确认无需上门"));
        memo->sendReport();
        return true;
    }

    // The colleague writes `count` messages through the server; they count once the server
    // has them all and the console acknowledged every datagram.
    bool receiveMessages(int count) {
        std::vector<uint32_t> sent;
        for (int i = 0; i < count; ++i) {
            MessageRecord message;
            message.text = "第" + std::to_string(++messages_) + "条消息";
            sent.push_back(colleague_.peers().sendChatMessage(kMessageKindFormatted, kOperator,
                                                              encodeMessageBody(message), true));
        }
        const auto allAcked = [&] {
            for (uint32_t number : sent) {
                if (colleague_.acked.count(number) == 0) {
                    return false;
                }
            }
            return true;
        };
        if (!waitFor(allAcked, kTimeoutMs)) {
            std::fprintf(stderr, "the server did not take every chat message\n");
            return false;
        }
        colleague_.acked.clear();
        return true;
    }

    ConsoleWatch watch_;
    LiveConsole& console_;
    TestConsole& colleague_;
    int messages_ = 0;
};

Checkpoint Measure(int calls, int messages, const QElapsedTimer& clock) {
    // What the event loop still owes (deferred deletions, layout) is done before measuring.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {calls, messages, ResidentKb(), OpenDescriptors(),
            static_cast<double>(clock.elapsed()) / 1000.0};
}

void Print(const Checkpoint& point) {
    std::printf("  %9d calls %7d messages: %8.1f MB resident, %4d descriptors  (%.0f s)\n",
                point.calls, point.messages, static_cast<double>(point.residentKb) / 1024.0,
                point.descriptors, point.seconds);
    std::fflush(stdout);
}

double GrowthPercent(long from, long to) {
    return from > 0 ? 100.0 * static_cast<double>(to - from) / static_cast<double>(from) : -1;
}

} // namespace

int main(int argc, char** argv) {
    int total = kDefaultCalls;
    if (argc > 1) {
        bool ok = false;
        const int count = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        total = ok && count > 0 ? count : total;
    }
    talmor::testing::EnsureApplication();
    // The protocol core's per-datagram trace lines would fill the terminal, not the console.
    talmor::setTraceSink([](const std::string&) {});

    ServerProcess server;
    QString error;
    if (!server.start(TALMOR_DEMO_SEED, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ConsoleWatch watch(server.httpPort());
    // The colleague has no address of its own: its messages go through the server.
    watch.control().post(QString("/api/address?operator=%1&mode=none").arg(kColleague));
    TestConsole colleague;
    colleague.connect(kColleague, "talmor1025", server.udpPort());
    LiveConsole console(server.udpPort(), server.httpPort());
    console.intake().setSoundOutput(std::make_unique<Silence>());
    InstallMessagingParts(console.window());
    console.login(kOperator, "talmor1024");
    if (!waitFor([&] { return console.ready() && colleague.ready() && watch.settled(kOperator); },
                 kTimeoutMs)) {
        std::fprintf(stderr, "the consoles did not log in\n");
        return 1;
    }

    std::printf("soak benchmark: %d calls listed, taken and reported, %d chat messages from a "
                "local quorvane-server (offscreen)\n",
                total, total / kCallsPerMessage);
    QElapsedTimer clock;
    clock.start();
    Shift shift(server, console, colleague);
    const int every = std::max(kRound, total / kCheckpoints / kRound * kRound);
    std::vector<Checkpoint> points{Measure(0, 0, clock)};
    Print(points.back());
    Checkpoint baseline = points.back();
    const int baselineCalls = total >= 2 * kBaselineCalls
                                  ? kBaselineCalls
                                  : std::max(kRound, total / 10 / kRound * kRound);
    int calls = 0;
    int messages = 0;
    while (calls < total) {
        const int round = std::min(kRound, total - calls);
        const int roundMessages = (calls + round) / kCallsPerMessage - messages;
        if (!shift.round(round, roundMessages)) {
            std::fprintf(stderr, "the shift stopped after %d calls\n", calls);
            return 1;
        }
        calls += round;
        messages += roundMessages;
        const bool atBaseline = calls == baselineCalls;
        if (calls % every == 0 || atBaseline || calls == total) {
            points.push_back(Measure(calls, messages, clock));
            Print(points.back());
            if (atBaseline) {
                baseline = points.back();
            }
        }
    }
    const Checkpoint& end = points.back();
    const double memory = GrowthPercent(baseline.residentKb, end.residentKb);
    const double descriptors = GrowthPercent(baseline.descriptors, end.descriptors);
    std::printf("  growth from call %d to call %d: resident memory %+.1f%% (%.1f to %.1f MB), "
                "descriptors %+.1f%% (%d to %d)\n",
                baseline.calls, end.calls, memory,
                static_cast<double>(baseline.residentKb) / 1024.0,
                static_cast<double>(end.residentKb) / 1024.0, descriptors, baseline.descriptors,
                end.descriptors);
    const bool met = baseline.residentKb > 0 && memory < 10 && descriptors < 10;
    std::printf("  goal (growth under 10%%): %s\n", met ? "met" : "MISSED");
    return 0;
}
