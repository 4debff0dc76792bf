// Depot runs on the railway's own data, answered by clicks on the prompt and listed by the
// keys V and K over the depot symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/backend/png_snapshot.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

const CalendarDate firstDay{2001, 6, 10};

// The buttons of the prompt boxes, whose origins are (370, 190) for dLH and (210, 190) for dKO.
constexpr int lhYesX = 370 + 37, lhNoX = 370 + 87, answerY = 190 + 32;

// When a depot's prompt opened, and for which run.
struct Offer {
    SimTime time;
    std::string train;
};

// Records every opening of either prompt, and the box as it stood then.
void watchOffers(RailwayRun& r, std::vector<Offer> offers[2], std::vector<uint8_t> boxes[2]) {
    auto open = std::make_shared<std::array<bool, 2>>();
    r.onPass = [&r, offers, boxes, open] {
        for (int d = 0; d < 2; ++d) {
            const DepotState& s = r.w.traffic.depots[d];
            if (s.depotPromptOpen && !(*open)[std::size_t(d)]) {
                offers[d].push_back({r.w.console.simTime, s.depotRunTrain.str()});
                const int x = d == 0 ? 370 : 210;
                boxes[d] = screenArea(r.w.gfx(), x, 190, x + 120, 235);
            }
            (*open)[std::size_t(d)] = s.depotPromptOpen;
        }
    };
}

std::vector<uint8_t> promptAsDrawn(RailwayRun& r, const char* code, const char* train) {
    HeadlessPlatform scratchPc(r.workDir(), firstDay, 0);
    World scratch(scratchPc);
    showDepotPrompt(scratch, code, train);
    const int x = std::string(code) == "LH" ? 370 : 210;
    return screenArea(scratch.gfx(), x, 190, x + 120, 235);
}

TEST(DepotScenario, StartAtFourOffersTheRunsOfTheScheduleAtTheirMinutes) {
    RailwayRun r("depot-four", firstDay, 4);
    std::vector<Offer> offers[2];
    std::vector<uint8_t> boxes[2];
    watchOffers(r, offers, boxes);
    r.until(at(4, 30));
    ASSERT_EQ(r.run(), 0);

    ASSERT_EQ(offers[0].size(), 1u);
    EXPECT_EQ(offers[0][0].time, at(4, 3));
    EXPECT_EQ(offers[0][0].train, "1002");
    EXPECT_EQ(boxes[0], promptAsDrawn(r, "LH", "1002"));
    ASSERT_EQ(offers[1].size(), 1u);
    EXPECT_EQ(offers[1][0].time, at(4, 23));
    EXPECT_EQ(offers[1][0].train, "2001");
    EXPECT_EQ(boxes[1], promptAsDrawn(r, "KO", "2001"));
}

TEST(DepotScenario, NoOffersTheSameRunAgainTwoMinutesLater) {
    RailwayRun r("depot-no", firstDay, 4);
    std::vector<Offer> offers[2];
    std::vector<uint8_t> boxes[2];
    watchOffers(r, offers, boxes);
    r.until(at(4, 3, 30));
    r.click(lhNoX, answerY);
    r.until(at(4, 6));
    ASSERT_EQ(r.run(), 0);

    ASSERT_EQ(offers[0].size(), 2u);
    EXPECT_EQ(offers[0][0].time, at(4, 3));
    EXPECT_EQ(offers[0][1].time, at(4, 5));
    EXPECT_EQ(offers[0][1].train, "1002");
    // Nothing left the depot.
    EXPECT_TRUE(r.w.layout.lineSections[22].trainNumber.empty());
}

TEST(DepotScenario, YesRunsTheServiceTrainOverTheDepotLineOntoTheBoard) {
    RailwayRun r("depot-yes", firstDay, 3);
    World& w = r.w;
    SimTime answered = 0, headAt21 = 0, tailOff22 = 0;
    std::string onDepotEnd;
    r.onPass = [&] {
        const LineSection& depotEnd = w.layout.lineSections[22];
        if (answered == 0 && depotEnd.state == LineSectionState::Occupied) {
            answered = w.console.simTime;
            onDepotEnd = depotEnd.trainNumber.str();
        }
        if (headAt21 == 0 && w.layout.lineSections[21].state == LineSectionState::Occupied) headAt21 = w.console.simTime;
        if (answered != 0 && tailOff22 == 0 && depotEnd.state == LineSectionState::Free) tailOff22 = w.console.simTime;
    };
    r.until(at(3, 42));
    r.click(lhYesX, answerY);
    std::string boardLine;
    r.until(at(3, 48));
    r.call([&] {
        for (int i = 1; i <= 12; ++i)
            if (w.tt.departureBoard[i].trainNumber == "1000") boardLine = w.tt.departureBoard[i].text.str();
    });
    ASSERT_EQ(r.run(), 0);

    EXPECT_EQ(answered, at(3, 42));
    EXPECT_EQ(onDepotEnd, "1000");
    EXPECT_EQ(headAt21, at(3, 47));
    EXPECT_EQ(tailOff22, at(3, 47, 10));
    EXPECT_EQ(boardLine, "Sv  1000 (03:42) dLH (LH)");
    // The next run of the schedule waits for its own minute.
    EXPECT_EQ(w.traffic.depots[0].depotRunTrain, "1002");
}

