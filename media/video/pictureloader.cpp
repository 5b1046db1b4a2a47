#include "media/video/pictureloader.h"

#include "kit/moduleloader.h"
#include "media/video/codec/picturecoder.h"

namespace talmor {

namespace {

MakePictureCoderFunction LoadModule() {
    const ModulePlaces places{
        QStringLiteral(TALMOR_CODER_MODULE_FILE), QStringLiteral(TALMOR_CODER_MODULE_INSTALLED),
        QStringLiteral(TALMOR_CODER_MODULE_BUILT), QStringLiteral(TALMOR_BUILD_TREE)};
    return reinterpret_cast<MakePictureCoderFunction>(LoadModuleEntry(
        places, kMakePictureCoder, "the picture coder module", "video pictures are left out"));
}

} // namespace

std::unique_ptr<PictureCoder> MakePictureCoder() {
    static const MakePictureCoderFunction make = LoadModule();
    return std::unique_ptr<PictureCoder>(make != nullptr ? make() : nullptr);
}

} // namespace talmor
