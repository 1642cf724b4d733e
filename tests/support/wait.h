#pragma once
// The one way tests wait: the event loop keeps running (queued calls,
// sockets, timers) until a condition holds or the time is up.
#include <functional>

namespace tolvane::test {

// A bound against hanging, for waits that end long before it unless
// something is broken (never a speed check).
inline constexpr int kHangGuardMs = 10000;

// True as soon as `condition` holds; false when `ms` passed without it.
bool WaitUntil(const std::function<bool()>& condition, int ms = 5000);

// Runs the event loop for `ms`, for checks that something does not happen.
void RunEventsFor(int ms);

// Like WaitUntil, but processes no event: for checks that another thread
// gets on while this one handles nothing (a hand-over to it stays unrun).
bool WaitWithoutEvents(const std::function<bool()>& condition, int ms = kHangGuardMs);

}  // namespace tolvane::test
