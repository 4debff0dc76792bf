// The route table source: data/routes.toml parsed into KVA.ZTB records, and the checks that
// keep a route the interlocking could set but no train could use out of the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "kvac/kvac.h"
#include "kvac/routes.h"
#include "tests/interlocking/ilk_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using ilk::route;

// One station track (101) whose exit signal 1 leads left over a switch (2) to the exit piece
// 104 (3); a siding (4) branches off the switch; section 5 lies elsewhere; line section 1
// runs on from the exit piece past entry signal 201.
LayoutTables tinyLayout() {
    // The gaps between the end points are part of the test. Section 2 starts at x 60 while section
    // 3 ends at 59, and the line begins at 36 while section 3 starts at 40. SoundTableHasNoFaults
    // passes with both, so pieces count as joined a few pixels apart, not just at equal points.
    LayoutTables L;
    auto section = [&](int i, int x1, int y1, int x2, int y2) {
        L.trackSections[i] = TrackSection{TrackSectionState::Free, idleTime, idleTime, 50, int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 0, 0};
    };
    section(1, 92, 100, 140, 100);
    section(2, 60, 100, 92, 100);
    section(3, 40, 100, 59, 100);
    section(4, 70, 112, 92, 100);
    section(5, 300, 300, 320, 300);
    L.lineSections[1].x[0] = 36;
    L.lineSections[1].y[0] = 100;
    L.lineSections[1].x[1] = 10;
    L.lineSections[1].y[1] = 100;
    // The fourth value is the section where a train waits for the signal: track section 1 for exit
    // signal 1, line section 1 for entry signal 201. P leads left and L leads right, so the two
    // signals face opposite ways.
    L.signals[1] = Signal{1, Direction::P, SignalState::Stop, 1, 96, 100};
    L.signals[2] = Signal{201, Direction::L, SignalState::Stop, 1, 38, 100};
    L.stationTracks[1].section = 1;
    L.stationTracks[1].elementId = 101;
    L.stationTracks[2].section = 3;
    L.stationTracks[2].elementId = 104;
    return L;
}

std::vector<RouteDefinition> tinyRoutes() {
    return {route(1, 104, {2, 3}, 201, {4}), route(201, 101, {3, 2, 1}, 1)};
}

// The messages about this table's own routes; the table is far from the whole railway, so
// the messages about routes it lacks are left out.
std::vector<std::string> faults(const std::vector<RouteDefinition>& routes, const LayoutTables& L) {
    // Messages holding ": missing;" are dropped, so a test that goes through here cannot look for
    // one. RoutesTheRulesAndTheTimetableNeedMustExist calls validateRoutes itself for that reason.
    std::vector<std::string> errors, own;
    validateRoutes(routes, &L, errors);
    for (const std::string& e : errors)
        if (e.find(": missing;") == std::string::npos) own.push_back(e);
    return own;
}

