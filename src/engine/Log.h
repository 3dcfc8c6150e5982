#pragma once
// The engine's one diagnostic channel. Public engine calls that refuse bad
// input or a bad file write one line here and carry on; nothing in the frame
// loop throws. Lines go to standard error unless a sink is installed (tests
// install one to check what was reported; the app installs its file logger).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { INFO, WARNING, ERROR };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink; an empty sink restores standard error.
void setLogSink(LogSink sink);

// One line, without a trailing newline.
void log(LogLevel level, std::string_view message);

// printf-style forms; the formatted line is cut at 4 KiB.
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Scoped sink for tests: collects every line while alive, restores the
// previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return _text; }
    bool contains(std::string_view needle) const { return _text.find(needle) != std::string::npos; }
    void clear() { _text.clear(); }

private:
    std::string _text;
    LogSink _previous;
};

}  // namespace engine
