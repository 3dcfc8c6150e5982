#include "platform/web/WebLifecycle.h"

namespace platform::web {

WebLifecycle::WebLifecycle(Host host) : _host(std::move(host)) {}

void WebLifecycle::start() {
    if (_started) return;
    _started = true;
    if (_host.pushHistory) _host.pushHistory();
}

void WebLifecycle::setHidden(bool hidden) {
    if (hidden == _hidden) return;
    _hidden = hidden;
    // The next frame starts the clock again from itself.
    _clockRunning = false;
    if (hidden) {
        if (_host.background) _host.background();
    } else {
        if (_host.foreground) _host.foreground();
    }
}

void WebLifecycle::historyBack() {
    if (!_started) return;
    ++_backs;
    // The entry first: a back that the game answers by leaving must not
    // find the page without one.
    if (_host.pushHistory) _host.pushHistory();
    // A hidden page has no player pressing back.
    if (!_hidden && _host.back) _host.back();
}

double WebLifecycle::frameSeconds(double nowMs) {
    if (_hidden) return 0.0;
    double seconds = _clockRunning ? (nowMs - _lastFrameMs) / 1000.0 : 0.0;
    _lastFrameMs = nowMs;
    _clockRunning = true;
    // A clock that went backwards is no time at all.
    return seconds > 0.0 ? seconds : 0.0;
}

}  // namespace platform::web
