/*
 * Runs argument lists through parseOptions and checks the filled Options or the refusal. Accepted
 * rows are compared field by field, while refused rows look only for a fragment of the message, so
 * its wording can change around that fragment. The usage text is searched for the option names.
 */
#include "platform/desktop/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using platform::Options;

TEST(CommandLine, AcceptedOptions) {
    struct Case {
        std::vector<std::string> args;
        Options expected;
    };
    // Builds the expected result from a default Options, so a row names only what its arguments
    // change and the other compared fields must keep their defaults.
    auto with = [](auto change) {
        Options o;
        change(o);
        return o;
    };
    const Case cases[] = {
        {{}, Options{}},
        {{"--help"}, with([](Options& o) { o.help = true; })},
        {{"-h"}, with([](Options& o) { o.help = true; })},
        {{"--assets", "/a", "--data-dir", "/d"}, with([](Options& o) {
             o.assetsDir = "/a";
             o.dataDir = "/d";
         })},
        // A screenshot alone runs one frame, always at the fixed step.
        {{"--screenshot", "out.png"}, with([](Options& o) {
             o.screenshot = "out.png";
             o.frames = 1;
             o.fixedDt = true;
         })},
        {{"--frames", "30", "--screenshot", "s.png"}, with([](Options& o) {
             o.screenshot = "s.png";
             // The count stands before --screenshot in this row, so the one frame that a
             // screenshot implies must not overwrite the 30.
             o.frames = 30;
             o.fixedDt = true;
         })},
        {{"--fixed-dt"}, with([](Options& o) { o.fixedDt = true; })},
        {{"--size", "640x480"}, with([](Options& o) {
             o.width = 640;
             o.height = 480;
         })},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(platform::parseOptions(c.args, o, error)) << error;
        EXPECT_EQ(o.assetsDir, c.expected.assetsDir);
        EXPECT_EQ(o.dataDir, c.expected.dataDir);
        EXPECT_EQ(o.screenshot, c.expected.screenshot);
        EXPECT_EQ(o.frames, c.expected.frames);
        EXPECT_EQ(o.fixedDt, c.expected.fixedDt);
        EXPECT_EQ(o.width, c.expected.width);
        EXPECT_EQ(o.height, c.expected.height);
        EXPECT_EQ(o.help, c.expected.help);
    }
}

TEST(CommandLine, RefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* errorMentions;
    };
    // The rows with a quoted value require the message to repeat the bad input. 12x shows that
    // trailing text is not ignored, and the twenty-digit count is too large for a 64-bit integer.
    // 10x480 is well formed, so it is refused for its value, with the same hint as a malformed
    // size.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--assets"}, "--assets needs a value"},
        {{"--assets", ""}, "--assets needs a value"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames"},
        {{"--screenshot", "a.png", "--frames", "-3"}, "\"-3\""},
        {{"--screenshot", "a.png", "--frames", "12x"}, "\"12x\""},
        {{"--screenshot", "a.png", "--frames", "99999999999999999999"}, "--frames"},
        {{"--frames", "5"}, "--frames goes with --screenshot"},
        {{"--size", "640"}, "WIDTHxHEIGHT"},
        {{"--size", "10x480"}, "WIDTHxHEIGHT"},
        {{"--size", "640x480x2"}, "WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        // Printing the first argument needs a non-empty list, which the rows above all have.
        EXPECT_FALSE(platform::parseOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    std::string usage = platform::usageText();
    // The key help is a text of its own, apart from the usage.
    EXPECT_NE(platform::keysText().find("F11"), std::string::npos);
    for (const char* option :
         {"--assets", "--data-dir", "--screenshot", "--frames", "--fixed-dt", "--size", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
