// A storm of 20,000 new calls from a real quorvane-server: the time until a logged-in console
// lists all of them and the server holds no unacknowledged datagram, the longest stall of the
// console's event loop meanwhile, and its memory afterwards, beside a bare protocol client
// (the console's protocol core without windows) that only receives and acknowledges the same
// storm in the same run. The console runs twice, with its handling journal on and off; and one
// journal append is timed beside an append of the chat history, the durable store it is
// measured against (each as the console runs it: its log synced by a checkpointer thread).
// Both storms run again with a trainer's live view of the server open, which must neither slow
// the datagram service nor lose track of the calls.
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "calls/callintake.h"
#include "calls/operatorsafety.h"
#include "console/talmormanagerdlg.h"
#include "consolewatch.h"
#include "protocol/trace.h"
#include "storage/calljournal.h"
#include "storage/datafiles.h"
#include "storage/historyfile.h"
#include "support/controlclient.h"
#include "support/eventloop.h"
#include "support/liveconsole.h"
#include "support/qtapp.h"
#include "support/serverprocess.h"
#include "support/testconsole.h"

namespace {

using namespace talmor;
using namespace talmor::e2e;

int gStorm = 20000;          // calls in the storm (the first argument when given)
constexpr int kCategory = 5; // "租房售房": a pane of its own, no seed calls
constexpr int kTimeoutMs = 300000;

// The longest gap between two turns of the event loop while it runs.
class StallProbe {
public:
    StallProbe() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastNs_);
            lastNs_ = now;
        });
    }
    void start() {
        longestNs_ = 0;
        clock_.start();
        lastNs_ = 0;
        timer_.start();
    }
    double stop() {
        timer_.stop();
        return static_cast<double>(longestNs_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

struct Figures {
    double ms = -1;
    double stallMs = -1;
    double addedMb = -1;
    // With a live view open: the pictures it received and whether its last one counted every
    // waiting call.
    int pictures = -1;
    bool viewCorrect = false;
};

// A trainer's live view as the server sees it: a reader of its event stream that keeps the
// latest picture.
class LiveViewReader {
public:
    bool open(uint16_t port) {
        socket_.connectToHost("127.0.0.1", port);
        if (!socket_.waitForConnected(10000)) {
            return false;
        }
        socket_.write(QString("GET /supervisor/events HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n"
                              "Accept: text/event-stream\r\n\r\n")
                          .arg(port)
                          .toLatin1());
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { read(); });
        return waitFor([this] { return pictures_ > 0; }, 10000);
    }
    int pictures() const { return pictures_; }
    int waitingTotal() const { return latest_.value("waitingTotal").toInt(-1); }

private:
    void read() {
        buffer_ += socket_.readAll();
        for (int end = buffer_.indexOf("\n\n"); end >= 0; end = buffer_.indexOf("\n\n")) {
            const QByteArray event = buffer_.left(end);
            buffer_.remove(0, end + 2);
            const int data = event.indexOf("data: ");
            if (data >= 0) {
                latest_ = QJsonDocument::fromJson(event.mid(data + 6)).object();
                ++pictures_;
            }
        }
    }

    QTcpSocket socket_;
    QByteArray buffer_;
    QJsonObject latest_;
    int pictures_ = 0;
};

class Storm {
public:
    explicit Storm(const ServerProcess& server) : watch_(server.httpPort()) {}

    bool settled(uint32_t operatorId) { return watch_.settled(operatorId); }

    // Sends the storm and waits until `listed` counts it all and the server has every
    // acknowledgement of `operatorId`.
    // `listed` counts the calls of the storm from `first` to `last` that the client holds.
    Figures run(uint32_t operatorId,
                const std::function<int(uint32_t first, uint32_t last)>& countListed,
                LiveViewReader* view) {
        Figures figures;
        const int waitingBefore = view != nullptr ? view->waitingTotal() : 0;
        const long before = ResidentKb();
        StallProbe probe;
        QElapsedTimer clock;
        probe.start();
        clock.start();
        const auto injected = watch_.inject(kCategory, gStorm);
        if (!injected) {
            std::fprintf(stderr, "the storm was refused\n");
            return figures;
        }
        const auto listed = [&] { return countListed(injected->first, injected->last); };
        if (!waitFor([&] { return listed() >= gStorm; }, kTimeoutMs) ||
            !waitFor([&] { return watch_.unacknowledged(operatorId) == 0; }, kTimeoutMs)) {
            std::fprintf(stderr, "operator %u: %d of %d calls listed in time\n", operatorId,
                         listed(), gStorm);
            probe.stop();
            return figures;
        }
        figures.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        figures.stallMs = probe.stop();
        // What the shown list keeps once the event loop has caught up (layout, painting).
        QApplication::processEvents();
        figures.addedMb = static_cast<double>(ResidentKb() - before) / 1024.0;
        if (view != nullptr) {
            // The view is pushed within a second of the change.
            figures.viewCorrect =
                waitFor([&] { return view->waitingTotal() == waitingBefore + gStorm; }, 5000);
            figures.pictures = view->pictures();
        }
        return figures;
    }

private:
    ConsoleWatch watch_;
};

// With `withView`, a live view is open on the server through the storm.
Figures BareClient(bool withView) {
    ServerProcess server;
    QString error;
    if (!server.start(TALMOR_DEMO_SEED, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    Storm storm(server);
    TestConsole client;
    client.connect(1025, "talmor1025", server.udpPort());
    if (!waitFor([&] { return client.ready() && storm.settled(1025); }, kTimeoutMs)) {
        std::fprintf(stderr, "the bare client did not log in\n");
        return {};
    }
    LiveViewReader view;
    if (withView && !view.open(server.httpPort())) {
        std::fprintf(stderr, "the live view did not open\n");
        return {};
    }
    return storm.run(
        1025,
        [&](uint32_t first, uint32_t last) {
            const auto from = client.waitingCalls.lower_bound(first);
            const auto to = client.waitingCalls.upper_bound(last);
            return static_cast<int>(std::distance(from, to));
        },
        withView ? &view : nullptr);
}

// `journal` false switches the handling journal off, as the INI's [safety] journal=false does.
Figures Console(bool journal, bool withView) {
    ServerProcess server;
    QString error;
    if (!server.start(TALMOR_DEMO_SEED, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    Storm storm(server);
    LiveConsole live(server.udpPort(), server.httpPort());
    live.intake().safety().journal().setEnabled(journal);
    live.login(1024, "talmor1024");
    if (!waitFor([&] { return live.ready() && storm.settled(1024); }, kTimeoutMs)) {
        std::fprintf(stderr, "the console did not log in\n");
        return {};
    }
    LiveViewReader view;
    if (withView && !view.open(server.httpPort())) {
        std::fprintf(stderr, "the live view did not open\n");
        return {};
    }
    return storm.run(
        1024, [&](uint32_t, uint32_t) { return live.intake().rowCount(kCategory); },
        withView ? &view : nullptr);
}

constexpr int kViewRounds = 3;

// The median of the figures; -1 when a run failed.
double Median(std::vector<double> values) {
    if (values.empty() || *std::min_element(values.begin(), values.end()) < 0) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct AppendCost {
    double meanUs = -1;
    double p99Us = -1;
    double maxUs = -1;
};

// `count` appends of `append`, each timed.
AppendCost TimeAppends(int count, const std::function<bool(int)>& append) {
    AppendCost cost;
    QElapsedTimer clock;
    std::vector<double> us;
    for (int i = 0; i < count; ++i) {
        clock.start();
        if (!append(i)) {
            return {};
        }
        us.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e3);
    }
    double total = 0;
    for (double each : us) {
        total += each;
    }
    std::sort(us.begin(), us.end());
    cost.meanUs = total / count;
    cost.p99Us = us[us.size() * 99 / 100];
    cost.maxUs = us.back();
    return cost;
}

// A journal append, and a chat history append for reference, each as the console writes them:
// into the log before returning, the disk syncs left to the file's checkpointer thread.
std::pair<AppendCost, AppendCost> AppendCosts() {
    testing::TempFolder folder;
    storage::CallJournal journal;
    if (!journal.open(folder.path() + storage::kCallJournalFile)) {
        return {};
    }
    const AppendCost journalCost = TimeAppends(2000, [&](int i) {
        return journal.append({1'765'000'000'000 + i, static_cast<uint32_t>(i), 2001, "caller", 1,
                               storage::JournalStep::SoundPlayed, "2"});
    });
    storage::HistoryFile history;
    const AppendCost historyCost = TimeAppends(2000, [&](int i) {
        MessageRecord message;
        message.peerId = 1025;
        message.time = static_cast<uint32_t>(i);
        message.text = "message";
        return history.append(folder.path(), message);
    });
    return {journalCost, historyCost};
}

} // namespace

int main(int argc, char** argv) {
    // scripts/bench.sh hands every benchmark the same arguments: only a count is taken.
    if (argc > 1) {
        bool ok = false;
        const int count = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        gStorm = ok && count > 0 ? count : gStorm;
    }
    talmor::testing::EnsureApplication();
    // The protocol core's per-datagram trace lines would time the terminal, not the console.
    talmor::setTraceSink([](const std::string&) {});
    // Each on a server of its own, so neither meets the other's waiting calls.
    const Figures bare = BareClient(false);
    const Figures console = Console(true, false);
    const Figures withoutJournal = Console(false, false);
    // The live view's cost: storms without and with a view open, interleaved, so that a busy
    // machine slows both alike; the medians are compared.
    std::vector<double> bareMs[2], consoleMs[2], consoleStallMs[2];
    bool viewCorrect = true;
    int pictures = 0;
    for (int round = 0; round < kViewRounds; ++round) {
        for (const bool withView : {false, true}) {
            const Figures b = BareClient(withView);
            const Figures c = Console(true, withView);
            bareMs[withView].push_back(b.ms);
            consoleMs[withView].push_back(c.ms);
            consoleStallMs[withView].push_back(c.stallMs);
            if (withView) {
                viewCorrect = viewCorrect && b.viewCorrect && c.viewCorrect;
                pictures = std::max({pictures, b.pictures, c.pictures});
            }
        }
    }
    const auto [journalAppend, historyAppend] = AppendCosts();

    std::printf("call storm benchmark: %d new calls from a local quorvane-server (offscreen)\n",
                gStorm);
    std::printf("  listed and acknowledged:  %8.0f ms   (bare client: %8.0f ms, ratio %.2f)\n",
                console.ms, bare.ms, bare.ms > 0 ? console.ms / bare.ms : 0.0);
    std::printf("  longest event-loop stall: %8.1f ms   (bare client: %8.1f ms)\n", console.stallMs,
                bare.stallMs);
    std::printf("  memory added:             %8.1f MB   (bare client: %8.1f MB)\n", console.addedMb,
                bare.addedMb);
    std::printf(
        "  journal off: listed in    %8.0f ms, longest stall %.1f ms, memory added %.1f MB\n",
        withoutJournal.ms, withoutJournal.stallMs, withoutJournal.addedMb);
    std::printf(
        "  journal append:           %8.1f us mean, %.1f us at the 99th percentile, %.1f us "
        "longest of 2000\n",
        journalAppend.meanUs, journalAppend.p99Us, journalAppend.maxUs);
    std::printf(
        "  chat history append:      %8.1f us mean, %.1f us at the 99th percentile, %.1f us "
        "longest of 2000\n",
        historyAppend.meanUs, historyAppend.p99Us, historyAppend.maxUs);
    std::printf("  live view, median of %d interleaved storms without / with a view open:\n",
                kViewRounds);
    std::printf(
        "    console listed and acknowledged: %8.0f / %8.0f ms, longest stall %.1f / %.1f ms\n",
        Median(consoleMs[0]), Median(consoleMs[1]), Median(consoleStallMs[0]),
        Median(consoleStallMs[1]));
    std::printf("    bare client:                     %8.0f / %8.0f ms\n", Median(bareMs[0]),
                Median(bareMs[1]));
    std::printf("    the view's last picture counted every waiting call: %s (up to %d pictures a "
                "storm)\n",
                viewCorrect ? "yes" : "NO", pictures);
    const bool viewMet = viewCorrect && Median(consoleMs[0]) > 0 && Median(bareMs[0]) > 0 &&
                         Median(consoleMs[1]) <= 1.25 * Median(consoleMs[0]) &&
                         Median(bareMs[1]) <= 1.25 * Median(bareMs[0]);
    std::printf("  live view goal (correct, storms within 25%% of those without it): %s\n",
                viewMet ? "met" : "NOT met");
    // One frame at 60 Hz: the first storm of the process and the later ones.
    const double laterStall = std::max(Median(consoleStallMs[0]), Median(consoleStallMs[1]));
    std::printf(
        "  stall goal (no stall over 16 ms): first storm %.1f ms, later storms %.1f ms: %s\n",
        console.stallMs, laterStall,
        console.stallMs >= 0 && console.stallMs <= 16 && laterStall >= 0 && laterStall <= 16
            ? "met"
            : "NOT met");
    const bool met = console.ms > 0 && bare.ms > 0 && console.ms <= 3 * bare.ms &&
                     console.stallMs <= 100 && console.addedMb < 50;
    std::printf("  goals (within 3x of the bare client, no stall over 100 ms, < 50 MB): %s\n",
                met ? "met" : "NOT met");
    const bool journalMet = journalAppend.meanUs >= 0 && journalAppend.p99Us < 1000;
    std::printf("  journal goal (99%% of appends under 1 ms): %s\n",
                journalMet ? "met" : "NOT met");
    const bool historyMet =
        historyAppend.meanUs >= 0 && historyAppend.meanUs < 100 && historyAppend.p99Us < 1000;
    std::printf("  history goal (under 100 us mean, 99%% under 1 ms): %s\n",
                historyMet ? "met" : "NOT met");
    // A run that failed has no figures; goals missed are reported, not failed.
    return console.ms > 0 && bare.ms > 0 ? 0 : 1;
}
