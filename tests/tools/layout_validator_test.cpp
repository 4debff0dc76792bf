// The layout validator: the railway's own data passes, and each kind of fault in it is found
// and named by its record and field. Every fixture is the real layout with one fault put in,
// so a check that fires on more than its own fault shows up as well.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kvac/layout_source.h"
#include "kvac/validator.h"
#include "tests/support/test_names.h"

namespace {

// Reads and parses the sources once, on the first call, and hands out the same object afterwards.
// It is const because every case starts from it: a fault put in here would reach all tests that
// run later in the process, so validate() works on a copy.
const LayoutSource& railway() {
    static const std::unique_ptr<LayoutSource> src = [] {
        auto s = std::make_unique<LayoutSource>();
        std::vector<std::string> errors;
        // This step only reads and parses; the checks between records are run separately by
        // validateLayout, so a fault can be put in between the two.
        readLayoutSources(STAVADLO_SOURCE_DIR "/data", *s, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return s;
    }();
    return *src;
}

// Turns an element id into a table index, since the two differ: signal ids such as 201 and 216 are
// not positions in the table. Records start at 1, which leaves 0 free to mean that no signal has
// the id. If two signals share an id, the one with the lower index is returned.
int signalIndex(const LayoutSource& s, int id) {
    for (int i = 1; i <= signalCount; ++i)
        if (s.tables.signals[i].elementId == id) return i;
    return 0;
}

// The same search over the station tracks, whose ids are likewise not their positions; again 0
// means not found.
int trackIndex(const LayoutSource& s, int id) {
    for (int i = 1; i <= stationTrackCount; ++i)
        if (s.tables.stationTracks[i].elementId == id) return i;
    return 0;
}

// Runs one case: copy the real layout, let the fault change the copy, then collect what the
// validator says about it. The parser is not involved, so a fault can hold values that a source
// file could not express or that parsing would already refuse. An empty result means that the
// validator accepted the changed layout.
std::vector<std::string> validate(const std::function<void(LayoutSource&)>& fault) {
    auto src = std::make_unique<LayoutSource>(railway());
    fault(*src);
    std::vector<std::string> errors;
    validateLayout(*src, errors);
    return errors;
}

// One message per line, for the output of a failed expectation.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += e + "\n";
    return s;
}

// The baseline for all the fault cases: as the unchanged layout gives no messages, a message in a
// case below must come from the fault put into it.
TEST(LayoutValidator, TheRailwaysDataPasses) {
    std::vector<std::string> errors;
    validateLayout(railway(), errors);
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

// One fault and the message it must cause. The description is both printed on failure and turned
// into the test's name.
struct Case {
    const char* what;
    // Changes the copy it is given in place. If it alters more than one record, the extra changes
    // are there to keep other checks from being the ones that speak.
    std::function<void(LayoutSource&)> fault;
    std::vector<const char*> expected;  // every one must appear in the same message
};

class LayoutFaults : public ::testing::TestWithParam<Case> {};

// Passes when at least one message contains all the expected parts, in whatever order they stand.
// Further messages do not fail the case; they are listed only when no match is found. The parts
// are plain substrings, so a short one such as "section" may match elsewhere in a message, and the
// record's name beside it is what makes the match specific.
TEST_P(LayoutFaults, AreNamedByRecordAndField) {
    const Case& c = GetParam();
    const std::vector<std::string> errors = validate(c.fault);
    bool found = false;
    for (const std::string& e : errors) {
        // Starts afresh for each message, so parts spread over two messages do not add up to a
        // match.
        bool all = true;
        for (const char* part : c.expected) all &= e.find(part) != std::string::npos;
        found |= all;
    }
    EXPECT_TRUE(found) << c.what << "; messages:\n" << joined(errors);
}

// Edits a signal found by its element id. The index is used without a check for 0, so the id must
// exist in the layout at that moment; a case that renames a signal has to use the old id to find
// it.
LayoutSource& sig(LayoutSource& s, int id, const std::function<void(Signal&)>& f) {
    f(s.tables.signals[signalIndex(s, id)]);
    return s;
}

// The station track counterpart of sig, with the same condition on the id.
void track(LayoutSource& s, int id, const std::function<void(StationTrack&)>& f) {
    f(s.tables.stationTracks[trackIndex(s, id)]);
}

// The numbers belong to the real layout, so a change in the data sources can call for new ones
// here. Each fault is the smallest that breaks one rule. Signal 1 stands at x = 561; moved to 556
// it leaves its rectangle, and the message must quote (556,262). Setting nextP of line section 7
// to 9 jumps over 8, so the message lists 7, 9. Giving station track 133 the id 160 leaves no
// record with 133, which is how a missing track is made.
const Case cases[] = {
    {"a signal beside its click rectangle",
     [](LayoutSource& s) { sig(s, 1, [](Signal& g) { g.x = 556; }); },
     {"signals.toml:", "signal 1 (LH exit from track 1)", "x, y", "(556,262) lies outside"}},
    {"a station track reaching out of its rectangle",
     [](LayoutSource& s) { s.tables.trackSections[23].x2 = 521; },
     {"track_sections.toml:", "trackSection 23 (NJ track 1)", "x1..y2", "(520,346), outside the click rectangle of its id 108"}},
    {"a line section off its rectangles",
     [](LayoutSource& s) { s.tables.lineSections[3].y[1] = 342; },
     {"lineSection 3 (line NJ-ZH, NJ end)", "x1..y2", "outside the click rectangle of its id 223"}},
    {"a switch through another element's rectangle",
     [](LayoutSource& s) { s.tables.trackSections[16].y2 = 338; },
     {"trackSection 16 (NJ switch to siding 107)", "x1..y2", "inside the click rectangle", "signal 54"}},
    {"a switch across a mark off the mark's track",
     [](LayoutSource& s) { s.tables.trackSections[9].x2 = 531; },
     {"trackSection 9 (LH switch, leg to the depot line)", "inside the click rectangle 528-534 x 232-244", "signal 52"}},
    {"a section under a station name",
     [](LayoutSource& s) { s.tables.lineSections[24].x[2] = 50; },
     {"lineSection 24 (depot line KO-dKO, depot end)", "points", "the fixed decorations"}},
    {"a section under a train list",
     [](LayoutSource& s) {
         sig(s, 53, [](Signal& g) { g.y = 359; g.x = 580; });
     },
     {"signal 53 (NJ mark at exit piece 106)", "the train list of line 1"}},
    {"a track number that is not the track's",
     [](LayoutSource& s) { track(s, 108, [](StationTrack& t) { t.trackLabel = "3"; }); },
     {"stationTrack 108 (NJ track 1)", "trackLabel", "\"3\" is not what the diagram writes"}},
    {"a labelled section that is no station track's",
     [](LayoutSource& s) {
         // KO track 2 moved to index 139, a switch of KO's throat to the labelled 148.
         std::swap(s.tables.trackSections[139], s.tables.trackSections[148]);
         // The station track and its signal follow the swapped section. Left at 148 they would
         // refer to the switch now stored there, and the label would still have a station track on
         // its section.
         track(s, 153, [](StationTrack& t) { t.section = 139; });
         // An exit signal may not guard a switch, as the case with signal 3 shows, so this one has
         // to move along with the track.
         sig(s, 41, [](Signal& g) { g.section = 139; });
     },
     {"trackSection 148", "the diagram labels this section as a track"}},
    {"a label off its track",
     [](LayoutSource& s) {
         // Track 2 now ends at x = 490, short of the place where the diagram writes its number.
         s.tables.trackSections[24].x2 = 490;
         s.tables.trackSections[15].x1 = 490;  // keep the switch on the track's end
     },
     {"trackSection 24 (NJ track 2)", "does not run through the track-number label of section 24"}},
    {"two signals with one id",
     [](LayoutSource& s) { sig(s, 2, [](Signal& g) { g.elementId = 1; }); },
     {"signal 1 (LH exit from track 2)", "elementId", "used by an earlier signal"}},
    {"two station tracks with one id",
     [](LayoutSource& s) { track(s, 102, [](StationTrack& t) { t.elementId = 101; }); },
     {"stationTrack 101 (LH track 2)", "elementId", "used by an earlier station track"}},
    {"an entry signal guarding no line section",
     [](LayoutSource& s) { sig(s, 201, [](Signal& g) { g.section = 30; }); },
     {"signal 201 (LH entry from NJ)", "section", "30 is no line section 1..24"}},
    {"an exit signal guarding a switch",
     [](LayoutSource& s) { sig(s, 3, [](Signal& g) { g.section = 14; }); },
     {"signal 3 (NJ exit from track 1 towards LH)", "section", "14 is none"}},
    {"a station track on a section that is not there",
     [](LayoutSource& s) { track(s, 104, [](StationTrack& t) { t.section = 21; }); },
     {"stationTrack 104 (LH exit piece to NJ)", "section", "21 is no track section of the layout"}},
    {"two station tracks on one section",
     [](LayoutSource& s) { track(s, 104, [](StationTrack& t) { t.section = 1; }); },
     {"stationTrack 104", "section", "already forms another station track"}},
    {"an exit slot naming no signal",
     [](LayoutSource& s) { track(s, 108, [](StationTrack& t) { t.exitSignalL = 45; }); },
     {"stationTrack 108", "exitSignalL", "45 is neither 0 nor a route-start signal"}},
    {"a station out of the station tables",
     [](LayoutSource& s) { track(s, 131, [](StationTrack& t) { t.stationIndex = 12; }); },
     {"stationTrack 131 (HR siding 131)", "stationIndex", "outside 1..11"}},
    {"an unknown track kind",
     [](LayoutSource& s) { track(s, 131, [](StationTrack& t) { t.trackKind = 'K'; }); },
     {"stationTrack 131", "trackKind", "must be \"D\", \"S\" or \"T\""}},
    {"a plan track of another station",
     [](LayoutSource& s) { track(s, 152, [](StationTrack& t) { t.stationIndex = 8; }); },
     {"stationTrack 152 (KO track 1)", "stationIndex", "must be 9"}},
    {"a station track missing",
     [](LayoutSource& s) { track(s, 133, [](StationTrack& t) { t.elementId = 160; }); },
     {"stationTrack 133: missing"}},
    {"a track drawn from its right end",
     [](LayoutSource& s) { std::swap(s.tables.trackSections[47].x1, s.tables.trackSections[47].x2); },
     {"stationTrack 127 (BJ exit piece to HR)", "section", "level line drawn from its left end"}},
    {"a line that skips a section",
     [](LayoutSource& s) { s.tables.lineSections[7].nextP = 9; },
     {"lineSection 7 (line HK-BJ, HK end)", "nextP", "passes sections 7, 9"}},
    {"a line that runs back the wrong way",
     [](LayoutSource& s) { std::swap(s.tables.lineSections[13].nextP, s.tables.lineSections[13].nextL); },
     {"lineSection", "line 6 runs over its sections in order"}},
    {"a line ending at the wrong entry signal",
     [](LayoutSource& s) { s.tables.lineSections[2].nextP = 203; },
     {"lineSection 2 (line LH-NJ, NJ end)", "nextP", "203 must be the entry signal at the end of line 1"}},
    {"a depot line that does not leave the layout",
     [](LayoutSource& s) { s.tables.lineSections[24].nextP = 23; },
     {"lineSection 23 (depot line KO-dKO, KO end)", "nextP", "passes sections 23, 24, 23"}},
    {"a depot train's number off the depot track",
     [](LayoutSource& s) { s.tables.lineSections[21].x[0] = 580; },
     {"lineSection 21 (depot line LH-dLH, LH end)", "x1, y1", "must lie on depot track 103"}},
    {"a neighbour that is neither section nor signal",
     [](LayoutSource& s) { s.tables.lineSections[5].nextP = 150; },
     {"lineSection 5 (line ZH-BJ, ZH end)", "nextP", "150 is neither 0"}},
    {"an exit signal with the other direction's letter",
     [](LayoutSource& s) { sig(s, 40, [](Signal& g) { g.direction = Direction::L; }); },
     {"signal 40 (KO exit from track 1)", "direction", "must be \"P\", the letter of the trains it sends onto line 8"}},
    {"an entry signal with the other direction's letter",
     [](LayoutSource& s) { sig(s, 216, [](Signal& g) { g.direction = Direction::P; }); },
     {"signal 216 (KO entry from OJ)", "direction", "must be \"L\", the letter of the trains that arrive here"}},
    {"exit slots swapped",
     [](LayoutSource& s) { track(s, 124, [](StationTrack& t) { std::swap(t.exitSignalL, t.exitSignalP); }); },
     {"stationTrack 124 (BJ track 1)", "exitSignalL", "signal 18 governs trains running 'P'"}},
    {"an exit slot with another track's signal",
     [](LayoutSource& s) { track(s, 124, [](StationTrack& t) { t.exitSignalP = 17; }); },
     {"stationTrack 124", "exitSignalP", "signal 17 guards section 68"}},
    {"a plan track without an exit slot",
     [](LayoutSource& s) { track(s, 101, [](StationTrack& t) { t.exitSignalL = 0; }); },
     {"stationTrack 101", "exitSignalL", "a departure looks its exit signal up by either letter"}},
    {"sections that almost meet",
     [](LayoutSource& s) { s.tables.trackSections[14].x1 = 521; },
     {"trackSection 14 (NJ track 1 to the LH end switch)", "x1, y1", "meets track section 23 between its points"}},
    {"a section without length",
     [](LayoutSource& s) { s.tables.trackSections[5].length = 0; },
     {"trackSection 5", "length", "more than 0 metres"}},
};

// Each entry becomes a test of its own, named from its description. GoogleTest needs these names
// to be distinct, so a new case needs a description that no other case has.
INSTANTIATE_TEST_SUITE_P(Validator, LayoutFaults, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return readableName(i.param.what); });

}  // namespace
