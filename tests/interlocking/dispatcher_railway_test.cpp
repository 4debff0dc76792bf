// A dispatcher on the whole railway: the program starts from the compiled data on 10.06.2001,
// at 11:00, when track 1 at LH holds 8118 and track 2 is empty, and the clicks of a dispatcher
// set, cancel, release and restore routes out of LH towards NJ; and at 05:00 at BJ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/delay_box.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Screen points of the elements clicked and looked at.
constexpr int signal1X = 561, signal1Y = 262, signal2X = 561, signal2Y = 250;
constexpr int exit104X = 506, exit104Y = 262;

class Shift {
public:
    explicit Shift(int hour)
        : dir_(workDir()), pc_(dir_.string(), CalendarDate{2001, 6, 10}, int64_t(hour) * 3600 * 1000), w_(pc_),
          hour_(hour), start_(int64_t(hour) * 3600 * 1000) {
        w_.console.scanMode = ScanMode::Checked;  // no scan left out may have had anything due
        pc_.afterPass = [this] {
            while (!checks_.empty() && pc_.virtualMs() >= checks_.front().atMs) {
                checks_.front().check(w_);
                checks_.erase(checks_.begin());
            }
        };
    }

    // Input and checks are laid out on the virtual clock, in milliseconds from the start.
    void at(int64_t ms, std::function<void(World&)> check) { checks_.push_back({start_ + ms, std::move(check)}); }
    void clickAt(int64_t ms, int x, int y, int buttons = 1) {
        pc_.pushWait(ms - queued_);
        pc_.pushClick(x, y, buttons);
        queued_ = ms;
    }
    void run(int64_t untilMs) {
        pc_.pushWait(untilMs - queued_);
        pc_.pushExtendedKey(45);
        StartOptions o;
        o.haveDate = true;
        o.day = 10, o.month = 6, o.year = 2001, o.hour = hour_;
        runProgram(w_, o);
        EXPECT_TRUE(checks_.empty()) << "the run ended before every check";
    }

private:
    static fs::path workDir() {
        return withRailwayData(scratchDir("ilk-shift"));
    }
    struct Check {
        int64_t atMs;
        std::function<void(World&)> check;
    };
    fs::path dir_;
    HeadlessPlatform pc_;
    World w_;
    std::vector<Check> checks_;
    int hour_;
    int64_t start_;
    int64_t queued_ = 0;
};

