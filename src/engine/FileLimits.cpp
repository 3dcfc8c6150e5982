#include "engine/FileLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

struct Limit {
    const char* name;
    const char* article;
    std::uint64_t cap;
};

// Indexed by FileKind. The shipped level file is some tens of KiB, string
// tables a few KiB, scene files and atlases well under a MiB, the largest
// picture under a MiB and the Chinese font collection about 5 MiB.
constexpr Limit kLimits[] = {
    {"file", "a", 64 * kMiB},
    {"level file", "a", 8 * kMiB},
    {"string table", "a", 1 * kMiB},
    {"scene file", "a", 8 * kMiB},
    {"atlas", "an", 8 * kMiB},
    {"picture", "a", 64 * kMiB},
    {"font", "a", 4 * kMiB},
    {"TrueType font", "a", 48 * kMiB},
    {"particle system", "a", 4 * kMiB},
    {"sound", "a", 32 * kMiB},
    {"shader", "a", 1 * kMiB},
    {"script", "a", 8 * kMiB},
    {"progress store", "a", 64 * kMiB},
    {"skeleton", "a", 8 * kMiB},
};
static_assert(sizeof kLimits / sizeof kLimits[0] == static_cast<size_t>(FileKind::SKELETON) + 1);

std::string capText(std::uint64_t cap) {
    if (cap % kMiB == 0) return std::to_string(cap / kMiB) + " MiB";
    return std::to_string(cap) + " bytes";
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

std::uint64_t fileCap(FileKind kind) {
    return kLimits[static_cast<size_t>(kind)].cap;
}

const char* fileKindName(FileKind kind) {
    return kLimits[static_cast<size_t>(kind)].name;
}

std::string checkFileSize(std::string_view name, std::uint64_t size, FileKind kind) {
    if (size <= fileCap(kind)) return {};
    return quoted(name) + ": " + std::to_string(size) + " bytes, past the cap of " +
           capText(fileCap(kind)) + " for " + kLimits[static_cast<size_t>(kind)].article + " " +
           fileKindName(kind);
}

bool readWholeFile(const std::string& path, FileKind kind, std::string& out, std::string& problem) {
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // it is refused below before any read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = quoted(path) + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = quoted(path) + ": not a regular file";
        ::close(fd);
        return false;
    }
    problem = checkFileSize(path, static_cast<std::uint64_t>(info.st_size), kind);
    if (!problem.empty()) {
        ::close(fd);
        return false;
    }
    // Read to the end but never past the cap: a file that grows while it is
    // read is refused too.
    const std::uint64_t cap = fileCap(kind);
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = quoted(path) + ": cannot be read: " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::uint64_t>(got) > cap) {
            problem = checkFileSize(path, text.size() + static_cast<std::uint64_t>(got), kind);
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

}  // namespace engine
