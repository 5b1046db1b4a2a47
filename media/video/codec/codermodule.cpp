// The picture coder's module: the one place the console reaches the video libraries, loaded
// with the first video chat (media/video/pictureloader.cpp).
#include "media/video/codec/picturecodec.h"

extern "C" __attribute__((visibility("default"))) talmor::PictureCoder*
talmor_make_picture_coder() {
    return new talmor::PictureCodec;
}
