/*
 * Turns the desktop program's arguments into an Options value, or into an error message for the
 * user, and supplies the help texts. parseOptions walks the arguments once, lets small helpers
 * check numbers and sizes, and checks afterwards how the options fit together, so their order on
 * the command line does not matter.
 */
#include "platform/desktop/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// Accepts the text only if strtol uses all of it: "12" passes, "12a" stops at the "a" and fails.
// Leading white space and a sign are allowed, as strtol takes them. out is left alone on failure.
bool parseInt(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would reject
    // a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// "1280x720" splits at the first "x" into 1280 and 720; "800x600x2" fails because "600x2" is no
// number. w and h change only when both halves pass.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    long lw = 0, lh = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), 90, 16384, lw) ||
        !parseInt(text.substr(x + 1), 90, 16384, lh))
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    options = Options{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            // Advances the loop's own index, so the value is not read as an option next. It is
            // taken whatever it looks like: "--assets --help" names a folder "--help".
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--assets") {
            if (!value(options.assetsDir)) return false;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return false;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return false;
        } else if (arg == "--frames") {
            long n = 0;
            if (!value(text)) return false;
            if (!parseInt(text, 1, 1000000, n)) {
                error = "--frames needs a whole number from 1 to 1000000, not \"" + text + "\"";
                return false;
            }
            options.frames = static_cast<int>(n);
        } else if (arg == "--fixed-dt") {
            options.fixedDt = true;
        } else if (arg == "--size") {
            if (!value(text)) return false;
            if (!parseSize(text, options.width, options.height)) {
                error = "--size needs WIDTHxHEIGHT, each 90 to 16384, not \"" + text + "\"";
                return false;
            }
        } else {
            error = "unknown option \"" + arg + "\" (try --help)";
            return false;
        }
    }
    if (options.frames > 0 && options.screenshot.empty()) {
        error = "--frames goes with --screenshot FILE";
        return false;
    }
    if (!options.screenshot.empty()) {
        // --frames itself gives at least 1, so a negative count can only mean it was not given.
        if (options.frames < 0) options.frames = 1;
        // A screenshot must come out the same on every run.
        options.fixedDt = true;
    }
    return true;
}

std::string usageText() {
    return "usage: sugarloom [options]\n"
           "  --assets DIR        the game's assets folder (default: the installed or source one)\n"
           "  --data-dir DIR      where progress and settings are kept\n"
           "                      (default: $XDG_DATA_HOME/sugarloom or ~/.local/share/sugarloom)\n"
           "  --screenshot FILE   run --frames frames, write the last one as PNG and exit\n"
           "  --frames N          frames to run before the screenshot (default 1)\n"
           "  --fixed-dt          every frame advances exactly 1/60 s\n"

           "  --size WxH          window size for this run\n"
           "  --help              this text\n";
}

std::string keysText() {
    return "keys: F11 or Alt+Enter fullscreen, F3 frame figures, Escape or Backspace back\n";
}

}  // namespace platform
