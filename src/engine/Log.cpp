/*
 * Formats diagnostic lines and hands each to the one installed sink, or to standard error when
 * there is none. The printf-style functions all pass through logv() to log(), and LogCapture swaps
 * its own sink in and out through setLogSink().
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

const char* prefixOf(LogLevel level) {
    switch (level) {
        case LogLevel::INFO:
            return "INFO: ";
        case LogLevel::WARNING:
            return "WARNING: ";
        case LogLevel::ERROR:
            return "ERROR: ";
    }
    return "";
}

void logv(LogLevel level, const char* format, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    log(level, buffer);
}

}  // namespace

void setLogSink(LogSink sink) {
    currentSink() = std::move(sink);
}

void log(LogLevel level, std::string_view message) {
    // A sink gets the level and the bare message; the prefix is added only on standard error and
    // by LogCapture.
    if (const LogSink& sink = currentSink()) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", prefixOf(level), static_cast<int>(message.size()),
                 message.data());
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(LogLevel::INFO, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(LogLevel::WARNING, format, args);
    va_end(args);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(LogLevel::ERROR, format, args);
    va_end(args);
}

// The old sink is copied before the new one replaces it. The lambda holds this, so nested captures
// must end in reverse order.
LogCapture::LogCapture() : _previous(currentSink()) {
    setLogSink([this](LogLevel level, std::string_view message) {
        _text += prefixOf(level);
        _text += message;
        _text += '\n';
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(_previous));
}

}  // namespace engine
