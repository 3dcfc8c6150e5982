#pragma once
// Image sizes without decoding pixels, so that headless layout knows how big
// a sprite from a file is.

#include <string_view>

#include "engine/Geometry.h"

namespace engine {

// Reads the width and height of a PNG resource (looked up through the file
// service). False, with a logged warning naming the file, when the file is
// missing or not a PNG; size is then left as it was.
bool readImageSize(std::string_view name, Size& size);

}  // namespace engine
