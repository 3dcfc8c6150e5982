#include "app/Debugger.h"

#include <algorithm>
#include <cstring>

#include "engine/FileService.h"
#include "engine/Log.h"

namespace {

// One buffer for every line: the logger runs on the main thread only.
char gBuffer[Debugger::BUFFER_SIZE];

std::string& folderSlot() {
    static std::string folder;
    return folder;
}

}  // namespace

Debugger* Debugger::_instance = nullptr;

// The single instance

Debugger* Debugger::getInstance() {
    if (_instance == nullptr) {
        std::string folder = folderSlot();
        if (folder.empty()) folder = engine::FileService::getInstance()->getWritablePath();
        _instance = new Debugger(folder.empty() ? std::string() : folder + LOG_FILE);
    }
    return _instance;
}

void Debugger::destroyInstance() {
    delete _instance;
    _instance = nullptr;
}

void Debugger::setFolder(const std::string& folder) {
    folderSlot() = folder;
    if (!folder.empty() && folder.back() != '/') folderSlot() += '/';
}

Debugger::Debugger(std::string path) : _path(std::move(path)) {
    OpenLog();
}

Debugger::~Debugger() {
    closeLog();
}

// Lines

void Debugger::LogInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log("INFO: ", format, args);
    va_end(args);
}

void Debugger::LogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log("WARNING: ", format, args);
    va_end(args);
}

void Debugger::LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log("ERROR: ", format, args);
    va_end(args);
}

void Debugger::Log(const char* prefix, const char* format, va_list args) {
    if (_file == nullptr) return;
    // A prefix longer than the room would leave no message: cut it too, so
    // the line end always fits.
    std::size_t length = std::min(std::strlen(prefix), static_cast<std::size_t>(LINE_ROOM - 1));
    std::memcpy(gBuffer, prefix, length);
    const std::size_t room = LINE_ROOM - length;
    const int written = std::vsnprintf(gBuffer + length, room, format ? format : "", args);
    if (written > 0) length += std::min(static_cast<std::size_t>(written), room - 1);
    gBuffer[length++] = '\r';
    gBuffer[length++] = '\n';
    gBuffer[length] = '\0';
    std::fwrite(gBuffer, 1, length, _file);
    std::fflush(_file);
}

// The file

bool Debugger::OpenLog() {
    closeLog();
    if (_path.empty()) return false;
    // Binary: the CR LF line ends go to the file exactly as written.
    _file = std::fopen(_path.c_str(), "wb");
    if (_file == nullptr) {
        engine::logWarning("%s: cannot be opened for writing; the debugger log is off",
                           _path.c_str());
        return false;
    }
    return true;
}

void Debugger::ClearLog() {
    OpenLog();
}

void Debugger::closeLog() {
    if (_file != nullptr) std::fclose(_file);
    _file = nullptr;
}
