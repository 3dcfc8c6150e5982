#include "engine/FileService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<FileService>& sharedInstance() {
    static std::unique_ptr<FileService> instance;
    return instance;
}

// Process-wide, not per instance: a reset instance must not come back with
// a generation some caller has already seen.
std::uint64_t gSearchPathsGeneration = 1;

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// A relative resource name may not climb out of the folder it is looked up
// in; absolute names are the caller's own business.
bool climbsOut(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

FileService* FileService::getInstance() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_unique<FileService>();
        ++gSearchPathsGeneration;
    }
    return instance.get();
}

void FileService::resetInstance() {
    sharedInstance().reset();
    ++gSearchPathsGeneration;
}

std::uint64_t FileService::getSearchPathsGeneration() {
    return gSearchPathsGeneration;
}

void FileService::setSearchPaths(std::vector<std::string> paths) {
    ++gSearchPathsGeneration;
    _searchPaths.clear();
    for (auto& path : paths)
        _searchPaths.push_back(withTrailingSlash(std::move(path)));
}

void FileService::addSearchPath(std::string path, bool front) {
    ++gSearchPathsGeneration;
    path = withTrailingSlash(std::move(path));
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), std::move(path));
    } else {
        _searchPaths.push_back(std::move(path));
    }
}

std::string FileService::fullPathForFilename(std::string_view name) const {
    return resolved(name);
}

bool FileService::isFileExist(std::string_view name) const {
    return !resolved(name).empty();
}

// Effects, frames and sounds are looked up by name again and again in play;
// a remembered hit costs no status call and no new string. Misses are not
// remembered here: a file may still appear.
const std::string& FileService::resolved(std::string_view name) const {
    static const std::string kNone;
    if (_resolvedUnder != _searchPaths) {
        _resolved.clear();
        _resolvedUnder = _searchPaths;
    }
    if (auto it = _resolved.find(name); it != _resolved.end()) return it->second;
    std::string path = locate(name, nullptr);
    if (path.empty()) return kNone;
    return _resolved.emplace(std::string(name), std::move(path)).first->second;
}

// One walk over the candidates, a single status call each: missing assets
// are looked up again and again in play (a headless game has none at all),
// so a miss must not cost a second walk to tell a folder or a FIFO from
// nothing.
std::string FileService::locate(std::string_view name, std::string* other) const {
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    const bool absolute = name.front() == '/';
    if (!absolute && climbsOut(name)) {
        logWarning("file: refused \"%.*s\": it climbs out of the resource folders",
                   static_cast<int>(name.size()), name.data());
        return {};
    }
    // Absolute names, and any name while no search path is set, are taken
    // as they stand (relative to the working folder).
    const bool asGiven = absolute || _searchPaths.empty();
    const size_t count = asGiven ? 1 : _searchPaths.size();
    std::error_code ec;
    for (size_t i = 0; i < count; ++i) {
        std::string path = asGiven ? std::string(name) : _searchPaths[i] + std::string(name);
        const fs::file_status status = fs::status(path, ec);
        if (fs::is_regular_file(status)) return path;
        if (other && other->empty() && fs::exists(status)) *other = std::move(path);
    }
    return {};
}

bool FileService::readText(std::string_view name, std::string& out, FileKind kind) const {
    std::string other;
    std::string path = locate(name, &other);
    if (path.empty()) {
        if (!other.empty()) {
            logWarning("file \"%s\": not a regular file; refused", other.c_str());
        }
        return false;
    }
    std::string problem;
    if (!readWholeFile(path, kind, out, problem)) {
        logWarning("file %s; refused", problem.c_str());
        return false;
    }
    return true;
}

bool FileService::readBytes(std::string_view name, std::vector<std::uint8_t>& out,
                            FileKind kind) const {
    std::string text;
    if (!readText(name, text, kind)) return false;
    out.assign(text.begin(), text.end());
    return true;
}

std::string FileService::getStringFromFile(std::string_view name, FileKind kind) const {
    std::string text;
    readText(name, text, kind);
    return text;
}

std::vector<std::uint8_t> FileService::getDataFromFile(std::string_view name, FileKind kind) const {
    std::vector<std::uint8_t> bytes;
    readBytes(name, bytes, kind);
    return bytes;
}

void FileService::setWritablePath(std::string path) {
    _writablePath = withTrailingSlash(std::move(path));
    if (_writablePath.empty()) return;
    std::error_code ec;
    fs::create_directories(_writablePath, ec);
    if (ec) {
        logError("file: cannot create the writable folder \"%s\": %s", _writablePath.c_str(),
                 ec.message().c_str());
    }
}

bool FileService::writeStringToFile(std::string_view text, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    std::string temporary = fullPath + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("file: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    const char* data = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // The data must be on the disk before the rename makes it the file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) {
        logError("file: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace engine
