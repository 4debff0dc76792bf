// The id lookups scan the whole table, including entries no file filled.
#include <gtest/gtest.h>

#include <memory>

#include "console/world.h"
#include "platform/headless.h"

namespace {

// Checks that the layout lookups return the first matching entry, or 0 when nothing matches. Each
// fixture test gets a fresh World whose tables the constructor fills by hand from entry 1, then
// runs one lookup function over a list of ids or sections with their expected results. The station
// name tables are checked on their own, without the fixture.
class Lookups : public ::testing::Test {
protected:
    Lookups() : pc_("/nonexistent", CalendarDate{2001, 6, 10}, 0), w_(std::make_unique<World>(pc_)) {
        LayoutTables& t = w_->layout;
        // Two station tracks share section 40 and two signals id 7: the first entry wins.
        const struct { int id, section; } tracks[] = {{101, 1}, {102, 2}, {130, 40}, {131, 40}, {153, 148}};
        for (int i = 0; i < 5; ++i) {
            // Entries count from 1, so tracks[0] goes to entry 1 and a result of 0 can mean not
            // found.
            t.stationTracks[i + 1].elementId = uint8_t(tracks[i].id);
            t.stationTracks[i + 1].section = uint8_t(tracks[i].section);
        }
        const int signalIds[] = {1, 7, 201, 7, 51};
        for (int i = 0; i < 5; ++i) t.signals[i + 1].elementId = uint8_t(signalIds[i]);
        t.signals[86].elementId = 218;  // the last entry is scanned too
    }
    const World& w() const { return *w_; }

    // Must stay declared before w_: members are built in this order, and the World is constructed
    // from pc_.
    HeadlessPlatform pc_;
    std::unique_ptr<World> w_;
};

TEST_F(Lookups, FindSignal) {
    // Id 7 sits in entries 2 and 4, and the lower one is expected.
    const struct { int id, index; } cases[] = {{1, 1}, {7, 2}, {201, 3}, {51, 5}, {218, 86}, {2, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(findSignal(w().layout, c.id), c.index) << c.id;
}

TEST_F(Lookups, FindStationTrack) {
    const struct { int id, index; } cases[] = {{101, 1}, {131, 4}, {153, 5}, {140, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(findStationTrack(w().layout, c.id), c.index) << c.id;
}

TEST_F(Lookups, FindTrackSectionOfStationTrack) {
    const struct { int id, section; } cases[] = {{102, 2}, {131, 40}, {153, 148}, {104, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(findTrackSectionOfStationTrack(w().layout, c.id), c.section) << c.id;
}

TEST_F(Lookups, FindStationTrackOfSection) {
    const struct { int section, index; } cases[] = {{1, 1}, {40, 3}, {148, 5}, {3, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(findStationTrackOfSection(w().layout, c.section), c.index) << c.section;
}

TEST_F(Lookups, FindStationTrackIdOfSection) {
    // Section 40 belongs to entries 3 and 4. Entry 3 holds id 130, so 131 is not the answer.
    const struct { int section, id; } cases[] = {{1, 101}, {40, 130}, {148, 153}, {3, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(findStationTrackIdOfSection(w().layout, c.section), c.id) << c.section;
}

TEST(StationTables, DepotsFollowTheNineStations) {
    EXPECT_STREQ(stationCodes[1], "LH");
    EXPECT_STREQ(stationCodes[9], "KO");
    EXPECT_STREQ(stationCodes[10], "dLH");
    EXPECT_STREQ(stationNames[4], "Hrebenska Kotlina");
    EXPECT_STREQ(stationNamesUpper[11], "KOSNO depo");
}

}  // namespace
