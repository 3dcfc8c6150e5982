// --jobs: the bot's games in worker processes print exactly what one process
// prints, and a worker that dies is reported, never waited for.
#include "SimJobs.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "SimOutput.h"
#include "SimTool.h"

namespace {

// The fixture file adds levels that are won or lost at once to the real ones of the shipped file,
// so the comparison also covers games with no moves.
const std::string kShipped = std::string(SUGARLOOM_ASSETS_DIR) + "/levels.txt";
const std::string kFixtures = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/levels.txt";

using Result = simtest::SimOutput;
using simtest::sim;

// Both runs of a case get the same arguments apart from the job count, so a difference in either
// stream can only come from how the games are shared out. The first run is the reference, which is
// why its exit status is asserted before anything is compared with it.
TEST(SimJobs, WorkersPrintWhatOneProcessPrints) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    // The fixture file holds eight levels, so two runs of each make 16 games for four workers; the
    // last case has two games for the same four.
    const Case cases[] = {
        {"a shipped level", {"--levels", kShipped, "--level", "3", "--runs", "3"}},
        {"every fixture level", {"--levels", kFixtures, "--level", "all", "--runs", "2"}},
        {"fewer games than workers", {"--levels", kShipped, "--level", "5", "--runs", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--bot", "greedy", "--record"});
        std::vector<std::string> one = args;
        one.insert(one.end(), {"--jobs", "1"});
        std::vector<std::string> four = args;
        four.insert(four.end(), {"--jobs", "4"});
        const Result a = sim(one);
        const Result b = sim(four);
        ASSERT_EQ(a.code, 0) << a.err;
        EXPECT_EQ(b.code, 0) << b.err;
        // Two empty outputs would also be equal, so this makes sure the bot really reported.
        EXPECT_NE(a.out.find("\"bot\":\"greedy\""), std::string::npos) << a.out;
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(a.err, b.err);
    }
}

// A level that cannot be played stops the run where one process stops,
// with the same lines before it and the same exit status.
TEST(SimJobs, AnUnplayableLevelStopsTheWorkersWhereOneProcessStops) {
    const std::string broken = std::string(SUGARLOOM_TEST_DATA_DIR) + "/levels/broken.txt";
    // No --jobs here: the run without the option is the reference for the one with four workers.
    const std::vector<std::string> args = {"--levels", broken,   "--level", "all",
                                           "--bot",    "greedy", "--runs",  "3"};
    std::vector<std::string> four = args;
    four.insert(four.end(), {"--jobs", "4"});
    const Result a = sim(args);
    const Result b = sim(four);
    EXPECT_EQ(a.code, 1) << a.err;
    EXPECT_EQ(b.code, a.code);
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, a.err);
}

TEST(SimJobs, BadJobCountsAreRefused) {
    // Zero lies just under the range and 257 just over it; the other two are a negative number and
    // a word.
    for (const char* n : {"0", "-2", "257", "many"}) {
        const Result r =
            sim({"--levels", kShipped, "--level", "1", "--bot", "greedy", "--jobs", n});
        EXPECT_EQ(r.code, 2) << n;
        EXPECT_NE(r.err.find("--jobs needs a whole number from 1 to 256"), std::string::npos)
            << r.err;
    }
    // A count of 2 is within the range, so this refusal comes only from the missing --bot.
    const Result script = sim({"--levels", kShipped, "--level", "1", "--jobs", "2"});
    EXPECT_EQ(script.code, 2);
    EXPECT_NE(script.err.find("--jobs goes with --bot"), std::string::npos) << script.err;
}

// ---------------------------------------------------------------------------
// The worker pool

TEST(SimJobs, ResultsComeInTaskOrderWhateverTheWorkersTake) {
    // One worker takes all 12 tasks, 7 do not divide them evenly, and 20 are more than there are
    // tasks.
    for (int workers : {1, 2, 3, 7, 20}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        std::vector<int> order;
        std::string failure;
        // Starts at 0 so that the -1 expected below, meaning that no task failed, must have been
        // written by the call.
        int failed = 0;
        const bool ok = simtool::runInWorkers(
            12, workers,
            [](int i) {
                // Early tasks take longest, so later ones are ready first.
                ::usleep(static_cast<useconds_t>((12 - i) * 1000));
                // The length tells results apart as well as the letter: task 0 returns an empty
                // string, which must still be delivered, and task 11 returns 11000 times 'l',
                // which must arrive whole.
                return std::string(static_cast<size_t>(i) * 1000, static_cast<char>('a' + i));
            },
            [&](int i, const std::string& result) {
                // This callback runs in the test's own process, so what it appends is still there
                // after the call; the task before it runs in a worker and could not pass anything
                // back this way.
                order.push_back(i);
                EXPECT_EQ(result,
                          std::string(static_cast<size_t>(i) * 1000, static_cast<char>('a' + i)));
                return true;
            },
            failure, failed);
        EXPECT_TRUE(ok) << failure;
        EXPECT_EQ(failed, -1);
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
}

TEST(SimJobs, AWorkerThatDiesIsReportedWithTheTaskItOwed) {
    struct Case {
        const char* name;
        void (*die)();
        const char* says;
    };
    // SIGKILL cannot be caught, so that worker has no chance to say anything before it ends. _exit
    // leaves without running the exit handlers the worker shares with the test program.
    const Case cases[] = {
        {"crash", [] { ::raise(SIGSEGV); }, "was killed by signal 11"},
        {"kill", [] { ::raise(SIGKILL); }, "was killed by signal 9"},
        {"exit", [] { ::_exit(7); }, "exited with status 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> order;
        std::string failure;
        int failed = -1;
        const auto die = c.die;
        const bool ok = simtool::runInWorkers(
            10, 3,
            [die](int i) {
                if (i == 4) {
                    // A sanitizer's handler would turn the crash into an exit.
                    ::signal(SIGSEGV, SIG_DFL);
                    die();
                }
                return std::to_string(i);
            },
            [&](int i, const std::string&) {
                order.push_back(i);
                return true;
            },
            failure, failed);
        EXPECT_FALSE(ok);
        EXPECT_EQ(failed, 4);
        // Results ahead of the lost one are still handed over, and none after it, even if another
        // worker had finished task 5 by then.
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
        // Workers are counted from 1 in the message. Task 4 belonging to the second of three fits
        // tasks dealt out in turn: 4 % 3 = 1, the second place.
        EXPECT_NE(failure.find("worker 2 of 3"), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
    }
}

TEST(SimJobs, StoppingEarlyKillsWorkersStillPlaying) {
    std::vector<int> order;
    std::string failure;
    int failed = 0;
    const bool ok = simtool::runInWorkers(
        6, 3,
        [](int i) {
            // Would keep the run waiting for an hour if the pool waited.
            if (i >= 2) ::sleep(3600);
            return std::to_string(i);
        },
        [&](int i, const std::string&) {
            order.push_back(i);
            // True for task 0 and false for task 1, which ends the run with tasks 2 to 5
            // undelivered. Result 1 is in the order because it is appended before the refusal.
            return i < 1;
        },
        failure, failed);
    // Stopping at the callback's wish is not a failure, so the call still returns true.
    EXPECT_TRUE(ok) << failure;
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

}  // namespace
