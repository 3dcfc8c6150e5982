#pragma once
// Shared helpers of the platform tests: scratch folders and reference images.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace platformtest {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "sugarloom-platform-XXXXXX";
        char* made = ::mkdtemp(pattern.data());
        if (made) _path = std::string(made) + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with '/'.
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + name; }

private:
    std::string _path;
};

// The platform tests' own data folder (reference PNGs, small assets).
inline std::string dataFile(const std::string& name) {
    return std::string(SUGARLOOM_TEST_DATA_DIR) + "/platform/" + name;
}

}  // namespace platformtest
