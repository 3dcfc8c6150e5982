/*
 * Routes the engine's log lines to a file through a sink that open installs and close removes. The
 * destructor closes too, so the sink does not outlast the file.
 */
#include "platform/desktop/LogFile.h"

#include "engine/Log.h"

namespace platform {

namespace {

const char* prefix(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::INFO:
            return "INFO: ";
        case engine::LogLevel::WARNING:
            return "WARNING: ";
        case engine::LogLevel::ERROR:
            return "ERROR: ";
    }
    return "";
}

}  // namespace

LogFile::~LogFile() {
    close();
}

bool LogFile::open(const std::string& path) {
    close();
    _path = path;
    _file = std::fopen(path.c_str(), "wb");
    // The sink holds its own copy of the pointer and never touches this object.
    std::FILE* file = _file;
    engine::setLogSink([file](engine::LogLevel level, std::string_view message) {
        if (file) {
            std::fprintf(file, "%s%.*s\n", prefix(level), static_cast<int>(message.size()),
                         message.data());
            // A crash must not take the last lines with it.
            std::fflush(file);
        }
        if (level != engine::LogLevel::INFO || !file)
            std::fprintf(stderr, "sugarloom: %s%.*s\n", prefix(level),
                         static_cast<int>(message.size()), message.data());
    });
    // Logged once the new sink is in place, so it reaches standard error.
    if (!_file) engine::logWarning("cannot write the log file %s", path.c_str());
    return _file != nullptr;
}

void LogFile::close() {
    // A failed open leaves _path set without a file, and its sink must still go.
    if (!_file && _path.empty()) return;
    engine::setLogSink({});
    if (_file) std::fclose(_file);
    _file = nullptr;
    _path.clear();
}

}  // namespace platform
