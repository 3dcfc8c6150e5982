/*
 * Works out the data folder's path and makes sure the folder exists. resolveDataFolder only builds
 * text and touches no disk; its result, possibly empty, goes to ensureFolder.
 */
#include "platform/desktop/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string resolveDataFolder(const std::string& override, const char* xdgDataHome,
                              const char* home) {
    if (!override.empty()) return withSlash(override);
    // An absolute "/x/data" gives "/x/data/sugarloom/"; a relative "data" falls through to HOME.
    if (xdgDataHome && xdgDataHome[0] == '/') return withSlash(xdgDataHome) + "sugarloom/";
    if (home && home[0] != '\0') return withSlash(home) + ".local/share/sugarloom/";
    return {};
}

bool ensureFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "no data folder: neither XDG_DATA_HOME nor HOME is set";
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // The folder's presence decides, since create_directories also returns false for one that
    // already existed.
    if (!fs::is_directory(path, ec)) {
        error = "cannot create the data folder " + path + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

}  // namespace platform
