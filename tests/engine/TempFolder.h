#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace enginetest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "sugarloom-engine-XXXXXX";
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

}  // namespace enginetest
