#pragma once

#include <cstdint>
#include <vector>

namespace talmor {

// The datagram numbers a receiver has taken, over the 16-bit sequence space, so that a repeat
// is acknowledged again but not done twice. When the newest number advances, every number that
// drops to half the space behind it is forgotten, including numbers that never arrived (0 is
// never sent, and a datagram may be lost for good): a receiver that only cleared the number
// opposite each arrival would keep those set and, one lap later, take their successors for
// repeats and never do them. The console's session and the server's share it.
class SeenNumbers {
public:
    SeenNumbers();

    // Records `seq`; true when it had not been seen within the window.
    bool firstSight(uint16_t seq);
    bool seen(uint16_t seq) const;
    bool isNewest(uint16_t seq) const { return any_ && seq == newest_; }
    void reset();

private:
    std::vector<uint8_t> bits_;
    uint16_t newest_ = 0; // the newest number seen, once any_
    bool any_ = false;
};

} // namespace talmor
