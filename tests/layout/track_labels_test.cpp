// The track-number labels over the free station tracks of the railway's own layout, pixel by
// pixel: each label box is cleared and holds the number in dark grey, and an occupied track
// keeps its red line with no number over it; after loading, after a train has left a track,
// and after a closed track is reopened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "console/world.h"
#include "layout/diagram.h"
#include "layout/records.h"
#include "platform/headless.h"
#include "tests/traffic/traffic_fixture.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string copyOfTheRailway(const std::string& name) {
    return withRailwayData(scratchDir("labels-" + name)).string();
}

struct Pixel {
    int x, y, colour;
};

// What the label of a section puts on the screen, found by drawing it over a white screen:
// every pixel it changes, box and number, with the colour it leaves there. Empty for a
// section without a label.
std::vector<Pixel> labelOf(int section, bool visible) {
    HeadlessPlatform pc(scratchDir("track-labels").string(), CalendarDate{2001, 6, 10}, 0);
    auto w = std::make_unique<World>(pc);
    Graphics& g = w->gfx();
    g.setFillStyle(SolidFill, White);
    g.bar(0, 0, Graphics::width - 1, Graphics::height - 1);
    showTrackNumber(*w, section, visible);
    std::vector<Pixel> out;
    for (int y = 0; y < Graphics::height; ++y)
        for (int x = 0; x < Graphics::width; ++x)
            if (g.getPixel(x, y) != White) out.push_back({x, y, g.getPixel(x, y)});
    return out;
}

int mismatches(const Graphics& g, const std::vector<Pixel>& expected) {
    int n = 0;
    for (const Pixel& p : expected) n += g.getPixel(p.x, p.y) != p.colour;
    return n;
}

TEST(TrackLabels, LoadingWritesTheNumberOfEveryFreeTrackAndOfNoOccupiedOne) {
    const std::string dir = copyOfTheRailway("load");
    // KO track 2 (section 148, the last station track of the file) comes occupied.
    Files files(dir);
    Bytes stu = files.readRecords("KVA.STU", trackSectionRecordSize);
    const std::size_t at = (148 - 1) * trackSectionRecordSize;
    TrackSection ko2 = decodeTrackSection(&stu[at]);
    ko2.state = TrackSectionState::Occupied;
    Bytes record;
    encodeTrackSection(ko2, record);
    std::copy(record.begin(), record.end(), stu.begin() + long(at));
    files.writeAll("KVA.STU", stu);

    HeadlessPlatform pc(dir, CalendarDate{2001, 6, 10}, 0);
    auto w = std::make_unique<World>(pc);
    loadLayout(*w->pc, w->layout);
    const Graphics& g = w->gfx();

    int labelled = 0;
    for (int i = 1; i <= stationTrackCount; ++i) {
        const int section = w->layout.stationTracks[i].section;
        const std::vector<Pixel> label = labelOf(section, true);
        if (label.empty()) continue;
        ++labelled;
        SCOPED_TRACE(testing::Message() << "track " << int(w->layout.stationTracks[i].elementId) << ", section " << section);
        if (section == 148) {
            // The red line runs on through the box, and nothing of the number is there.
            int red = 0, grey = 0;
            for (const Pixel& p : label) {
                red += g.getPixel(p.x, p.y) == Red;
                grey += p.colour == DarkGray && g.getPixel(p.x, p.y) == DarkGray;
            }
            EXPECT_GT(red, 0);
            EXPECT_EQ(grey, 0);
        } else {
            EXPECT_EQ(mismatches(g, label), 0);
        }
    }
    // Every labelled track of the diagram: LH 1, 2 ... KO 1, 2.
    EXPECT_EQ(labelled, 26);
}

// 8160 leaves LH track 1 (section 1) at 05:45; once its tail is off, the number is back.
TEST(TrackLabels, ATrackGetsItsNumberBackWhenItsTrainHasLeft) {
    RailwayRun r("labels-departure", CalendarDate{2001, 6, 10}, 5);
    r.w.autoDispatch.enabled = true;
    const std::vector<Pixel> label = labelOf(1, true);
    bool occupied = false, checked = false;
    int wrong = -1;
    r.onPass = [&] {
        const TrackSectionState state = r.w.layout.trackSections[1].state;
        if (state == TrackSectionState::Occupied) occupied = true;
        if (occupied && !checked && state == TrackSectionState::Free) {
            wrong = mismatches(r.w.gfx(), label);
            checked = true;
        }
    };
    r.until(at(5, 55));
    ASSERT_EQ(r.run(), 0);
    ASSERT_TRUE(checked) << "LH track 1 was not left by 05:55";
    EXPECT_EQ(wrong, 0);
}

// F7 over NJ track 2 (free at 05:00) closes it and takes its number away; a second F7 reopens
// it and the number is back as loading wrote it.
TEST(TrackLabels, AReopenedTrackGetsItsNumberBack) {
    RailwayRun r("labels-closure", CalendarDate{2001, 6, 10}, 5);
    const std::vector<Pixel> label = labelOf(24, true);
    int atStart = -1, whileClosed = -1, reopened = -1;
    TrackSectionState closedState{};
    r.call([&] { atStart = mismatches(r.w.gfx(), label); });
    const auto [x, y] = RailwayRun::centreOf(109);
    r.moveTo(x, y);
    r.pc.pushExtendedKey(65);  // F7
    r.pc.pushWait(1000);
    r.call([&] {
        whileClosed = mismatches(r.w.gfx(), label);
        closedState = r.w.layout.trackSections[24].state;
    });
    r.pc.pushExtendedKey(65);
    r.pc.pushWait(1000);
    r.call([&] { reopened = mismatches(r.w.gfx(), label); });
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(atStart, 0);
    EXPECT_EQ(closedState, TrackSectionState::Closed);
    EXPECT_GT(whileClosed, 0);
    EXPECT_EQ(reopened, 0);
}

}  // namespace
