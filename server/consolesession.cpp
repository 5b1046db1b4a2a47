#include "server/consolesession.h"

#include "protocol/commands.h"

namespace talmor::server {

std::string Endpoint::text() const {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF) + ":" +
           std::to_string(port);
}

ConsoleSession::ConsoleSession(Endpoint endpoint, uint32_t sessionId, uint32_t operatorId,
                               uint16_t firstSeq)
    : endpoint_(endpoint), sessionId_(sessionId), operatorId_(operatorId), nextSeq_(firstSeq) {}

OutPacket ConsoleSession::newPacket(uint16_t command, uint16_t ackSeq) {
    ++nextSeq_;
    if (nextSeq_ == 0) {
        // 0 marks a pure acknowledgement, which the console does not dispatch.
        ++nextSeq_;
    }
    OutPacket packet = makeDatagram(0, sessionId_, command, nextSeq_);
    packet.putShortAt(kCheckWordOffset, ackSeq);
    return packet;
}

OutPacket ConsoleSession::pureAck(uint16_t ackSeq) const {
    OutPacket packet = makeDatagram(0, sessionId_, CMD_ACK, 0);
    packet.putShortAt(kCheckWordOffset, ackSeq);
    return packet;
}

void ConsoleSession::queue(OutgoingPacket packet) {
    inFlight_ += packet.expectAck ? 1 : 0;
    if (spare_.empty()) {
        outbox_.push_back(std::move(packet));
        return;
    }
    spare_.front() = std::move(packet);
    outbox_.splice(outbox_.end(), spare_, spare_.begin());
}

void ConsoleSession::forget(std::list<OutgoingPacket>::iterator packet) {
    inFlight_ -= packet->expectAck ? 1 : 0;
    if (spare_.size() < kSpareLimit) {
        spare_.splice(spare_.begin(), outbox_, packet);
    } else {
        outbox_.erase(packet);
    }
}

bool ConsoleSession::acknowledge(uint16_t seq) {
    // Acknowledgements come mostly in sending order: the packet is usually at the front.
    for (auto it = outbox_.begin(); it != outbox_.end(); ++it) {
        if (it->packet.seq == seq) {
            forget(it);
            return true;
        }
    }
    return false;
}

void ConsoleSession::dropAll() {
    outbox_.clear();
    held_.clear();
    inFlight_ = 0;
}

} // namespace talmor::server
