// The miniature railway's trains of the departure board's tests, for the board as trains
// leave and turn round and for start-up's first board.
#pragma once

#include <string>
#include <vector>

#include "tests/traffic/traffic_fixture.h"

// Trains for the board tests: 8101 LH 05:10 -> NJ 05:15 (ends, continues as 8103);
// 8103 NJ 06:00 -> LH; 8110 ends at the depot.
inline std::vector<MiniTrain> boardTrains() {
    return {
        {"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 315}, {310, 1500}, "8103"},
        {"8103", 'L', 2, 1, 50, 40, {2, 1}, {1500, 400}, {360, 1500}, "8105"},
        {"8110", 'P', 1, 10, 50, 40, {1, 10}, {1500, 320}, {310, 1500}, "1001"},
        {"8120", 'P', 1, 2, 50, 40, {1, 2}, {1500, 315}, {1320, 1500}, "8103"},
    };
}

inline std::string slot(World& w, int i) { return w.tt.departureBoard[i].text.str(); }
