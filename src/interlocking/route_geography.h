// Where the routes of the table lead: for an exit route, the station at the far end of the
// line it opens and the running direction on that line. Built once from KVA.ZTB and the
// layout's line-section chains; the automatic dispatcher plans with it and the departure
// sequence uses it to tell a train that has no way out of its track.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "interlocking/interlocking.h"

struct StationTrack;
struct TimetableRecord;

struct RouteGeography {
    RouteDefinition def;
    int fromStation = 0;  // station the route starts in (exit) or leads into (entry)
    int toStation = 0;    // exit routes: the station at the far end of the line (10/11 the depots)
    LineDirection direction = LineDirection::None;  // exit routes: the running direction on the line
    int farSignal = 0;    // exit routes: the entry signal the line leads to, 0 for a depot
};

struct RouteAtlas {
    bool built = false;
    std::vector<RouteGeography> routes;
    int entrySignalStation[256] = {};
    // Where in `routes` the routes that start at each element id are, in table order: the
    // dispatcher asks for the routes of one signal many times a look.
    std::vector<uint16_t> from[256];
};

const RouteAtlas& routeAtlas(InterlockingRun w);

// Where the line-section chain from k ends followed one way: an entry signal's id, 0 for the
// open end of a depot line, -1 for a chain that runs in a circle.
int lineChainEnd(InterlockingView w, int k, bool towardsP);

// The station a train standing or arriving at `station` runs to next; 0 when it ends there.
int nextStationAfter(const TimetableRecord& r, int station);

// The exit signals of track t that a train of the direction may leave by, 0 where there is
// none: its direction's, and for the cog trains between OJ and KO also the other one.
std::array<int, 2> leavingSignals(const StationTrack& t, Direction direction, int originStation, int destinationStation);

// The exit route by which the train of record r can leave track t towards `toStation`.
const RouteGeography* exitTowards(InterlockingRun w, const StationTrack& t, const TimetableRecord& r, int toStation);
