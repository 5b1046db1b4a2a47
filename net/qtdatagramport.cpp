#include "net/qtdatagramport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "net/loopbackguard.h"
#include "net/socketname.h"
#include "net/socketnotice.h"

namespace talmor {

namespace {
// One datagram of the protocol is at most 4096 bytes; a longer one is cut and then refused
// by its reader.
constexpr std::size_t kReceiveCapacity = 4096;
// Datagrams taken per notification: a flood must not hold the event loop, whose timers resend
// and end sessions. The notifier fires again at once for the rest.
constexpr int kDatagramsPerTurn = 256;
constexpr std::size_t kBatch = 16;

sockaddr_in AddressOf(uint32_t address, uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    return to;
}
} // namespace

QtDatagramPort::QtDatagramPort(Receiver receiver) : receiver_(std::move(receiver)) {}

QtDatagramPort::~QtDatagramPort() {
    close();
}

void QtDatagramPort::close() {
    RetireNotifier(notifier_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool QtDatagramPort::bind(uint32_t address, uint16_t port, int receiveBufferBytes) {
    close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    if (receiveBufferBytes > 0) {
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
        // The system caps the size for ordinary processes; a privileged one may go beyond.
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBufferBytes,
                     sizeof receiveBufferBytes);
    }
    const sockaddr_in local = AddressOf(address, port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close();
        return false;
    }
    notifier_ = WatchSocket(fd_, QSocketNotifier::Read, [this] { drain(); });
    return true;
}

uint16_t QtDatagramPort::port() const {
    return fd_ >= 0 ? SocketPort(fd_) : 0;
}

void QtDatagramPort::send(uint32_t address, uint16_t port, const uint8_t* bytes, std::size_t size) {
    checkLoopbackOnly(address, port, "a datagram");
    if (fd_ < 0) {
        return;
    }
    const sockaddr_in to = AddressOf(address, port);
    // A full system buffer drops the datagram, as the network may: the reliable channel above
    // sends it again.
    ::sendto(fd_, bytes, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void QtDatagramPort::drain() {
    // Taken a batch per call: a batch that comes back short tells that nothing more waits,
    // without one more call to learn it.
    std::array<std::array<uint8_t, kReceiveCapacity>, kBatch> buffers;
    std::array<iovec, kBatch> pieces{};
    std::array<sockaddr_in, kBatch> senders{};
    std::array<mmsghdr, kBatch> messages{};
    for (std::size_t i = 0; i < kBatch; ++i) {
        pieces[i] = {buffers[i].data(), buffers[i].size()};
    }
    for (int taken = 0; taken < kDatagramsPerTurn && fd_ >= 0;) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            messages[i].msg_hdr = {};
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof senders[i];
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int count = ::recvmmsg(fd_, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Nothing more waits, or an error report instead of a datagram: the notifier fires
            // again when more comes.
            return;
        }
        for (int i = 0; i < count && fd_ >= 0; ++i) {
            const sockaddr_in& from = senders[static_cast<std::size_t>(i)];
            if (from.sin_family == AF_INET) {
                receiver_(buffers[static_cast<std::size_t>(i)].data(),
                          messages[static_cast<std::size_t>(i)].msg_len,
                          ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
            }
        }
        taken += count;
        if (static_cast<std::size_t>(count) < kBatch) {
            return;
        }
    }
}

} // namespace talmor
