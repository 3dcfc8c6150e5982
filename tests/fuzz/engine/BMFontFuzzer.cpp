// Any bytes as a .fnt file, then measuring any text with what was accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto font = engine::BMFont::parse(text, "fonts/fuzz.fnt", error);
    if (!font) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // The font measures its own file as text: every byte sequence is met.
    (void)font->measure(text);
    for (const auto& page : font->pages()) {
        if (page.empty()) __builtin_trap();
    }
    return 0;
}
