#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class QSocketNotifier;

namespace talmor {

// An unconnected datagram socket served from the event loop: every datagram that arrives is
// handed to the receiver with the sender's address, and answers go to any address.
class QtDatagramPort {
public:
    using Receiver = std::function<void(const uint8_t* bytes, std::size_t size, uint32_t address,
                                        uint16_t port)>;

    explicit QtDatagramPort(Receiver receiver);
    ~QtDatagramPort();
    QtDatagramPort(const QtDatagramPort&) = delete;
    QtDatagramPort& operator=(const QtDatagramPort&) = delete;

    // Port 0 takes any free port; port() tells which. A receive buffer size of 0 keeps the
    // system's default.
    bool bind(uint32_t address, uint16_t port, int receiveBufferBytes = 0);
    uint16_t port() const;
    void send(uint32_t address, uint16_t port, const uint8_t* bytes, std::size_t size);

private:
    void drain();
    void close();

    Receiver receiver_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace talmor
