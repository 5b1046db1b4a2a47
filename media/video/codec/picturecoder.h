#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace talmor {

// The video chat's picture format: QCIF, 24-bit RGB, top row first, no padding.
constexpr int kPictureWidth = 176;
constexpr int kPictureHeight = 144;
constexpr std::size_t kPictureBytes = 76032; // 176 x 144 x 3
// What the coder aims at for each compressed picture.
constexpr int kRequestedPictureBytes = 2000;
// The rate the coder's rate control assumes; pictures may come slower or faster.
constexpr int kNominalPictureRate = 15;

// The picture coder as a video chat drives it. The coder's module makes it, so that the console
// starts without the video libraries: they load with the first video chat.
class PictureCoder {
public:
    virtual ~PictureCoder() = default;
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool compressPicture(const uint8_t* rgb, std::size_t size,
                                 std::vector<uint8_t>& out) = 0;
    virtual bool decompressPicture(const uint8_t* data, std::size_t size,
                                   std::vector<uint8_t>& rgb) = 0;
};

// The module's one entry point.
using MakePictureCoderFunction = PictureCoder* (*)();
inline constexpr char kMakePictureCoder[] = "talmor_make_picture_coder";

} // namespace talmor
