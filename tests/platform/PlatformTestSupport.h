#pragma once
// Shared helpers of the platform tests: scratch folders and reference images.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace platformtest {

using TempFolder = testsupport::TempFolder;

// The platform tests' own data folder (reference PNGs, small assets).
inline std::string dataFile(const std::string& name) {
    return std::string(SUGARLOOM_TEST_DATA_DIR) + "/platform/" + name;
}

}  // namespace platformtest