// The prompt for 1006 stands from 07:16 while 1003 waits on LH track 2 for the depot. Sending
// 1003 in takes the depot line: the prompt goes, so that "ANO" cannot put 1006 on the line
// against it, and 1006 is offered again once 1003 is in the depot.
TEST(DepotScenario, ThePromptGoesWhileATrainRunsIntoTheDepotAndComesBackAfterIt) {
    RailwayRun r("depot-taken", CalendarDate{2001, 6, 11}, 7);
    World& w = r.w;
    std::vector<Offer> offers[2];
    std::vector<uint8_t> boxes[2];
    watchOffers(r, offers, boxes);
    const auto watch = r.onPass;
    SimTime lineFree = 0;
    bool taken = false;
    std::string against;
    r.onPass = [&] {
        watch();
        const LineSection &stationEnd = w.layout.lineSections[21], &depotEnd = w.layout.lineSections[22];
        const bool in = stationEnd.trainNumber == "1003" || depotEnd.trainNumber == "1003";
        if (in && (w.ilk.lineDirections[9] == LineDirection::L || depotEnd.trainNumber == "1006")) against = "1006 sent out at " + std::to_string(w.console.simTime);
        const bool free = stationEnd.state == LineSectionState::Free && depotEnd.state == LineSectionState::Free && w.ilk.lineDirections[9] == LineDirection::Unclaimed;
        taken = taken || !free;
        if (taken && free && lineFree == 0) lineFree = w.console.simTime;
    };
    r.until(at(7, 16, 30));
    std::vector<uint8_t> standing, afterRoute;
    r.call([&] { standing = screenArea(w.gfx(), 370, 190, 490, 235); });
    r.setRoute(2, 105);
    r.until(at(7, 17));
    r.call([&] { afterRoute = screenArea(w.gfx(), 370, 190, 490, 235); });
    r.click(lhYesX, answerY);
    r.until(at(7, 40));
    ASSERT_EQ(r.run(), 0);

    EXPECT_EQ(standing, promptAsDrawn(r, "LH", "1006"));
    EXPECT_EQ(std::count_if(afterRoute.begin(), afterRoute.end(), [](uint8_t c) { return c != Black; }), 0)
        << "the prompt is still on screen";
    EXPECT_EQ(against, "");
    ASSERT_NE(lineFree, 0) << "1003 did not reach the depot";
    ASSERT_EQ(offers[0].size(), 2u);
    EXPECT_EQ(offers[0][0].train, "1006");
    EXPECT_EQ(offers[0][1].train, "1006");
    EXPECT_EQ(offers[0][1].time, lineFree);
}

TEST(DepotScenario, KeysVAndKOverTheDepotSymbolsListTheTrips) {
    struct Case {
        int x, y;
        int key;
        int depot;
        bool out;
        const char* snapshot;
    } cases[] = {
        {626, 238, 'v', 0, true, "trips-dlh-out.png"},
        {626, 238, 'K', 0, false, "trips-dlh-in.png"},
        {51, 225, 'V', 1, true, "trips-dko-out.png"},
        {51, 225, 'k', 1, false, "trips-dko-in.png"},
    };
    RailwayRun r("depot-trips", firstDay, 12);
    std::vector<std::vector<uint8_t>> shown;
    for (const Case& c : cases) {
        r.moveTo(c.x, c.y);
        r.key(c.key);
        r.pc.pushWait(100);
        r.call([&r, &shown, c] {
            shown.push_back(screenArea(r.w.gfx(), 180, 380, 500, 479));
            writePalettePng(r.workDir() + "/" + c.snapshot, r.w.gfx());
        });
    }
    ASSERT_EQ(r.run(), 0);

    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        HeadlessPlatform scratchPc(r.workDir(), firstDay, 0);
        World scratch(scratchPc);
        showDepotTrips(scratch, cases[i].depot, cases[i].out);
        EXPECT_EQ(shown[i], screenArea(scratch.gfx(), 180, 380, 500, 479)) << cases[i].snapshot;
    }
}

// A whole day of the automatic dispatcher, looked at after every pass: a train on a depot
// line shows red on it, and a free depot end at LH is not left blank where the number of the
// train before it stood.
TEST(DepotScenario, TheDepotLinesShowTheirTrainsAllDayAndNothingOfTheTrainsGone) {
    RailwayRun r("depot-picture", CalendarDate{2001, 6, 11}, 5);
    World& w = r.w;
    // A point of each depot line section clear of the number written over the line: the
    // station end sections, then the depot end sections.
    const struct { int section, x, y; } points[] = {{21, 570, 238}, {23, 50, 238}, {22, 612, 238}, {24, 41, 228}};
    int occupiedSeen[25] = {}, lhFreeSeen = 0;
    std::string firstFault;
    const auto fault = [&](const std::string& what) {
        if (firstFault.empty()) firstFault = what + " at " + std::to_string(w.console.simTime);
    };
    r.onPass = [&] {
        for (const auto& p : points) {
            if (w.layout.lineSections[p.section].state != LineSectionState::Occupied) continue;
            ++occupiedSeen[p.section];
            if (w.gfx().getPixel(p.x, p.y) != Red) fault("occupied line section " + std::to_string(p.section) + " not red");
        }
        const bool labelAtLh = !w.layout.lineSections[21].trainNumber.empty() && w.ilk.lineDirections[9] == LineDirection::L;
        if (w.layout.lineSections[22].state != LineSectionState::Free || labelAtLh) return;
        ++lhFreeSeen;
        for (int x = 591; x <= 617; ++x)
            if (w.gfx().getPixel(x, 238) != DarkGray) fault("free LH depot end not grey at x " + std::to_string(x));
    };
    r.until(at(5, 0, 1));
    r.call([&] { w.autoDispatch.enabled = true; });
    r.until(at(23, 50));
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(firstFault, "");
    for (const auto& p : points) EXPECT_GT(occupiedSeen[p.section], 0) << "no train on line section " << p.section;
    EXPECT_GT(lhFreeSeen, 0);
}

}  // namespace
