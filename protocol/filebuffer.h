#pragma once

#include <cstddef>
#include <cstdio>

namespace talmor {

// A file sent or received chunk by chunk is read and written through a buffer of many chunks:
// a system call per chunk costs more than the chunk's own work.
inline constexpr std::size_t kTransferFileBuffer = 64 * 1024;

inline void BufferTransferFile(std::FILE* file) {
    std::setvbuf(file, nullptr, _IOFBF, kTransferFileBuffer);
}

} // namespace talmor
