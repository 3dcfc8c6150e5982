// Any bytes as a text sent to the phone host: the UTF-8 to UTF-16 step must
// never fail, must give back valid UTF-16 (no unpaired surrogate), and the
// way back must restore the bytes exactly when they were valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "app/android/AndroidHost.h"

namespace {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = lead < 0x80             ? 0
                            : (lead & 0xE0) == 0xC0 ? 1
                            : (lead & 0xF0) == 0xE0 ? 2
                            : (lead & 0xF8) == 0xF0 ? 3
                                                    : 4;
        if (extra == 4 || i + extra >= text.size() + (extra == 0)) return false;
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (point < least[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::u16string units = AndroidHost::utf8ToUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                __builtin_trap();
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            __builtin_trap();
        }
    }
    std::string back = AndroidHost::utf16ToUtf8(units);
    if (!isValidUtf8(back)) __builtin_trap();
    if (isValidUtf8(text) && back != text) __builtin_trap();
    // Java strings may hold anything, unpaired surrogates included.
    std::u16string raw(size / 2, u'\0');
    if (!raw.empty()) std::memcpy(raw.data(), data, raw.size() * sizeof(char16_t));
    if (!isValidUtf8(AndroidHost::utf16ToUtf8(raw))) __builtin_trap();
    return 0;
}
