#include "protocol/seennumbers.h"

namespace talmor {

namespace {
constexpr std::size_t kBytes = 65536 / 8;
// A number this far behind the newest is forgotten, so that a peer whose counter wraps during
// a long session is still heard.
constexpr uint16_t kWindow = 32768;
} // namespace

SeenNumbers::SeenNumbers() : bits_(kBytes, 0) {}

void SeenNumbers::reset() {
    bits_.assign(kBytes, 0);
    any_ = false;
}

bool SeenNumbers::seen(uint16_t seq) const {
    return (bits_[seq >> 3] & (1u << (seq & 7))) != 0;
}

bool SeenNumbers::firstSight(uint16_t seq) {
    const auto ahead = static_cast<uint16_t>(seq - newest_);
    if (!any_) {
        any_ = true;
        newest_ = seq;
    } else if (ahead != 0 && ahead < kWindow) {
        for (auto n = static_cast<uint16_t>(newest_ + kWindow + 1);;
             n = static_cast<uint16_t>(n + 1)) {
            bits_[n >> 3] = static_cast<uint8_t>(bits_[n >> 3] & ~(1u << (n & 7)));
            if (n == static_cast<uint16_t>(seq + kWindow)) {
                break;
            }
        }
        newest_ = seq;
    }
    if (seen(seq)) {
        return false;
    }
    bits_[seq >> 3] = static_cast<uint8_t>(bits_[seq >> 3] | (1u << (seq & 7)));
    return true;
}

} // namespace talmor
