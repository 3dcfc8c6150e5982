#pragma once
// The headless player run as a program inside the test: its arguments, a
// script on its standard input, and everything it printed, whole and line
// by line. parse reads one printed JSON line, flagging a line that is not
// JSON with the line itself.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimTool.h"
#include "rapidjson/document.h"

namespace simtest {

struct SimOutput {
    int code = 0;
    std::string out;
    std::string err;
    std::vector<std::string> lines;  // out, split at the line ends
};

// The program's run over `args`, reading `script` as its standard input.
inline SimOutput sim(const std::vector<std::string>& args, const std::string& script = "") {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    SimOutput r;
    r.code = simtool::run(args, out, err, in);
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        r.lines.push_back(line);
    return r;
}

inline rapidjson::Document parse(const std::string& line) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    EXPECT_FALSE(d.HasParseError()) << line;
    return d;
}

}  // namespace simtest
