// The training aids, through the main loop over the miniature interlocking (LH with its exit
// to line 1 and the depot line, NJ, BJ track 2): every refusal says why with the aids and
// nothing without them; the blinking box at a pending start signal; the delay countdown; KONIEC
// asking first; the key help's pages; the train delay in F3 and F5.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "console/hit_tables.h"
#include "tests/console/console_rig.h"
#include "tests/interlocking/ilk_fixture.h"
#include "tests/support/delay_box.h"
#include "tests/support/element_centre.h"

namespace {

using namespace ilk;

// The miniature as the main loop meets it: no depot run ever due, the journal there for F7.
class AidsRun {
public:
    AidsRun(const std::string& name, bool aids, std::vector<RouteDefinition> routes = miniRoutes())
        : m("aids-" + name + (aids ? "-on" : "-off"), std::move(routes)) {
        World& w = m.w();
        w.console.aids = aids;
        w.console.messages.soundEnabled = false;
        for (DepotState& d : w.traffic.depots) d.depotRunDue = INT_MAX;
        w.files().create("DENIK.TXT");
        createProtocol(w);
    }

    void click(int id, int buttons = 1) {
        const auto [x, y] = elementCentre(id);
        m.pc().pushClick(x, y, buttons);
    }
    void clickAt(int x, int y) { m.pc().pushClick(x, y, 1); }
    void route(int start, int end) {
        click(start);
        click(end);
    }
    void key(int code) { m.pc().pushKey(code); }
    void extendedKeyAt(int id, int code) {
        const auto [x, y] = elementCentre(id);
        m.pc().push({InputEvent::Move, 0, x, y});
        m.pc().pushExtendedKey(code);
    }
    void call(std::function<void()> action) { pushCall(m.pc(), std::move(action)); }
    void wait(int64_t ms) { m.pc().pushWait(ms); }
    // Plays the input; the run ends with Alt+X unless it has ended before.
    void run() {
        m.pc().pushExtendedKey(45);
        mainLoop(m.w());
    }

    std::vector<uint8_t> bar() { return messageBarArea(m.w().gfx()); }
    std::vector<uint8_t> barShowing(std::string_view text) { return messageBarShowing(text); }
    std::vector<uint8_t> blankBar() { return blankMessageBar(); }

