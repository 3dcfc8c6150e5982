// The desktop program `sugarloom`: a window on Debian, the game inside.
#include <string>
#include <vector>

#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/TestCard.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::Options options;
    std::string error;
    if (!platform::parseOptions(args, options, error)) {
        std::fprintf(stderr, "sugarloom: %s\n", error.c_str());
        return 2;
    }
    platform::DesktopApp app;
    if (int code = app.start(options, argc > 0 ? argv[0] : ""); code >= 0) return code;
    platform::TestCard card(app.textures(), app.text());
    return app.run(card);
}