// Looks for the text as a part of a message, so a case may quote just the telling words. An empty
// text is found in any message but not in an empty list, which is why cases that expect no error
// test errors.empty() instead.
bool mentions(const std::vector<std::string>& errors, const std::string& text) {
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

TEST(RouteValidator, SoundTableHasNoFaults) {
    const std::vector<std::string> errors = faults(tinyRoutes(), tinyLayout());
    EXPECT_TRUE(errors.empty()) << errors[0];
}

struct FaultCase {
    const char* what;
    std::function<void(std::vector<RouteDefinition>&, LayoutTables&)> spoil;
    const char* message;
};

TEST(RouteValidator, EachFaultIsNamed) {
    // Each row spoils tables that SoundTableHasNoFaults has shown to pass, so the fault found
    // comes from the row's own change. Other faults may come with it: the named one has to be
    // among them.
    const FaultCase cases[] = {
        {"path stops short of the end element", [](auto& r, auto&) { r[0] = route(1, 104, {2}, 201); },
         "route 1 -> 104: path: must end on section 3 of the end element"},
        {"path includes the track the train stands on", [](auto& r, auto&) { r[0] = route(1, 104, {1, 2, 3}, 201); },
         "section 1 in front of the start signal is where the train stands"},
        {"path does not begin at the signal", [](auto& r, auto&) { r[0] = route(1, 104, {5, 3}, 201); },
         "first section 5 does not adjoin section 1"},
        {"consecutive sections apart", [](auto&, auto& L) { L.trackSections[3].x2 = 50; },
         "sections 2 and 3 do not touch"},
        {"a section twice", [](auto& r, auto&) { r[0] = route(1, 104, {2, 2, 3}, 201); }, "path: section 2 twice"},
        {"a section after an empty entry",
         [](auto& r, auto&) {
             // Turns the path 2, 3 into 2, 0, 3. Zero marks an unused entry of the fixed list, so
             // section 3 now stands behind what reads as the end of the path.
             r[0].pathSections[1] = 0;
             r[0].pathSections[2] = 3;
         },
         "no section may follow an empty entry"},
        {"check section away from the route", [](auto& r, auto&) { r[0] = route(1, 104, {2, 3}, 201, {5}); },
         "check: section 5 adjoins no section of the route"},
        {"check section on the path", [](auto& r, auto&) { r[0] = route(1, 104, {2, 3}, 201, {2}); },
         "check: section 2 is on the path"},
        {"check section where the train stands", [](auto& r, auto&) { r[0] = route(1, 104, {2, 3}, 201, {1}); },
         "would refuse the route whenever a train waits for it"},
        {"exit target not its line section", [](auto& r, auto&) { r[0].routeTarget = 202; },
         "route 1 -> 104: target: must be 201"},
        {"exit leading onto no line", [](auto& r, auto&) { r[0].endId = 106; }, "no line-direction rule covers this exit"},
        {"line section not where the exit ends", [](auto&, auto& L) { L.lineSections[1].x[0] = L.lineSections[1].x[1] = 300; },
         "target: line section 1 does not begin at the route's end"},
        {"entry target not the end track", [](auto& r, auto&) { r[1].routeTarget = 2; },
         "route 201 -> 101: target: must be 1, the end track's section"},
        {"start no signal of the layout", [](auto& r, auto&) { r[0].startId = 2; }, "start: no signal in the layout has id 2"},
        {"start no route-start id", [](auto& r, auto&) { r[0].startId = 60; }, "60 is no route-start signal id"},
        {"end no station-track id", [](auto& r, auto&) { r[1].endId = 99; }, "99 is no station-track id"},
        {"end no station track of the layout", [](auto& r, auto&) { r[1].endId = 102; },
         "end: no station track in the layout has id 102"},
        {"section not in the layout", [](auto& r, auto&) { r[1] = route(201, 101, {3, 7, 1}, 1); },
         "path: track section 7 is not in the layout"},
        {"the same route twice", [](auto& r, auto&) { r.push_back(r[0]); }, "route 1 -> 104: listed twice"},
        {"a train number on an exit route", [](auto& r, auto&) { r[0].trainNumber = "8102"; },
         "train: a route from this signal takes the train waiting at it"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for each row, or the change made by one row would still be in the tables of
        // the next.
        std::vector<RouteDefinition> routes = tinyRoutes();
        LayoutTables L = tinyLayout();
        c.spoil(routes, L);
        const std::vector<std::string> errors = faults(routes, L);
        EXPECT_TRUE(mentions(errors, c.message)) << (errors.empty() ? "no fault reported" : errors[0]);
    }
}

// A junction in the manner of BJ's ZH end: station tracks 126 (section 1) and 124 (section 2),
// exit signals 13 and 15 beyond them, and a scissors crossover whose diagonals 3 and 4 cross at
// (86,106) without sharing an end point. From track 4 the diagonal 3 leads down to the exit
// piece 119 (5); from track 1 the diagonal 4 leads up to the exit piece 120 (6) and the
// straight 8 on to 119. Entry signal 209 brings trains from the left over the exit piece 9
// onto track 1. The table keeps every pair of routes over sections that meet or cross apart:
// each route locks or checks a section of the other's path.
LayoutTables crossoverLayout() {
    LayoutTables L;
    auto section = [&](int i, int x1, int y1, int x2, int y2) {
        L.trackSections[i] = TrackSection{TrackSectionState::Free, idleTime, idleTime, 30, int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 0, 0};
    };
    // Sections 3 and 4 are the diagonals of one square, x 80 to 92 and y 100 to 112, so they cross
    // in its middle at (86,106) though their four ends differ. Comparing end points would miss
    // this pair. Sections 4 and 8 do share an end, (80,112), where section 2 ends too.
    section(1, 40, 100, 80, 100);
    section(2, 40, 112, 80, 112);
    section(3, 80, 100, 92, 112);
    section(4, 80, 112, 92, 100);
    section(5, 92, 112, 104, 112);
    section(6, 92, 100, 104, 100);
    section(8, 80, 112, 92, 112);
    section(9, 28, 112, 40, 112);
    auto line = [&](int k, int x1, int y, int x2) {
        L.lineSections[k].x[0] = int16_t(x1);
        L.lineSections[k].y[0] = int16_t(y);
        L.lineSections[k].x[1] = int16_t(x2);
        L.lineSections[k].y[1] = int16_t(y);
    };
    line(6, 108, 112, 140);
    line(9, 108, 100, 140);
    line(10, 20, 112, 2);
    L.signals[1] = Signal{13, Direction::L, SignalState::Stop, 1, 84, 100};
    L.signals[2] = Signal{15, Direction::L, SignalState::Stop, 2, 84, 112};
    L.signals[3] = Signal{207, Direction::P, SignalState::Stop, 9, 106, 100};
    L.signals[4] = Signal{208, Direction::P, SignalState::Stop, 6, 106, 112};
    L.signals[5] = Signal{209, Direction::L, SignalState::Stop, 10, 24, 112};
    // Element id and track section of each station track, stored from index 1 because the tables
    // here leave index 0 unused.
    const int tracks[][2] = {{126, 1}, {124, 2}, {119, 5}, {120, 6}};
    for (int i = 0; i < 4; ++i) {
        L.stationTracks[i + 1].elementId = uint8_t(tracks[i][0]);
        L.stationTracks[i + 1].section = uint8_t(tracks[i][1]);
    }
    return L;
}

std::vector<RouteDefinition> crossoverRoutes() {
    // The number 209 has two meanings in this list. As the target of 15 -> 120 it is 200 plus line
    // section 9; as the start of the last route it is the id of the entry signal on line section
    // 10.
    return {
        route(13, 119, {3, 5}, 206, {4}),     // checks the diagonal that crosses its own
        route(15, 120, {4, 6}, 209, {3, 8}),  // the crossing diagonal; the straight leg of its switch
        route(15, 119, {8, 5}, 206, {4}),     // the diagonal leg of its switch
        // Its overlap 8 lies in 15 -> 119, the route onward from track 1 in the same direction.
        route(209, 124, {9, 2}, 2, {4, 8}),
    };
}

TEST(RouteValidator, RoutesOverSectionsThatMeetOrCrossMustExcludeEachOther) {
    const struct {
        const char* what;
        std::function<void(std::vector<RouteDefinition>&, LayoutTables&)> spoil;
        const char* message;  // empty: the table passes
    } cases[] = {
        {"every pair kept apart", [](auto&, auto&) {}, ""},
        {"neither crossing route checks the other's diagonal",
         [](auto& r, auto&) {
             // Now 13 -> 119 locks 3 and 5, while 15 -> 120 locks 4 and 6 and checks 8, so neither
             // names a section of the other's path. The 8 moves to the front because clearing the
             // 3 alone would leave an empty entry before it.
             r[0].checkSections[0] = 0;
             r[1].checkSections[0] = 8, r[1].checkSections[1] = 0;
         },
         "route 13 -> 119 and route 15 -> 120: sections 3 and 4 cross at (86,106), yet route 15 -> 120 can be set "
         "while route 13 -> 119 is; each must lock or check a section of the other's path"},
        // 13 -> 119 is refused after 15 -> 120, but not the other way round.
        {"only one crossing route checks the other's diagonal",
         [](auto& r, auto&) { r[1].checkSections[0] = 8, r[1].checkSections[1] = 0; },
         "route 13 -> 119 and route 15 -> 120: sections 3 and 4 cross at (86,106), yet route 15 -> 120 can be set "
         "while route 13 -> 119 is"},
        {"the legs of one switch unguarded",
         [](auto& r, auto&) {
             // Now 15 -> 120 has path 4, 6 with check 3, and 15 -> 119 has path 8, 5 with no
             // check. They have no section in common, yet both start from the switch end at
             // (80,112).
             r[1].checkSections[1] = 0;
             r[2].checkSections[0] = 0;
         },
         "route 15 -> 120 and route 15 -> 119: sections 4 and 8 meet at (80,112)"},
        // Only a train running on the same way may find its overlap in the route onward.
        {"the overlap locked by a route the other way", [](auto&, auto& L) { L.signals[2].direction = Direction::P; },
         "route 15 -> 119 and route 209 -> 124: sections 8 and 2 meet at (80,112), yet route 15 -> 119 can be set "
         "while route 209 -> 124 is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RouteDefinition> routes = crossoverRoutes();
        LayoutTables L = crossoverLayout();
        c.spoil(routes, L);
        const std::vector<std::string> errors = faults(routes, L);
        if (*c.message == 0)
            EXPECT_TRUE(errors.empty()) << errors[0];
        else
            EXPECT_TRUE(mentions(errors, c.message)) << (errors.empty() ? "no fault reported" : errors[0]);
    }
}

TEST(RouteValidator, RoutesTheRulesAndTheTimetableNeedMustExist) {
    std::vector<std::string> errors;
    // Needed routes are looked for even when no layout is given. Of the routes asked about here,
    // the table has 1 -> 104 and 201 -> 101, so these two must not be reported.
    validateRoutes(tinyRoutes(), nullptr, errors);
    EXPECT_FALSE(mentions(errors, "route 1 -> 104: missing"));
    EXPECT_TRUE(mentions(errors, "route 2 -> 104: missing; the line-direction rules send trains this way"));
    EXPECT_TRUE(mentions(errors, "route 13 -> 120: missing"));
    EXPECT_TRUE(mentions(errors, "route 41 -> 151: missing"));
    EXPECT_TRUE(mentions(errors, "route 3 -> line 1: missing"));
    EXPECT_TRUE(mentions(errors, "route 3 -> 104 or 106: missing; only such a route releases line 1"));
    EXPECT_TRUE(mentions(errors, "route 217 -> 102: missing; trains of the timetable arrive this way"));
    EXPECT_FALSE(mentions(errors, "route 201 -> 101: missing"));
}

TEST(RouteSource, ParsesRoutesInFileOrder) {
    std::vector<std::string> errors;
    const auto routes = parseRoutes(R"(
[[route]]
start = 1
end = 104
path = [2, 3]
check = [4]
target = 201

[[route]]
start = 45
end = 130
path = [7]
target = 0
train = "N8102"
)", "routes.toml", errors);
    EXPECT_TRUE(errors.empty()) << errors[0];
    // Stops the test on a wrong count, since the lines below index both routes.
    ASSERT_EQ(routes.size(), 2u);
    Bytes b;
    encodeRoute(routes[0], b);
    // The record has 25 bytes: start 1 and end 104, seven zero bytes for this route without a
    // train, the path 2, 3 filled up with zeros to seven entries, then check section 4 with its
    // zeros, and the target 201 last.
    EXPECT_EQ(b, (Bytes{1, 104, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 201}));
    EXPECT_EQ(routes[1].trainNumber, "N8102");
    EXPECT_EQ(routes[1].checkSections[0], 0);
}

TEST(RouteSource, MalformedEntriesAreNamed) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[[route]]\nstart = 1\nend = 104\ntarget = 201\n", "routes.toml: route 1 (1 -> 104): path: missing"},
        {"[[route]]\nstart = 1\nend = 104\npath = [2, 149]\ntarget = 201\n", "path: entry 2 must be a track section index 1..148"},
        {"[[route]]\nstart = 1\nend = 104\npath = [1, 2, 3, 4, 5, 6, 7, 8]\ntarget = 201\n", "path: at most 7 sections"},
        {"[[route]]\nstart = 1\nend = 104\npath = [2]\ncheck = 4\ntarget = 201\n", "check: must be a list"},
        {"[[route]]\nstart = 300\nend = 104\npath = [2]\ntarget = 201\n", "start: must be a whole number 1..255"},
        {"[[route]]\nstart = 1\nend = 104\npath = [2]\ntarget = 201\nlenght = 3\n", "unknown field 'lenght'"},
        {"[[route]]\nstart = 45\nend = 104\npath = [2]\ntarget = 0\ntrain = \"N81020\"\n", ""},
        {"[[route]]\nstart = 45\nend = 104\npath = [2]\ntarget = 0\ntrain = \"N810200\"\n", "train: must be a train number of up to 6"},
        {"[[routes]]\nstart = 1\n", "unknown table or key 'routes'"},
        {"[[route]]\nstart = 1\nend = = 104\n", "routes.toml: line 3:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        parseRoutes(c.text, "routes.toml", errors);
        if (*c.message == 0)
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_TRUE(mentions(errors, c.message)) << (errors.empty() ? "no error" : errors[0]);
    }
}

TEST(RouteSource, FaultyTableWritesNoFile) {
    const std::filesystem::path dir = scratchDir("routes-source");
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before compileRoutes opens it. Both entries of the path 2, 2 are in range and parse
    // well; it is the route checks that find the repeat.
    std::ofstream(dir / "routes.toml") << "[[route]]\nstart = 1\nend = 104\npath = [2, 2]\ntarget = 201\n";
    CompileContext ctx;
    // Source and output share the scratch directory, so a KVA.ZTB already lying there would fail
    // the last expectation.
    ctx.dataDir = ctx.outDir = dir.string();
    compileRoutes(ctx);
    EXPECT_TRUE(mentions(ctx.errors, "route 1 -> 104: path: section 2 twice"));
    EXPECT_FALSE(std::filesystem::exists(dir / "KVA.ZTB"));
}

}  // namespace
