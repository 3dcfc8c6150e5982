#include "platform/web/WebLifecycle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::web::WebLifecycle;

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

// Page events as letters: s start, h hidden, v visible, b history back.
std::string hostCalls(const std::string& events) {
    std::vector<std::string> calls;
    WebLifecycle life({[&] { calls.push_back("background"); },
                       [&] { calls.push_back("foreground"); }, [&] { calls.push_back("back"); },
                       [&] { calls.push_back("push"); }});
    for (char e : events) {
        if (e == 's') life.start();
        if (e == 'h') life.setHidden(true);
        if (e == 'v') life.setHidden(false);
        if (e == 'b') life.historyBack();
    }
    return join(calls);
}

TEST(WebLifecycle, PageEventsReachTheHostOncePerChange) {
    struct Case {
        const char* events;
        const char* calls;
    } cases[] = {
        {"s", "push"},
        {"ss", "push"},
        {"shv", "push background foreground"},
        {"shhvv", "push background foreground"},  // visibilitychange and pagehide both
        {"sv", "push"},                           // shown without being hidden
        {"sbb", "push push back push back"},      // each back is heard, the entry restored
        {"b", ""},                                // no entry of ours yet
        {"shbv", "push background push foreground"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostCalls(c.events), c.calls) << "events: " << c.events;
}

TEST(WebLifecycle, HiddenTimeIsNeverGameTime) {
    WebLifecycle life({});
    struct Frame {
        char event;  // '-' a frame, 'h' hide, 'v' show
        double nowMs;
        double seconds;
    } frames[] = {
        {'-', 1000.0, 0.0},  // the first frame counts nothing
        {'-', 1016.0, 0.016},  {'-', 1048.0, 0.032},
        {'h', 1050.0, 0.0},    {'-', 1066.0, 0.0},   // some browsers still run a frame or two
        {'v', 61066.0, 0.0},   {'-', 61070.0, 0.0},  // a minute later: not a minute of play
        {'-', 61086.0, 0.016}, {'-', 61080.0, 0.0},  // a clock that went back
        {'-', 61096.0, 0.016},
    };
    for (const Frame& f : frames) {
        if (f.event == 'h') life.setHidden(true);
        if (f.event == 'v') life.setHidden(false);
        if (f.event != '-') continue;
        EXPECT_NEAR(life.frameSeconds(f.nowMs), f.seconds, 1e-9) << "frame at " << f.nowMs;
    }
}

}  // namespace
