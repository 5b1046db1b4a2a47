#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

#include "support/controlclient.h"

namespace talmor::e2e {

// What the call benchmarks read of their own process and of the server.

// The resident memory of this process in kB (VmRSS), or -1.
long ResidentKb();
// The descriptors this process has open, or -1.
int OpenDescriptors();

// The first and last id of calls the server injected.
struct InjectedCalls {
    uint32_t first = 0;
    uint32_t last = 0;
};

// The server's side of one console, through its control API.
class ConsoleWatch {
public:
    explicit ConsoleWatch(uint16_t httpPort) : control_(httpPort) {}

    // The server's view of the active console of `operatorId`; none when it has none.
    std::optional<QJsonObject> activeConsole(uint32_t operatorId);
    // The datagrams the server sent `operatorId` that wait for an acknowledgement; -1 without
    // an active console.
    int unacknowledged(uint32_t operatorId);
    // Logged in, its lists asked for, and every datagram acknowledged.
    bool settled(uint32_t operatorId);
    // `count` new calls of subscriber 2001 in `category`; none when the server refused.
    std::optional<InjectedCalls> inject(int category, int count);
    ControlClient& control() { return control_; }

private:
    ControlClient control_;
};

} // namespace talmor::e2e
