// A railway of every station track the trainset plan names, for the tests of the plan, the
// circulation lists and of placing the trainsets at start-up.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"
#include "timetable/trainsets.h"

// Every station track the plan names, with its track section, station and the label it has
// on the diagram, and a timetable for the trains a test looks at.
class PlanRig {
public:
    PlanRig(const std::string& name, int day, int month, int year, int hour)
        : pc_(scratchDir("trainsets-" + name).string(), CalendarDate{year, month, day}, 0), w_(pc_) {
        const std::pair<int, const char*> tracks[] = {
            {101, "1"}, {102, "2"}, {108, "1"}, {109, "2"}, {113, "3"}, {114, "1"}, {116, "1"},
            {117, "2"}, {123, "3"}, {124, "1"}, {125, "2"}, {126, "4"}, {129, "2"}, {130, "1"},
            {135, "1"}, {136, "3"}, {139, "2"}, {140, "1"}, {141, "3"}, {147, "11"}, {148, "9"},
            {152, "1"}, {153, "2"}};
        int k = 0;
        for (auto [element, label] : tracks) {
            ++k;
            StationTrack& t = w_.layout.stationTracks[k];
            t.section = uint8_t(k);
            t.elementId = uint8_t(element);
            t.stationIndex = uint8_t(trainsetStationNumber(element));
            t.trackKind = 'D';
            t.trackLabel = label;
            t.departureTime = idleTime;
            w_.layout.trackSections[k].state = TrackSectionState::Free;
        }
        ConsoleState& c = w_.console;
        c.simDay = uint16_t(day);
        c.simMonth = uint16_t(month);
        c.simYear = uint16_t(year);
        c.startHour = uint16_t(hour);
        c.simTime = hour * 36000;
        createProtocol(w_);
        timetable({});
    }

    void timetable(const std::vector<TimetableRecord>& records) {
        Bytes gvd;
        for (const TimetableRecord& r : records) encodeTimetable(r, gvd);
        w_.files().writeAll("KVA.GVD", gvd);
    }

    World& w() { return w_; }
    // Places the plan's sets as start-up does for the rig's start date and hour.
    void placeTrainsets() {
        const ConsoleState& c = w_.console;
        ::placeTrainsets(w_, c.simDay, c.simMonth, c.simYear, c.startHour);
    }
    const StationTrack& track(int element) { return w_.layout.stationTracks[findStationTrack(w_.layout, element)]; }

private:
    HeadlessPlatform pc_;
    World w_;
};
