// The sets of the function keys and the trainset stations: every id a key accepts is an
// element the layout draws, and the plan's trains stand on tracks of the protocol's stations.
#include "common/element_ids.h"
#include "console/hit_tables.h"
#include "kvac/layout_checks.h"
#include "timetable/trainsets.h"

namespace layoutChecks {

void checkKeySets(LayoutCheck& c) {
    for (int id = 1; id <= 255; ++id) {
        const bool used = isTrainInfoId(id) || isReadinessId(id) || isClosureId(id);
        if (!used && !trainsetStationNumber(id)) continue;
        if (isLineTrainId(id)) {
            const int k = id - elementIds::lineTrainBase;
            if (sectionPoints(c.L.lineSections[k]).size() < 2)
                c.errors.push_back(std::string(layoutSourceFile(LayoutTable::LineSections)) + ": lineSection " +
                                    std::to_string(k) + ": the train keys accept id " + std::to_string(id) +
                                    ", but the section is not drawn");
            continue;
        }
        const int i = c.stationTrackIndex(id);
        if (!i) continue;  // reported as missing by the record checks
        const int station = trainsetStationNumber(id);
        if (station && c.L.stationTracks[i].stationIndex != station)
            c.fault(LayoutTable::StationTracks, i, "stationIndex",
                    "must be " + std::to_string(station) + ": trainsets stand here and are recorded at station " +
                        std::to_string(station));
    }
    // The plan stands its trainsets only on tracks of the protocol's station table.
    for (int p = 0; p < trainsetPlanLength; ++p) {
        const TrainsetPlanEntry& e = trainsetPlan[p];
        for (int id : {int(e.elementId), int(e.otherwiseElement)})
            if (id != 0 && (!trainsetStationNumber(id) || !c.stationTrackIndex(id)))
                c.errors.push_back(std::string("trainset plan: hour ") + std::to_string(e.hour) + ", train " + e.train +
                                    ": element " + std::to_string(id) +
                                    " is no platform track of the station table the protocol uses");
    }
}

}  // namespace layoutChecks
