// The `sugarloom` program as a player or a script starts it, headless.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/ImageFile.h"

namespace {

#ifdef SUGARLOOM_PROGRAM

struct Result {
    int code = -1;
    std::string output;  // standard output and error together
};

// Runs a shell command, standard output and error together.
Result runShell(const std::string& command) {
    Result r;
    FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The program under a sanitizer would report the GL driver's own leftovers
// at exit; our code's leaks are checked by the unit tests.
const std::string kHeadless =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";

Result runProgram(const std::string& arguments) {
    return runShell(kHeadless + "'" + SUGARLOOM_PROGRAM + "' " + arguments);
}

TEST(Program, HelpAndBadOptions) {
    Result help = runProgram("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--screenshot FILE"), std::string::npos) << help.output;
    Result bad = runProgram("--frames 3");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("--frames goes with --screenshot"), std::string::npos) << bad.output;
}

TEST(Program, MissingAssetsFolderIsAClearErrorAtStart) {
    platformtest::TempFolder folder;
    Result r = runProgram("--assets " + folder.file("nothere") + " --data-dir " + folder.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("the assets folder \"" + folder.file("nothere") + "\" does not exist"),
              std::string::npos)
        << r.output;
}

TEST(Program, ScreenshotWithoutADisplayInTheDefaultWindow) {
    platformtest::TempFolder folder;
    std::string data = folder.file("data/sub");
    std::string shot = folder.file("shot.png");
    Result r = runProgram("--data-dir " + data + " --screenshot " + shot + " --frames 3");
    ASSERT_EQ(r.code, 0) << r.output;
    platform::RgbaImage image;
    std::string error;
    ASSERT_TRUE(platform::readPng(shot, image, error)) << error;
    EXPECT_EQ(image.width, 387);
    EXPECT_EQ(image.height, 774);
    // The data folder is made on first run and holds this run's log; a
    // screenshot run does not remember its window.
    EXPECT_TRUE(std::filesystem::exists(data + "/sugarloom.log"));
    EXPECT_FALSE(std::filesystem::exists(data + "/window.txt"));
}

TEST(Program, ScreenshotSizeAndUnwritableFile) {
    platformtest::TempFolder folder;
    std::string shot = folder.file("wide.png");
    Result r = runProgram("--data-dir " + folder.path() + " --size 400x300 --screenshot " + shot);
    ASSERT_EQ(r.code, 0) << r.output;
    platform::RgbaImage image;
    std::string error;
    ASSERT_TRUE(platform::readPng(shot, image, error)) << error;
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);

    Result bad =
        runProgram("--data-dir " + folder.path() + " --screenshot /nonexistent-folder/x.png");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.output.find("/nonexistent-folder/x.png"), std::string::npos) << bad.output;
}

TEST(Program, ShowsOneSceneFileWithItsTimelineRunning) {
    platformtest::TempFolder folder;
    std::string shot = folder.file("viewer.png");
    // The box slides from x -300 to 100 (about the centre) over 60 frames;
    // after 30 it lies over the middle of the design area.
    Result r =
        runProgram("--assets '" + platformtest::dataFile("") + "' --data-dir " + folder.path() +
                   " --size 180x320 --view scene/viewer.csb --screenshot " + shot + " --frames 30");
    ASSERT_EQ(r.code, 0) << r.output;
    platform::RgbaImage image;
    std::string error;
    ASSERT_TRUE(platform::readPng(shot, image, error)) << error;
    auto red = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * 180 + x) * 4]; };
    EXPECT_GT(red(90, 160), 200) << "the box reached the middle";
    EXPECT_LT(red(25, 160), 100) << "and left where it started";

    Result missing = runProgram("--data-dir " + folder.path() + " --view scene/nothere.csb");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find("scene/nothere.csb"), std::string::npos) << missing.output;
}

// Runs the program as a player would (no screenshot), waits until its
// window is up, then asks it to quit the way the desktop does (SDL turns
// SIGTERM into a quit request).
Result runUntilUpThenQuit(const std::string& dataDir, const std::string& arguments = "") {
    std::string log = dataDir + "/sugarloom.log";
    // The last run's log must not pass for this one's.
    return runShell("rm -f '" + log + "'; " + kHeadless + "'" + SUGARLOOM_PROGRAM +
                    "' --data-dir '" + dataDir + "' " + arguments +
                    " & pid=$!; for i in $(seq 1 600); do grep -q OpenGL '" + log +
                    "' 2>/dev/null && break; sleep 0.1; done; kill -TERM $pid; wait $pid");
}

TEST(Program, WindowSizeIsRememberedBetweenRuns) {
    platformtest::TempFolder folder;
    std::string data = folder.file("data");
    Result first = runUntilUpThenQuit(data);
    ASSERT_EQ(first.code, 0) << first.output;
    std::ifstream saved(data + "/window.txt");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "387 774 0\n") << "the first run's window";

    // A size the player left last time comes back.
    std::ofstream(data + "/window.txt") << "400 700 0\n";
    Result second = runUntilUpThenQuit(data);
    ASSERT_EQ(second.code, 0) << second.output;
    std::ifstream again(data + "/window.txt");
    std::string back((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, "400 700 0\n");
}

#endif

TEST(AssetsFolder, GivenThenEnvironmentThenInstalledThenSource) {
    platformtest::TempFolder folder;
    for (const char* sub : {"given", "env", "bin", "share/sugarloom/assets", "source"})
        std::filesystem::create_directories(folder.file(sub));
    std::string f = folder.path();
    struct Case {
        const char* what;
        std::string given;
        std::string env;
        std::string programDir;
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"given", f + "given", f + "env", f + "bin", f + "source", f + "given/"},
        {"environment", "", f + "env", f + "bin", f + "source", f + "env/"},
        {"installed beside the program", "", f + "nope", f + "bin", f + "source",
         f + "bin/../share/sugarloom/assets/"},
        {"source tree", "", "", f + "nothing", f + "source", f + "source/"},
        {"given but missing is not replaced", f + "nope", f + "env", f + "bin", f + "source", ""},
        {"none", "", "", "", f + "nope", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::string found = platform::findAssetsFolder(
            c.given, c.env.empty() ? nullptr : c.env.c_str(), c.programDir, c.source, error);
        EXPECT_EQ(found, c.expected) << c.what;
        if (c.expected.empty()) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

}  // namespace
