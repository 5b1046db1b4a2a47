#pragma once

#include <memory>

namespace talmor {

class PictureCoder;

// A new picture coder, the coder's module loaded at the first call; null (and said once on
// standard error) when the module cannot be loaded.
std::unique_ptr<PictureCoder> MakePictureCoder();

} // namespace talmor
