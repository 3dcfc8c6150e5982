#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
// Shared by every test folder: #include "support/TempFolder.h".

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "sugarloom-test-XXXXXX";
        char* made = ::mkdtemp(pattern.data());
        if (made) _path = std::string(made) + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with '/'; empty when no folder could be made.
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + name; }

private:
    std::string _path;
};

}  // namespace testsupport
