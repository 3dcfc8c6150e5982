#pragma once
// Compares a drawn picture with its reference PNG. A missing reference is
// written instead when SUGARLOOM_WRITE_REFERENCES=1 (look at it before
// committing it); a picture that differs is kept in the test's scratch
// folder and named in the failure, so it can be looked at or copied over.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop/ImageFile.h"

namespace platformtest {

// Channels may differ by `tolerance` per pixel: a newer software rasteriser
// rounds a blend or an edge one or two steps apart, which no eye sees.
inline void expectLikeReference(const platform::RgbaImage& shot, const std::string& reference,
                                const std::string& name, int tolerance) {
    const char* write = std::getenv("SUGARLOOM_WRITE_REFERENCES");
    std::string error;
    if (!std::filesystem::exists(reference) && write && std::string(write) == "1") {
        ASSERT_TRUE(platform::writePng(reference, shot, error)) << error;
    }
    platform::RgbaImage expected;
    ASSERT_TRUE(platform::readPng(reference, expected, error)) << error;
    platform::ImageDifference d = platform::compareImages(expected, shot, tolerance);
    ASSERT_TRUE(d.sameSize) << name << ": expected " << expected.width << " x " << expected.height
                            << ", drew " << shot.width << " x " << shot.height;
    if (d.pixelsOver > 0) {
        std::string got = ::testing::TempDir() + name + ".actual.png";
        platform::writePng(got, shot, error);
        ADD_FAILURE() << name << ": " << d.pixelsOver << " pixels differ (first at " << d.firstX
                      << "," << d.firstY << ", worst channel by " << d.maxChannelDelta
                      << "); this run's picture: " << got;
    }
}

}  // namespace platformtest
