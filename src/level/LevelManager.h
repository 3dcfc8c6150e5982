#pragma once
// LevelManager: the level file, parsed once, and the level being played.
//
// The game reaches the single instance through getInstance(), which creates
// it and loads "levels.txt" at once through the file reader hook (the game
// layer installs one that goes through the engine's file service; the
// default reads the file from the working folder). Tools and tests may also
// make their own manager and load a given path or text.
//
// Levels are numbered from 1 for players and indexed from 0 in getLevel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "level/Level.h"
#include "level/LevelProblem.h"
#include "rapidjson/fwd.h"

class LevelManager {
public:
    // Reads the whole text of a resource; false when it cannot be read.
    using FileReader = std::function<bool(const std::string& name, std::string& text)>;

    // -----------------------------------------------------------------------
    // The single instance

    // Creates the instance on the first call, loading "levels.txt" at once.
    static LevelManager* getInstance();
    // Destroys the instance (application exit, and between tests); the next
    // getInstance() loads afresh.
    static void destroyInstance();
    // How load() reads "levels.txt"; null restores the default (a plain file
    // in the working folder). Set it before the first getInstance().
    static void setFileReader(FileReader reader);
    // While set, getInstance() takes the file source has parsed (sharing it,
    // read-only; named "levels.txt" as load() names it) instead of reading
    // and parsing it again: a tool that plays many games of one file parses
    // it once. Null (the default) goes back to load(). Source must outlive
    // the instances made while it is set, or be unset before it dies (the
    // shared file itself lives on with them).
    static void setSharedSource(const LevelManager* source);

    LevelManager();
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // -----------------------------------------------------------------------
    // Loading (each replaces the document and drops the current level)

    // The largest level file read, in bytes: far above any real one, so
    // that only a damaged or hostile file meets it. (The rules cannot see
    // the engine's table of caps; its level-file entry is the same.)
    static constexpr std::uint64_t MAX_FILE_BYTES = 8 * 1024 * 1024;

    // Reads "levels.txt" through the file reader hook.
    bool load();
    // Reads a regular file by path, refusing anything else and files past
    // MAX_FILE_BYTES; getError() says why ("x.txt: cannot be read: not a
    // regular file").
    bool loadFromFile(const std::string& path);
    // Parses text; name is used in messages. On a parse error the document
    // is empty, the level count 0 and getError() tells where it failed.
    bool loadFromText(std::string_view text, const std::string& name = "levels.txt");

    // Empty after a good load; otherwise one line naming the file and, for a
    // JSON error, its line, column and byte offset:
    // "levels.txt:3:14 (offset 57): Missing a comma or ']' after an array element.".
    const std::string& getError() const { return _error; }
    // True when the text is not valid JSON (as opposed to a document of the
    // wrong shape or a file that cannot be read).
    bool hasParseError() const { return _parseError; }
    const std::string& getFileName() const { return _fileName; }

    // -----------------------------------------------------------------------
    // Levels

    // The length of "levels"; 0 when it is missing or the file failed.
    int getLevelCount() const { return _levelCount; }
    // A new level built from element index (number index + 1); null when the
    // index is out of range or the level is refused (the reasons, and any
    // warnings, are appended to problems when given). The caller owns it.
    std::unique_ptr<Level> getLevel(int index, LevelProblems* problems = nullptr) const;

    // Makes level number (from 1) current. The same number again resets the
    // current level and keeps it (true). Otherwise the current level is
    // replaced; false, and no current level, when the number does not exist
    // or the level is refused.
    bool setCurrentLevel(int number);
    // False without a current level or when it is the last; otherwise moves
    // to the next number.
    bool gotoNextLevel();
    // Stays valid until setCurrentLevel with another number (or
    // gotoNextLevel), unless someone shares it.
    Level* getCurrentLevel() const { return _current.get(); }
    // The current level, kept alive by the caller after another level has
    // been chosen: a play screen that fades out while the next one comes in
    // still runs on its own level. Null without a current level.
    std::shared_ptr<Level> shareCurrentLevel() const { return _current; }

private:
    void clear();

    // Never changed once parsed, so managers may share one.
    std::shared_ptr<const rapidjson::Document> _document;
    int _levelCount = 0;
    std::shared_ptr<Level> _current;
    std::string _error;
    std::string _fileName;
    bool _parseError = false;
};
