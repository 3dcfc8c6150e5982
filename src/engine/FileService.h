#pragma once
// Reading the game's resources and the player's writable folder.
//
// Resource names are relative ("levels.txt", "images/img_candy.plist") and are
// looked up in the search paths in order; the first folder that holds the file
// wins. Absolute names are used as they stand. A name that climbs out of its
// folder ("../x") is refused, so a resource table can never reach outside the
// assets. Reads never throw: a missing or unreadable file gives an empty
// result and false from the *Checked forms. Whole-file reads refuse what is
// not a regular file and files past the cap of their kind (FileLimits.h),
// with a warning naming the file, its size and the cap.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/FileLimits.h"

namespace engine {

class FileService {
public:
    // The shared instance; resetInstance() drops it (tests start clean).
    static FileService* getInstance();
    static void resetInstance();

    // Search paths
    // Replaces the list. Folders that do not exist are kept (they may appear).
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // Changes whenever the search paths may have changed: at every set or
    // add, and with a new instance. Whoever remembers a name it did not find
    // looks again once this differs from the value the miss was seen under.
    static std::uint64_t getSearchPathsGeneration();

    // Lookup
    // Full path of the first match in the search paths, empty when none. A
    // name once found is remembered with its path until the search paths
    // change (setting the same list again is no change; a file that
    // disappears afterwards fails at its read instead).
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const;

    // Reading; empty when the file is missing, unreadable, not a regular
    // file or past the cap of kind.
    std::string getStringFromFile(std::string_view name, FileKind kind = FileKind::ANY) const;
    std::vector<std::uint8_t> getDataFromFile(std::string_view name,
                                              FileKind kind = FileKind::ANY) const;
    // As above, but says whether the file was read (an empty file is true).
    bool readText(std::string_view name, std::string& out, FileKind kind = FileKind::ANY) const;
    bool readBytes(std::string_view name, std::vector<std::uint8_t>& out,
                   FileKind kind = FileKind::ANY) const;

    // Writable folder (the player's data); always ends with '/'. Created on
    // first use when missing. Empty until set.
    void setWritablePath(std::string path);
    const std::string& getWritablePath() const { return _writablePath; }
    // Writes a whole file in the writable folder through a temporary file and
    // a rename, so a crash leaves the old file or the new one, never half.
    bool writeStringToFile(std::string_view text, const std::string& fullPath) const;

private:
    // The first regular file of that name in the search paths, or empty; with
    // `other`, also the first thing of that name that is not a regular file
    // (a folder, a FIFO, a device), so a refusal can name it.
    std::string locate(std::string_view name, std::string* other) const;
    // locate() through the remembered names; the reference lives until the
    // next lookup.
    const std::string& resolved(std::string_view name) const;

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> _searchPaths;
    // Found names and their paths, valid for the search paths in
    // _resolvedUnder (compared at each lookup, so no way of changing the
    // paths can leave a stale entry).
    mutable std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> _resolved;
    mutable std::vector<std::string> _resolvedUnder;
    std::string _writablePath;
};

}  // namespace engine