int pixel(World& w, int x, int y) { return w.gfx().getPixel(x, y); }
bool signalGreen(World& w, int x, int y) { return pixel(w, x - 2, y) == Green; }
bool signalGrey(World& w, int x, int y) { return pixel(w, x - 2, y) == DarkGray; }
// The middle of a track section's first segment.
int sectionColour(World& w, int i) {
    const TrackSection& s = w.layout.trackSections[i];
    return pixel(w, (s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2);
}
int countIn(World& w, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pixel(w, x, y) == colour;
    return n;
}
bool line1Arrow(World& w) { return countIn(w, 528, 283, 538, 293, LightGreen) > 0; }

// The route 2 -> 104 locks the leg to track 2 (8), the switch at the NJ end (6) and the exit
// piece (4); the route 1 -> 104 the leg to track 1 (7) instead of 8.
TEST(DispatcherOnTheRailway, SetCancelReleaseAndRestoreAtLipovecHory) {
    Shift shift(11);
    shift.at(400, [](World& w) {
        EXPECT_TRUE(signalGrey(w, signal2X, signal2Y));
        EXPECT_EQ(sectionColour(w, 6), DarkGray);
        EXPECT_FALSE(line1Arrow(w));
        EXPECT_TRUE(delayBoxBlank(w.gfx(), 'A'));
    });
    shift.clickAt(500, signal2X, signal2Y);
    shift.clickAt(800, exit104X, exit104Y);
    shift.at(1500, [](World& w) {
        EXPECT_TRUE(signalGreen(w, signal2X, signal2Y));
        for (int s : {8, 6, 4}) EXPECT_EQ(sectionColour(w, s), Green) << "section " << s;
        EXPECT_EQ(sectionColour(w, 7), DarkGray);
        EXPECT_TRUE(line1Arrow(w));
    });
    shift.clickAt(2000, signal2X, signal2Y, 2);
    shift.at(3000, [](World& w) {
        EXPECT_TRUE(signalGrey(w, signal2X, signal2Y));
        EXPECT_TRUE(delayBoxShows(w.gfx(), 'A'));
        for (int s : {8, 6, 4}) EXPECT_EQ(sectionColour(w, s), Green) << "section " << s;
    });
    shift.at(8000, [](World& w) {
        for (int s : {8, 6, 4}) EXPECT_EQ(sectionColour(w, s), DarkGray) << "section " << s;
        EXPECT_FALSE(line1Arrow(w));
        EXPECT_TRUE(delayBoxBlank(w.gfx(), 'A'));
    });

    // 8118 stands on track 1: cancelling its route holds the sections for a minute and a half.
    shift.clickAt(9000, signal1X, signal1Y);
    shift.clickAt(9300, exit104X, exit104Y);
    shift.at(9800, [](World& w) {
        EXPECT_TRUE(signalGreen(w, signal1X, signal1Y));
        for (int s : {7, 6, 4}) EXPECT_EQ(sectionColour(w, s), Green) << "section " << s;
    });
    shift.clickAt(10000, signal1X, signal1Y, 2);
    shift.at(11000, [](World& w) {
        EXPECT_TRUE(signalGrey(w, signal1X, signal1Y));
        EXPECT_TRUE(delayBoxShows(w.gfx(), 'C'));
        EXPECT_TRUE(delayBoxBlank(w.gfx(), 'A'));
    });
    shift.at(60000, [](World& w) {
        for (int s : {7, 6, 4}) EXPECT_EQ(sectionColour(w, s), Green) << "section " << s;
        EXPECT_TRUE(delayBoxShows(w.gfx(), 'C'));
    });
    shift.clickAt(61000, signal1X, signal1Y);  // within the delay: the route comes back
    shift.at(62000, [](World& w) {
        EXPECT_TRUE(signalGreen(w, signal1X, signal1Y));
        for (int s : {7, 6, 4}) EXPECT_EQ(sectionColour(w, s), Green) << "section " << s;
        EXPECT_TRUE(line1Arrow(w));
        EXPECT_TRUE(delayBoxBlank(w.gfx(), 'C'));
    });
    shift.at(110000, [](World& w) {  // past the delay that was taken back
        for (int s : {7, 6, 4}) EXPECT_EQ(sectionColour(w, s), Green) << "section " << s;
        EXPECT_TRUE(signalGreen(w, signal1X, signal1Y));
    });
    shift.run(111000);
}

// At BJ the diagonals 52 (track 2's row down to the exit to ZH, 119) and 53 (track 1's row up
// to the exit to HK, 120) cross. Tracks 2 and 1 are empty at 05:00: whichever of the routes
// 14 -> 119 and 15 -> 120 is clicked first is set, and the other is refused.
TEST(DispatcherOnTheRailway, CrossingRoutesAtBielyJedlinecAreNeverSetTogether) {
    constexpr int signal14X = 141, signal14Y = 334, signal15X = 135, signal15Y = 346;
    constexpr int exit119X = 180, exit119Y = 346, exit120X = 180, exit120Y = 334;
    Shift shift(5);
    shift.clickAt(500, signal14X, signal14Y);
    shift.clickAt(800, exit119X, exit119Y);
    shift.clickAt(1500, signal15X, signal15Y);
    shift.clickAt(1800, exit120X, exit120Y);
    shift.at(2500, [&](World& w) {
        EXPECT_TRUE(signalGreen(w, signal14X, signal14Y));
        EXPECT_EQ(sectionColour(w, 52), Green);
        EXPECT_TRUE(signalGrey(w, signal15X, signal15Y));
        EXPECT_EQ(sectionColour(w, 53), DarkGray);
    });
    shift.clickAt(3000, signal14X, signal14Y, 2);  // cancelled; its sections are free 5 s later
    shift.clickAt(10000, signal15X, signal15Y);
    shift.clickAt(10300, exit120X, exit120Y);
    shift.clickAt(11000, signal14X, signal14Y);
    shift.clickAt(11300, exit119X, exit119Y);
    shift.at(12000, [&](World& w) {
        EXPECT_TRUE(signalGreen(w, signal15X, signal15Y));
        EXPECT_EQ(sectionColour(w, 53), Green);
        EXPECT_TRUE(signalGrey(w, signal14X, signal14Y));
        EXPECT_EQ(sectionColour(w, 52), DarkGray);
    });
    shift.run(12500);
}

}  // namespace
