#include "AllocationStacks.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AllocationCounter.h"

namespace allocstacks {
namespace {

constexpr int kDepth = 24;
// The hook itself; the allocator's own frames (operator new and what it
// inlines) are left out when printing.
constexpr int kSkipped = 1;
constexpr int kStacks = 2048;

struct Stack {
    void* frames[kDepth];
    int depth;
    long count;    // kept
    long pending;  // since the last keep()
};

Stack gStacks[kStacks];
int gUsed = 0;
long gUnrecorded = 0;
long gUnrecordedPending = 0;
thread_local bool tInside = false;

void onAllocation(std::size_t) {
    if (tInside) return;
    tInside = true;
    void* frames[kDepth + kSkipped];
    const int n = backtrace(frames, kDepth + kSkipped);
    const int depth = std::max(0, n - kSkipped);
    void** top = frames + (n > kSkipped ? kSkipped : n);
    bool found = false;
    for (int i = 0; i < gUsed && !found; ++i) {
        Stack& s = gStacks[i];
        if (s.depth == depth && std::memcmp(s.frames, top, sizeof(void*) * depth) == 0) {
            ++s.pending;
            found = true;
        }
    }
    if (!found) {
        if (gUsed < kStacks) {
            Stack& s = gStacks[gUsed++];
            std::memcpy(s.frames, top, sizeof(void*) * depth);
            s.depth = depth;
            s.count = 0;
            s.pending = 1;
        } else {
            ++gUnrecordedPending;
        }
    }
    tInside = false;
}

// "function  file:line" for one return address, through addr2line on the
// object that holds it (the program or a shared library); a call inlined
// there gives one line per level, the innermost first.
std::vector<std::string> describe(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {"?"};
    // A return address points past the call; one byte back is inside it.
    const auto offset = reinterpret_cast<std::uintptr_t>(address) -
                        reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -C -f -i -e '%s' 0x%lx 2>/dev/null",
                  info.dli_fname, static_cast<unsigned long>(offset));
    std::vector<std::string> lines;
    FILE* pipe = popen(command, "r");
    if (!pipe) return {"?"};
    auto readLine = [pipe](std::string& out) {
        char line[2048];
        if (!std::fgets(line, sizeof line, pipe)) return false;
        out = line;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return true;
    };
    std::string function;
    std::string place;
    while (readLine(function) && readLine(place)) {
        // Only the source tree's part of a path says anything here.
        const std::string::size_type src = place.rfind("/src/");
        if (src != std::string::npos) place = place.substr(src + 1);
        lines.push_back(function + "  " + place);
    }
    pclose(pipe);
    if (lines.empty()) lines.push_back("?");
    return lines;
}

// The benchmark library's frames below the benchmark say nothing.
bool isHarness(const std::string& line) {
    return line.rfind("benchmark::", 0) == 0 || line.rfind("main  ", 0) == 0;
}

bool isAllocator(const std::string& line) {
    return line.rfind("operator new", 0) == 0 || line.find("::allocate(unsigned long)") == 0 ||
           line.rfind("(anonymous namespace)::allocate", 0) == 0;
}

}  // namespace

int requestedFromEnvironment() {
    const char* value = std::getenv("SUGARLOOM_ALLOC_STACKS");
    if (!value) return 0;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return end != value && n > 0 ? static_cast<int>(std::min(n, 1000L)) : 0;
}

void record(bool on) {
    if (on) {
        // backtrace() loads its unwinder on first use, which allocates:
        // done once here, outside the hook.
        static bool primed = false;
        if (!primed) {
            void* frames[2];
            backtrace(frames, 2);
            primed = true;
        }
    }
    setAllocationHook(on ? &onAllocation : nullptr);
}

void keep(bool yes) {
    for (int i = 0; i < gUsed; ++i) {
        if (yes) gStacks[i].count += gStacks[i].pending;
        gStacks[i].pending = 0;
    }
    if (yes) gUnrecorded += gUnrecordedPending;
    gUnrecordedPending = 0;
}

void clear() {
    gUsed = 0;
    gUnrecorded = 0;
    gUnrecordedPending = 0;
}

void report(const char* heading, int top) {
    std::vector<const Stack*> order;
    long total = gUnrecorded;
    for (int i = 0; i < gUsed; ++i) {
        if (gStacks[i].count == 0) continue;
        order.push_back(&gStacks[i]);
        total += gStacks[i].count;
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Stack* a, const Stack* b) { return a->count > b->count; });
    std::fprintf(stderr, "== %s: %ld allocations from %d stacks", heading, total,
                 static_cast<int>(order.size()));
    if (gUnrecorded > 0) std::fprintf(stderr, " (%ld beyond the table)", gUnrecorded);
    std::fprintf(stderr, "\n");
    const int n = std::min(top, static_cast<int>(order.size()));
    for (int i = 0; i < n; ++i) {
        const Stack& s = *order[static_cast<size_t>(i)];
        std::fprintf(stderr, "-- %ld x\n", s.count);
        bool done = false;
        for (int f = 0; f < s.depth && !done; ++f) {
            const std::vector<std::string> lines = describe(s.frames[f]);
            for (size_t k = 0; k < lines.size() && !done; ++k) {
                if (isAllocator(lines[k])) continue;
                done = isHarness(lines[k]);
                if (!done) std::fprintf(stderr, "   %s%s\n", k > 0 ? "  " : "", lines[k].c_str());
            }
        }
    }
}

}  // namespace allocstacks
