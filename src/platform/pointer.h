// The mouse driver draws its pointer into the screen; drawing under it would leave a hole when
// it moves, so whatever draws hides it first. The driver's show counter makes hides nest: a
// drawing that calls another drawing may hide it again, and the pointer comes back with the
// outermost show.
#pragma once

#include "platform/platform.h"

// The pointer hidden for the lifetime of a drawing.
class PointerHidden {
public:
    explicit PointerHidden(Platform& pc) : pc_(pc) { pc_.hidePointer(); }
    ~PointerHidden() { pc_.showPointer(); }
    PointerHidden(const PointerHidden&) = delete;
    PointerHidden& operator=(const PointerHidden&) = delete;

private:
    Platform& pc_;
};
