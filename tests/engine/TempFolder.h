#pragma once
// The engine tests' scratch folders are the shared ones.

#include "support/TempFolder.h"

namespace enginetest {
using TempFolder = testsupport::TempFolder;
}  // namespace enginetest
