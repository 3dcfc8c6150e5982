// Worker processes for --jobs. Each worker writes its results to a pipe of
// its own, one framed message per task (an 8-byte length, then the bytes);
// the parent reads the pipes in task order. Worker w's results are wanted in
// the order it makes them, so the parent only ever waits on the worker that
// owes the next task, and no worker waits on anything but a full pipe that
// the parent will drain: there is nothing to deadlock on. A worker that dies
// closes its pipe, which ends the parent's read at once.
#include "SimJobs.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

namespace simtool {

namespace {

// Far beyond any game's record; a length past it is a broken pipe, not a
// result to allocate.
constexpr std::uint64_t kMaxResultBytes = std::uint64_t{1} << 30;

struct Worker {
    pid_t pid = -1;
    int fd = -1;
};

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// False at the end of the pipe or on an error before size bytes came.
bool readAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readResult(int fd, std::string& out) {
    std::uint64_t size = 0;
    if (!readAll(fd, &size, sizeof size) || size > kMaxResultBytes) return false;
    out.resize(static_cast<size_t>(size));
    return readAll(fd, out.data(), out.size());
}

// Waits for the child and says how it ended.
std::string reap(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r != pid)
        return "ended, and how cannot be told (" + std::string(std::strerror(errno)) + ")";
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return "was killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
    }
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

[[noreturn]] void workerMain(int fd, int index, int count, int workers,
                             const std::function<std::string(int)>& task) {
    for (int i = index; i < count; i += workers) {
        const std::string result = task(i);
        const std::uint64_t size = result.size();
        if (!writeAll(fd, &size, sizeof size) || !writeAll(fd, result.data(), result.size()))
            ::_exit(3);
    }
    // No destructors, no atexit handlers: the parent's state is the parent's.
    ::_exit(0);
}

void stopAll(std::vector<Worker>& pool, bool kill) {
    for (Worker& w : pool) {
        if (w.fd >= 0) ::close(w.fd);
        w.fd = -1;
        if (w.pid <= 0) continue;
        if (kill) ::kill(w.pid, SIGKILL);
        reap(w.pid);
        w.pid = -1;
    }
}

}  // namespace

bool runInWorkers(int count, int workers, const std::function<std::string(int)>& task,
                  const std::function<bool(int, const std::string&)>& deliver, std::string& failure,
                  int& failedTask) {
    failedTask = -1;
    if (count <= 0) return true;
    workers = std::clamp(workers, 1, count);
    std::vector<Worker> pool;
    pool.reserve(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            failure = "cannot make a pipe for worker " + std::to_string(w + 1) + ": " +
                      std::strerror(errno);
            stopAll(pool, true);
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            failure = "cannot start worker " + std::to_string(w + 1) + ": " + std::strerror(errno);
            ::close(fds[0]);
            ::close(fds[1]);
            stopAll(pool, true);
            return false;
        }
        if (pid == 0) {
            ::close(fds[0]);
            for (const Worker& earlier : pool)
                ::close(earlier.fd);
            workerMain(fds[1], w, count, workers, task);
        }
        // Only the worker may hold the write end: its death must end the pipe.
        ::close(fds[1]);
        pool.push_back({pid, fds[0]});
    }
    std::string result;
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        Worker& owner = pool[static_cast<size_t>(i % workers)];
        if (!readResult(owner.fd, result)) {
            const pid_t pid = owner.pid;
            owner.pid = -1;
            failure = "worker " + std::to_string(i % workers + 1) + " of " +
                      std::to_string(workers) + " (process " + std::to_string(pid) + ") " +
                      reap(pid);
            stopAll(pool, true);
            failedTask = i;
            return false;
        }
        stopped = !deliver(i, result);
    }
    // After the last task a worker exits by itself; one told to stop is killed.
    stopAll(pool, stopped);
    return true;
}

}  // namespace simtool
