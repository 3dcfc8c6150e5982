#pragma once
// How large a file from outside may be, by kind, and the one careful way to
// read a whole file by path.
//
// Every file the game and its tools read whole is refused past the cap of
// its kind, and anything that is not a regular file (a folder, a FIFO,
// /dev/zero) is refused before a byte is read: a device never ends and a
// FIFO without a writer never answers, and neither may stall or swallow the
// game. The caps leave ample room over the largest file of each kind we
// ship, so only a damaged or hostile file meets them.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class FileKind {
    ANY,       // a resource of no particular kind: the largest cap
    LEVELS,    // "levels.txt"
    STRINGS,   // "texts/English.txt" and the other string tables
    SCENE,     // scene files
    ATLAS,     // atlas descriptions (.plist)
    PICTURE,   // page and image files (.png)
    FONT,      // bitmap-font descriptions (.fnt)
    TRUETYPE,  // TrueType fonts and collections (.ttf, .ttc)
    PARTICLE,  // particle systems (.plist)
    SOUND,     // music and effects
    SHADER,    // shader sources
    SCRIPT,    // the headless player's scripts
    STORE,     // the progress store's file
    SKELETON,  // skeletal animations (.json)
};

// The cap of a kind, in bytes.
std::uint64_t fileCap(FileKind kind);
// What the kind is called in messages ("level file", "picture").
const char* fileKindName(FileKind kind);

// Reads the whole file at path. False, with `problem` set to one line that
// names the file and why ("\"x.txt\": 104857600 bytes, past the cap of 8 MiB
// for a level file"), when it is missing, not a regular file, larger than
// the cap of kind, or cannot be read. Never blocks on a FIFO or a device.
bool readWholeFile(const std::string& path, FileKind kind, std::string& out, std::string& problem);

// The reason a file of `size` bytes is refused, or empty when it fits; for
// readers that learn the size another way.
std::string checkFileSize(std::string_view name, std::uint64_t size, FileKind kind);

}  // namespace engine
