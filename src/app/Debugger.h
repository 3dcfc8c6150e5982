#pragma once
// Debugger: a small file logger for diagnostics, "debugger.log" in the data
// folder. Every line starts with "INFO: ", "WARNING: " or "ERROR: ", ends
// with CR LF (the file is read on phones pulled to any desktop) and is
// flushed at once, so the last line before a crash is on disk.
//
// The file is opened (and so emptied) when the logger is made; start-up makes
// it, so the file only ever holds lines of the current run. The game itself
// does not log through it (the engine has its own log); it is for a
// developer chasing one problem.
//
// One shared line buffer of BUFFER_SIZE bytes: a message too long for it is
// cut, and its line still ends with CR LF.

#include <cstdarg>
#include <cstdio>
#include <string>

class Debugger {
public:
    static constexpr const char* LOG_FILE = "debugger.log";
    static constexpr int BUFFER_SIZE = 4096;
    // Room for prefix and message; the rest keeps the line end and the
    // terminator inside the buffer.
    static constexpr int LINE_ROOM = BUFFER_SIZE - 4;

    // -----------------------------------------------------------------------
    // The single instance

    // Made on the first call, opening the log in the folder given by
    // setFolder(), else in the engine's writable folder. Without a folder
    // (neither is set) there is no file and every log call does nothing.
    static Debugger* getInstance();
    // Closes the file and drops the instance (tests; a new start).
    static void destroyInstance();
    // The folder of the next instance made; "" goes back to the engine's
    // writable folder. A folder without a trailing '/' gets one.
    static void setFolder(const std::string& folder);

    ~Debugger();
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    // -----------------------------------------------------------------------
    // Lines

    void LogInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One line: prefix, the message cut to what is left of LINE_ROOM (the
    // terminator counted), CR LF. Nothing happens without an open file.
    void Log(const char* prefix, const char* format, va_list args);

    // -----------------------------------------------------------------------
    // The file

    // Opens the log for writing, emptying it; false (with an engine log
    // line naming the path) when it cannot be opened, or without a path.
    bool OpenLog();
    // Closes and opens it again, which empties it.
    void ClearLog();
    bool isOpen() const { return _file != nullptr; }
    // The log's full path; empty without a folder.
    const std::string& getPath() const { return _path; }

private:
    explicit Debugger(std::string path);
    void closeLog();

    std::string _path;
    std::FILE* _file = nullptr;

    static Debugger* _instance;
};
