#pragma once
// The desktop's log: every engine line goes to a file in the data folder
// ("sugarloom.log", emptied at each start so it holds this run only) and,
// warnings and errors also, to standard error where a player who started
// the game from a terminal sees them.

#include <cstdio>
#include <string>

namespace platform {

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens the file and installs the engine's log sink. False (and the sink
    // writes to standard error only) when the file cannot be opened.
    bool open(const std::string& path);
    // Restores the engine's default sink and closes the file.
    void close();
    const std::string& path() const { return _path; }

private:
    std::FILE* _file = nullptr;
    std::string _path;
};

}  // namespace platform
