// Input for the headless PC that waits for the simulation or acts in the middle of a run.
#pragma once

#include <functional>
#include <utility>

#include "console/world.h"
#include "platform/headless.h"

// Holds the rest of the input back until `ready` says so.
inline void pushWaitUntil(HeadlessPlatform& pc, std::function<bool()> ready) {
    InputEvent e;
    e.kind = InputEvent::WaitUntil;
    e.ready = std::move(ready);
    pc.push(e);
}

// Holds the rest of the input back until simulated time reaches t.
inline void pushUntil(HeadlessPlatform& pc, const World& w, SimTime t) {
    pushWaitUntil(pc, [&w, t] { return w.console.simTime >= t; });
}

// Runs `action` when the input reaches it.
inline void pushCall(HeadlessPlatform& pc, std::function<void()> action) {
    InputEvent e;
    e.kind = InputEvent::Call;
    e.action = std::move(action);
    pc.push(e);
}
