#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "media/voice/audioformat.h"

namespace talmor::voice {

// The received speech waiting for the playback device. It holds at most 200 ms: a block that
// would make it hold more is dropped, so a burst (a stalled link catching up, packets the
// relay retransmitted) never makes the talk lag behind by more than that. The device pulls
// samples at its own pace. When a packet is late the speech does not stop dead: the last coded
// frame's worth of sound goes on, fading out over one packet, and only then comes silence.
//
// A backlog that stays (packets that came in while the device had not started yet, or a burst
// after a stall) would keep the queue at its limit for the rest of the talk, so that every
// packet a little early is dropped. When the queue never fell below one packet's worth during a
// second of playing, the oldest whole blocks above that are skipped at once: the talk jumps
// ahead once instead of losing a packet every few.
//
// The network side pushes on the window's thread while the device pulls on its own thread, so
// every call takes the buffer's lock.
class JitterBuffer {
public:
    static constexpr std::size_t kCapacityBytes = BytesForMs(200);
    // The depth a steady queue keeps to absorb a late packet, and how long it is watched.
    static constexpr std::size_t kSlackBytes = kBlockBytes;
    static constexpr std::size_t kWatchBytes = BytesForMs(1000);
    // How long a gap is bridged before it falls silent: one packet.
    static constexpr std::size_t kConcealSamples = kBlockBytes / kBytesPerSample;

    // False when the block was dropped because the buffer is full.
    bool push(const uint8_t* samples, std::size_t length);
    // Fills `length` bytes: waiting samples first, then the fading bridge, then silence.
    // Returns the bytes of received speech.
    std::size_t pull(uint8_t* out, std::size_t length);
    void clear();

    std::size_t queuedBytes() const { return locked(queued_); }
    uint64_t accepted() const { return locked(accepted_); }
    uint64_t dropped() const { return locked(dropped_); }
    uint64_t played() const { return locked(played_); }
    // Blocks skipped to cut a backlog that stayed.
    uint64_t skipped() const { return locked(skipped_); }
    // Samples made up to bridge late packets.
    uint64_t concealed() const { return locked(concealed_); }

private:
    template <typename T> T locked(const T& value) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return value;
    }
    // Watches the queue at each pull and skips a backlog that stayed for a whole second.
    void watchBacklog(std::size_t pulled);
    void remember(const uint8_t* played, std::size_t length);
    std::size_t conceal(uint8_t* out, std::size_t length);

    mutable std::mutex mutex_;
    std::deque<std::vector<uint8_t>> blocks_;
    std::size_t frontOffset_ = 0; // bytes of the front block already pulled
    std::size_t queued_ = 0;
    uint64_t accepted_ = 0;
    uint64_t dropped_ = 0;
    uint64_t played_ = 0;
    uint64_t skipped_ = 0;
    uint64_t concealed_ = 0;
    std::size_t watched_ = 0;       // bytes pulled since the watch began
    std::size_t lowest_ = SIZE_MAX; // the shortest queue seen meanwhile
    // The last frame of speech played, oldest sample first, and how far the bridge has gone.
    std::array<int16_t, kFrameSamples> lastFrame_{};
    std::size_t bridged_ = kConcealSamples; // nothing to bridge before the first speech
};

} // namespace talmor::voice
