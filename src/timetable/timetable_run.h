// What of a run the timetable's board, information windows, closures and trainset plan use:
// the timetable's own state and what lies below it (the PC, the layout's tables, the message
// bar at the run's time). The run converts to it, so a caller above passes its own run.
#pragma once

#include <optional>
#include <string_view>

#include "layout/diagram.h"
#include "layout/layout.h"
#include "messages/message_bar.h"
#include "platform/platform.h"
#include "timetable/timetable.h"

// A question the timetable asks of a subsystem above it: a plain function and the state it
// reads, not a std::function, because a view is made afresh on nearly every call of a pass.
struct RouteQuestion {
    const void* state = nullptr;
    bool (*ask)(const void* state, std::string_view trainNumber) = nullptr;
    bool operator()(std::string_view trainNumber) const { return ask(state, trainNumber); }
};

struct TimetableRun {
    Platform* pc;
    LayoutTables& layout;
    TimetableState& tt;
    MessageState& messages;
    const SimTime& now;
    // Whether a route is set for the train of that number. The set routes belong to the
    // interlocking above the timetable, so the run that holds them answers.
    RouteQuestion routeIsSetFor;

    Graphics& gfx() const { return pc->gfx(); }
    Files& files() const { return pc->files(); }
    MessageBar messageBar() const { return MessageBar(*pc, messages, now); }
    operator DiagramView() const { return {pc, layout}; }
};

// The timetable lookup on the run's own timetable, as the subsystems above the timetable ask it.
inline std::optional<TimetableRecord> findTimetable(TimetableRun w, std::string_view trainNumber) {
    return findTimetable(w.tt, w.files(), trainNumber);
}
