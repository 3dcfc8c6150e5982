#pragma once
// The player's data folder: the key-value store, the remembered window size
// and the log live there.

#include <string>

namespace platform {

// Where the folder is: the override when given, else $XDG_DATA_HOME/sugarloom
// when that is set to an absolute path (relative values are ignored, as the
// XDG rules ask), else $HOME/.local/share/sugarloom. Empty when none of them
// is known. The result ends with '/'.
std::string resolveDataFolder(const std::string& override, const char* xdgDataHome,
                              const char* home);

// Creates the folder and its missing parents. False, with the reason in
// error, when it does not exist afterwards or is not a folder.
bool ensureFolder(const std::string& path, std::string& error);

}  // namespace platform
