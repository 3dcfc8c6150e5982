/*
 * Writes short PNG headers, whole and damaged, into a temporary folder and checks that
 * readImageSize takes the size from the header alone, with no picture data behind it. The shared
 * FileService finds the files there, so it is reset before and after.
 */
#include "engine/Image.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/FileService.h"
#include "engine/Log.h"

namespace {

// Gives 29 bytes: signature 8, chunk length 4, chunk type 4, width and height 4 each, and 5 more.
// Pieces with zero bytes carry their length, or they would be cut short.
std::string header(std::uint32_t width, std::uint32_t height, const char* chunk = "IHDR") {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += std::string("\0\0\0\x0d", 4);
    bytes += chunk;
    for (std::uint32_t value : {width, height}) {
        // PNG stores numbers high byte first: 720 becomes 00 00 02 D0.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(value >> shift);
    }
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

TEST(ImageSize, ReadsThePngHeaderAndRefusesDamagedOnes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        engine::Size size;
        const char* message;
    };
    // The height ends at byte 24, so a cut to 23 bytes lacks just its last byte.
    const Case cases[] = {
        {"wide.png", header(720, 1280), true, engine::Size(720, 1280), ""},
        {"largest.png", header(65536, 1), true, engine::Size(65536, 1), ""},
        {"zero.png", header(0, 5), false, {}, "bad size 0x5"},
        {"huge.png", header(70000, 5), false, {}, "bad size 70000x5"},
        {"cut.png", header(5, 5).substr(0, 23), false, {}, "not a PNG"},
        {"chunk.png", header(5, 5, "IDAT"), false, {}, "not a PNG"},
        {"jpeg.png", "\xff\xd8\xff\xe0 not a png at all, but long enough", false, {}, "not a PNG"},
        {"empty.png", "", false, {}, "not a PNG"},
    };
    enginetest::TempFolder temp;
    engine::FileService::resetInstance();
    engine::FileService::getInstance()->setSearchPaths({temp.path()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(temp.file(c.name), std::ios::binary) << c.bytes;
        engine::LogCapture capture;
        // No header gives -1, so a refused file must leave this value as it was.
        engine::Size size(-1, -1);
        EXPECT_EQ(engine::readImageSize(c.name, size), c.ok);
        EXPECT_EQ(size, c.ok ? c.size : engine::Size(-1, -1));
        if (!c.ok) {
            EXPECT_TRUE(capture.contains(std::string("\"") + c.name + "\": " + c.message))
                << capture.text();
        }
    }
    engine::LogCapture capture;
    engine::Size size;
    EXPECT_FALSE(engine::readImageSize("absent.png", size));
    EXPECT_TRUE(capture.contains("\"absent.png\": file not found")) << capture.text();
    engine::FileService::resetInstance();
}

}  // namespace
