// The program's --language option: the choice is stored for every later run.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/KeyValueStore.h"

namespace {

#ifdef SUGARLOOM_PROGRAM

// The code stays -1 unless the shell ended normally, so a pipe that never opened cannot pass for a
// clean exit 0.
struct ProgramRun {
    int code = -1;
    std::string output;
};

// The program headless for two frames, with `environment` before it.
ProgramRun runProgram(const std::string& environment, const std::string& arguments) {
    // The parentheses make one group of settings and program, so the redirection catches
    // everything printed. `arguments` is not quoted here; the shell splits it into words.
    const std::string command =
        "(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 " +
        environment + " '" + SUGARLOOM_PROGRAM + "' " + arguments + ") 2>&1";
    ProgramRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    // Reads to the end before closing, so the program never blocks on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The stored language of a data folder; -1 when none is stored.
int storedLanguage(const std::string& data) {
    // The store is opened and reset within each call, so every check reads from the folder it was
    // given.
    engine::KeyValueStore::open(data + "/sugarloom.db");
    int index = engine::KeyValueStore::getInstance()->getIntegerForKey("cur_lang_index", -1);
    engine::KeyValueStore::resetInstance();
    return index;
}

TEST(ProgramLanguage, TheChoiceIsStoredAndKeptByLaterRunsWhateverTheLocale) {
    platformtest::TempFolder folder;
    const std::string data = folder.file("data");
    const std::string shot = " --screenshot " + folder.file("shot.png") + " --frames 2";

    // Chinese under an English locale: the stored 1 can only come from the option.
    ProgramRun first =
        runProgram("LC_ALL=C LANG=en_US.UTF-8", "--data-dir " + data + " --language zh" + shot);
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_EQ(storedLanguage(data), 1);

    ProgramRun later = runProgram("LC_ALL=C LANG=en_US.UTF-8", "--data-dir " + data + shot);
    ASSERT_EQ(later.code, 0) << later.output;
    EXPECT_EQ(storedLanguage(data), 1) << "kept without the option";

    // The reverse pairing: the index going from 1 to 0 shows that the option replaces a stored
    // choice and beats the Chinese locale.
    ProgramRun back =
        runProgram("LANG=zh_CN.UTF-8", "--data-dir " + data + " --language en" + shot);
    ASSERT_EQ(back.code, 0) << back.output;
    EXPECT_EQ(storedLanguage(data), 0);
}

TEST(ProgramLanguage, AnUnknownLanguageIsRefusedAndNothingIsStored) {
    platformtest::TempFolder folder;
    const std::string data = folder.file("data");
    // An unknown code, an option whose value is missing, and a known code in the wrong case.
    for (const char* option : {"--language fr", "--language", "--language ZH"}) {
        ProgramRun r = runProgram("", "--data-dir " + data + " " + option);
        EXPECT_EQ(r.code, 2) << option << ": " << r.output;
        EXPECT_NE(r.output.find("--language needs en or zh"), std::string::npos)
            << option << ": " << r.output;
    }
    // Checked after all three refusals, which share one folder, so a store made by any of them
    // would show.
    EXPECT_FALSE(std::filesystem::exists(data + "/sugarloom.db")) << "refused before any store";
}

#endif

}  // namespace