    MiniInterlocking m;
};

struct RefusalCase {
    const char* what;
    std::function<void(AidsRun&)> play;  // ends with the click or key that is refused
    const char* reason;                   // the text with the aids
};

void fillRouteSlots(World& w) {
    for (int j = 1; j <= setRouteSlots; ++j)
        if (w.ilk.setRoutes[j].startId == 0) w.ilk.setRoutes[j].startId = w.ilk.setRoutes[j].endId = 250;
}

// Route 1 -> 125 is in the table of this test but no line-direction rule covers it.
std::vector<RouteDefinition> routesWithoutLineRule() {
    std::vector<RouteDefinition> r = miniRoutes();
    r.push_back(route(1, 125, {lhSiding}, 0));
    return r;
}

const RefusalCase refusalCases[] = {
    {"first click on a track", [](AidsRun& r) { r.click(101); },
     "Vlakova cesta sa zacina kliknutim na navestidlo."},
    {"first click on a signal that shows proceed",
     [](AidsRun& r) {
         r.route(1, 104);
         r.call([&r] { r.m.w().console.messages.messageBarClearTime = 0; });  // the bar blank before the click
         r.wait(20);
         r.click(1);
     },
     "Z navestidla uz vedie postavena vlakova cesta."},
    {"second click on a signal", [](AidsRun& r) { r.route(1, 2); },
     "Koniec vlakovej cesty nie je kolaj, vyber bol zruseny."},
    {"a pair not in the table", [](AidsRun& r) { r.route(1, 106); },
     "Vlakova cesta z tohto navestidla na tuto kolaj neexistuje."},
    {"a train on the path",
     [](AidsRun& r) {
         r.m.ts(lhSwitch).state = TrackSectionState::Occupied;
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, usek je obsadeny vlakom."},
    {"a closed check section",
     [](AidsRun& r) {
         r.m.ts(lhSiding).state = TrackSectionState::Closed;
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, kolaj je vylucena."},
    {"the path locked by another set route",
     [](AidsRun& r) {
         r.route(2, 104);
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, je postavena nepriatelska cesta."},
    {"the path locked by a cancelled route's delay",
     [](AidsRun& r) {
         r.route(2, 104);
         r.click(2, 2);
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, usek je v zavere zrusenej cesty."},
    {"a section in a state of the files only",
     [](AidsRun& r) {
         r.m.ts(lhExit).state = TrackSectionState::FileOnly;
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, usek nie je volny."},
    {"the line set the other way",
     [](AidsRun& r) {
         r.m.ilk().lineDirections[1] = LineDirection::L;
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, trat ma opacny smer."},
    {"the line section ahead occupied",
     [](AidsRun& r) {
         r.m.ls(1).state = LineSectionState::Occupied;
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, tratovy usek nie je volny."},
    {"all 20 route slots taken",
     [](AidsRun& r) {
         fillRouteSlots(r.m.w());
         r.route(1, 104);
     },
     "Vlakovu cestu nemozno postavit, je postavenych 20 ciest."},
    {"a restore with all 20 route slots taken",
     [](AidsRun& r) {
         r.route(1, 104);
         r.click(1, 2);
         r.call([&r] { fillRouteSlots(r.m.w()); });
         r.click(1);
     },
     "Cestu nemozno obnovit, je postavenych 20 ciest."},
    {"a cancellation of a route a train has entered",
     [](AidsRun& r) {
         r.route(1, 104);
         r.call([&r] { r.m.ilk().setRoutes[r.m.slotOf(1)].pathSections[0] = 0; });
         r.click(1, 2);
     },
     "Cestu nemozno zrusit, vlak uz do nej vosiel."},
    {"a cancellation with all 20 delays running",
     [](AidsRun& r) {
         r.route(1, 104);
         r.call([&r] {
             for (int i = 1; i <= releaseTimerSlots; ++i) {
                 r.m.ilk().releaseTimers[i].expiry = INT_MAX - 1;
                 r.m.ilk().releaseTimers[i].sections[0] = lhSiding;
             }
         });
         r.click(1, 2);
     },
     "Cestu nemozno zrusit, bezi 20 casovych zaverov."},
    {"F7 on an occupied track",
     [](AidsRun& r) {
         r.m.stand(101, "8102", DepartureStage::Waiting);
         r.extendedKeyAt(101, 65);
     },
     "Kolaj je obsadena vlakom, vyluku nemozno zacat."},
    {"F7 on a track locked in a route",
     [](AidsRun& r) {
         r.m.ts(lh1).state = TrackSectionState::Locked;
         r.extendedKeyAt(101, 65);
     },
     "Kolaj je v zavere vlakovej cesty, vyluku nemozno zacat."},
    {"F7 on an exit piece", [](AidsRun& r) { r.extendedKeyAt(104, 65); }, "F7: tuto kolaj nemozno vylucit."},
    {"F7 on a line section", [](AidsRun& r) { r.extendedKeyAt(221, 65); },
     "F7: vylucit mozno len kolaj v stanici."},
    {"F7 on nothing",
     [](AidsRun& r) {
         r.m.pc().push({InputEvent::Move, 0, 400, 420});
         r.m.pc().pushExtendedKey(65);
     },
     "F7: pod ukazovatelom nie je kolaj."},
};

TEST(Aids, EveryRefusalSaysWhyWithTheAidsAndNothingWithout) {
    for (const RefusalCase& c : refusalCases) {
        SCOPED_TRACE(c.what);
        for (const bool aids : {true, false}) {
            AidsRun r("refusal", aids, routesWithoutLineRule());
            c.play(r);
            r.run();
            if (aids)
                EXPECT_EQ(r.bar(), r.barShowing(c.reason)) << "with the aids";
            else
                EXPECT_EQ(r.bar(), r.blankBar()) << "without the aids";
        }
    }
}

// A route that no line-direction rule covers, and a wrong direction, which has its own message
// and gets no second one.
TEST(Aids, LineRuleAndWrongDirection) {
    for (const bool aids : {true, false}) {
        AidsRun r("norule", aids, routesWithoutLineRule());
        r.route(1, 125);
        r.run();
        EXPECT_EQ(r.bar(), aids ? r.barShowing("Vlakovu cestu nemozno postavit, nevedie na trat.") : r.blankBar());
    }
    for (const bool aids : {true, false}) {
        AidsRun r("direction", aids);
        r.m.stand(125, "8106", DepartureStage::Waiting);  // bound for NJ's line, not the branch
        r.route(14, 120);
        r.run();
        EXPECT_EQ(r.bar(), r.barShowing("Pre vlak 8106 stavias vlakovu cestu nespravnym smerom."));
    }
}

// The box around signal 1 (hit rectangle 558..564 x 256..268) blinks while the second click is
// awaited and leaves the diagram as it was when the selection ends.
TEST(Aids, PendingStartSignalBlinksInABoxThatLeavesNoTrace) {
    std::vector<uint8_t> withAids, withoutAids;
    for (const bool aids : {true, false}) {
        AidsRun r("pending", aids);
        std::vector<int> shown;
        r.click(1);
        for (int i = 0; i < 16; ++i) {
            r.wait(100);
            r.call([&] { shown.push_back(countColour(r.m.w().gfx(), 554, 252, 568, 272, LightMagenta)); });
        }
        r.click(104);
        r.wait(200);
        r.run();
        int on = 0, off = 0;
        for (int n : shown) (n > 0 ? on : off) += 1;
        if (aids) {
            EXPECT_GT(on, 0);
            EXPECT_GT(off, 0);
            // Two rings round the rectangle 558..564 x 256..268: 11 x 17 and 9 x 15 pixels.
            EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), (2 * 11 + 2 * 15) + (2 * 9 + 2 * 13));
            withAids = screenArea(r.m.w().gfx(), 0, 101, 639, 376);
        } else {
            EXPECT_EQ(on, 0);
            withoutAids = screenArea(r.m.w().gfx(), 0, 101, 639, 376);
        }
        EXPECT_EQ(r.m.signal(1).state, SignalState::Proceed);
    }
    EXPECT_EQ(withAids, withoutAids);
}

// With a train at the signal the long delay runs; its box counts the seconds down.
TEST(Aids, ReleaseDelayBoxCountsDown) {
    for (const bool aids : {true, false}) {
        AidsRun r("countdown", aids);
        r.m.stand(101, "8102", DepartureStage::Waiting);
        r.route(1, 104);
        r.click(1, 2);
        std::vector<uint8_t> at0, at20;
        r.wait(50);
        r.call([&] { at0 = delayBoxArea(r.m.w().gfx(), 'C'); });
        r.wait(20000);
        r.call([&] { at20 = delayBoxArea(r.m.w().gfx(), 'C'); });
        r.run();
        if (aids) {
            EXPECT_EQ(at0, delayBoxDrawnBy('C', [](World& w) { showDelayCountdown(w, 'C', 90); }));
            EXPECT_EQ(at20, delayBoxDrawnBy('C', [](World& w) { showDelayCountdown(w, 'C', 70); }));
        } else {
            EXPECT_EQ(at0, delayBoxDrawnBy('C', [](World& w) { showDelayIndicator(w, 'C', true); }));
            EXPECT_EQ(at20, at0);
        }
    }
}

TEST(Aids, KoniecAsksAndNieGoesOn) {
    AidsRun r("koniec", true);
    bool quitAfterKoniec = true, quitAfterNie = true;
    std::vector<uint8_t> promptArea, afterNie;
    r.clickAt(600, 470);
    r.call([&] {
        quitAfterKoniec = r.m.w().console.quitRequested;
        promptArea = screenArea(r.m.w().gfx(), 515, 386, 635, 431);
    });
    r.clickAt(600, 418);  // NIE
    r.call([&] {
        quitAfterNie = r.m.w().console.quitRequested;
        afterNie = screenArea(r.m.w().gfx(), 515, 386, 635, 431);
    });
    r.clickAt(600, 470);
    r.clickAt(550, 418);  // ANO
    mainLoop(r.m.w());    // no Alt+X: ANO ends the loop
    EXPECT_FALSE(quitAfterKoniec);
    EXPECT_FALSE(quitAfterNie);
    EXPECT_TRUE(r.m.w().console.quitRequested);
    EXPECT_GT(std::count(promptArea.begin(), promptArea.end(), Green), 0) << "the prompt's ANO";
    EXPECT_GT(std::count(promptArea.begin(), promptArea.end(), Red), 0) << "the prompt's NIE";
    EXPECT_EQ(afterNie, std::vector<uint8_t>(promptArea.size(), Black));
}

TEST(Aids, KeyHelpPagesTurnWithTheQuestionMark) {
    auto page = [](int n) {
        HeadlessPlatform other(scratchDir("aids-reference").string(), CalendarDate{2001, 6, 10}, 0);
        World reference(other);
        reference.console.aids = true;
        showKeyHelpPage(reference, n);
        return screenArea(reference.gfx(), 180, 380, 500, 479);
    };
    for (const bool aids : {true, false}) {
        AidsRun r("help", aids);
        std::vector<std::vector<uint8_t>> seen;
        auto look = [&] { r.call([&] { seen.push_back(screenArea(r.m.w().gfx(), 180, 380, 500, 479)); }); };
        for (int i = 0; i < 4; ++i) {
            r.key('?');
            look();
        }
        r.clickAt(340, 430);  // a click on the box blanks it: the next "?" starts again
        r.clickAt(530, 470);  // the button
        look();
        r.run();
        ASSERT_EQ(seen.size(), 5u);
        if (aids) {
            EXPECT_EQ(seen[0], page(1));
            EXPECT_EQ(seen[1], page(2));
            EXPECT_EQ(seen[2], page(3));
            EXPECT_EQ(seen[3], page(1));
            EXPECT_EQ(seen[4], page(1));
        } else {
            HeadlessPlatform other(scratchDir("aids-reference").string(), CalendarDate{2001, 6, 10}, 0);
            World reference(other);
            showKeyHelp(reference);
            for (const auto& s : seen) EXPECT_EQ(s, screenArea(reference.gfx(), 180, 380, 500, 479));
        }
    }
}

// The delay of a train: at its track past its departure, carried from a late departure, and
// growing on the line past its arrival time.
TEST(Aids, TrainDelayFollowsTheProtocolAndTheClock) {
    MiniInterlocking m("aids-delay");
    World& w = m.w();
    createProtocol(w);
    const TimetableRecord r = findTimetable(w, "8102").value();  // leaves LH (station 1) at 05:00, the first of its stops
    w.console.simTime = 5 * 36000 + 2 * 600 + 300;  // 05:02:30
    EXPECT_EQ(currentDelay(w, r, 1), 2);
    w.console.simTime = 5 * 36000 - 600;  // 04:59, before its time
    EXPECT_EQ(currentDelay(w, r, 1), 0);

    // Left LH at 05:04; on the line it is 4 minutes late, also before its next stop is due.
    appendProtocolRecord(w, 'O', 5 * 36000 + 4 * 600, 1, "1", "8102");
    w.console.simTime = 5 * 36000 + 6 * 600;
    EXPECT_EQ(currentDelay(w, r, 0), 4);

    // A train whose next stop is timed: past that time the delay grows with the clock.
    TimetableRecord two = r;
    two.stopStation[2] = 2;
    two.arrivalTime[2] = 5 * 60 + 10;
    w.console.simTime = 5 * 36000 + 17 * 600;
    EXPECT_EQ(currentDelay(w, two, 0), 7);
}

TEST(Aids, TrainWindowsShowTheDelayOnlyWithTheAids) {
    for (const bool aids : {true, false}) {
        AidsRun r("windows", aids);
        r.m.stand(101, "8102", DepartureStage::Ready);
        r.m.w().console.simTime = 5 * 36000 + 3 * 600;  // three minutes past its departure
        r.extendedKeyAt(101, 61);  // F3
        // Which pixels of the window's heading are yellow: the delay, and nothing else.
        auto yellowOf = [](const Graphics& g) {
            std::vector<uint8_t> area = screenArea(g, 440, 382, 498, 398);
            for (uint8_t& p : area) p = p == Yellow;
            return area;
        };
        int yellowLine = 0;
        std::vector<uint8_t> yellowBox;
        r.call([&] { yellowLine = countColour(r.m.w().gfx(), 240, 78, 639, 100, Yellow); });
        r.extendedKeyAt(101, 63);  // F5
        r.call([&] { yellowBox = yellowOf(r.m.w().gfx()); });
        r.run();
        EXPECT_EQ(yellowLine > 0, aids);
        // The delay right-aligned on x 496 of the heading, or no yellow at all.
        HeadlessPlatform other(scratchDir("aids-reference").string(), CalendarDate{2001, 6, 10}, 0);
        World reference(other);
        if (aids) {
            Graphics& g = reference.gfx();
            g.setTextStyle(SmallFont, 4);
            g.setColor(Yellow);
            g.outText(496 - g.textWidth("+3 min"), 385, "+3 min");
        }
        EXPECT_EQ(yellowBox, yellowOf(reference.gfx()));
    }
}

}  // namespace
