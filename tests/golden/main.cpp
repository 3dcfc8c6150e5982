// sugarloom-golden: checks golden replays, or rewrites their golden files.
//
//   sugarloom-golden --root DIR [--update] REPLAY...
//
// For each replay it prints one line: "ok", "new" or "changed" (with where the
// output parts from the golden file), or "failed" (a claim that does not hold,
// a replay or level that cannot be played). Without --update a changed or
// missing golden file fails; with it the file is rewritten, unless the replay
// failed. Exit status: 0 all ok (or updated), 1 a replay differs or failed,
// 2 a bad command line.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenReplay.h"

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string goldenPathOf(const std::string& replayPath) {
    const std::string ext = ".replay";
    if (replayPath.size() > ext.size() &&
        replayPath.compare(replayPath.size() - ext.size(), ext.size(), ext) == 0)
        return replayPath.substr(0, replayPath.size() - ext.size()) + ".golden";
    return replayPath + ".golden";
}

std::string nameOf(const std::string& replayPath) {
    const size_t slash = replayPath.find_last_of('/');
    std::string name = slash == std::string::npos ? replayPath : replayPath.substr(slash + 1);
    const size_t dot = name.rfind(".replay");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// One replay: false when it differs or failed.
bool checkOne(const std::string& path, const std::string& root, bool update) {
    std::ifstream in(path);
    if (!in) {
        std::cout << path << ": failed: cannot be read\n";
        return false;
    }
    golden::Replay replay;
    std::string why;
    if (!golden::parseReplay(in, replay, why)) {
        std::cout << path << ": failed: " << why << "\n";
        return false;
    }
    const golden::Played played = golden::play(replay, root);
    if (played.code != 0) {
        std::cout << path << ": failed: the player stopped with status " << played.code << "\n"
                  << played.errors;
        return false;
    }
    if (const std::string bad = golden::checkClaims(replay, golden::splitLines(played.output));
        !bad.empty()) {
        std::cout << path << ": failed: a claim does not hold\n" << bad;
        return false;
    }
    const std::string goldenPath = goldenPathOf(path);
    std::string expected;
    const bool exists = readFile(goldenPath, expected);
    if (exists && expected == played.output) {
        std::cout << path << ": ok\n";
        return true;
    }
    if (!exists)
        std::cout << path << ": new (" << golden::splitLines(played.output).size() << " lines)\n";
    else
        std::cout << path << ": changed\n"
                  << golden::describeChange(replay, expected, played.output, update ? 3 : 5);
    if (!update) {
        std::cout << "  if this is meant: bash scripts/golden.sh update " << nameOf(path) << "\n";
        return false;
    }
    std::ofstream out(goldenPath, std::ios::binary | std::ios::trunc);
    out << played.output;
    if (!out) {
        std::cout << goldenPath << ": failed: cannot be written\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root;
    bool update = false;
    std::vector<std::string> replays;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--update")
            update = true;
        else if (arg == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (arg.rfind("--", 0) == 0) {
            std::cerr << "sugarloom-golden: unknown option " << arg << "\n";
            return 2;
        } else
            replays.push_back(arg);
    }
    if (root.empty() || replays.empty()) {
        std::cerr << "usage: sugarloom-golden --root DIR [--update] REPLAY...\n";
        return 2;
    }
    bool allGood = true;
    for (const std::string& path : replays)
        allGood = checkOne(path, root, update) && allGood;
    return allGood ? 0 : 1;
}
