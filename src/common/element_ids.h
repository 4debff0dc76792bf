// Element ids: one byte names every element of the diagram that a record, a route or a click
// refers to, and the range it lies in says what kind of element it is.
#pragma once

namespace elementIds {

// The stations' exit signals, and beyond them up to lastStationSignal the other station
// signals a route may start from.
inline constexpr int firstExitSignal = 1, lastExitSignal = 41;
inline constexpr int lastStationSignal = 50;
// Marks drawn as a dot beside a track (shunting and depot signals): never a route's start.
inline constexpr int firstDotMark = 51, lastDotMark = 100;
// Station tracks; a route ends on a track id (up to lastTrackId) or runs onto a line.
inline constexpr int firstStationTrack = 101, lastStationTrack = 153;
inline constexpr int lastTrackId = 200;
// Line section k is named lineBase + k where a route leads onto it, and its train is clicked
// at lineTrainBase + k (k = 1..20).
inline constexpr int lineBase = 200;
inline constexpr int lineTrainBase = 220;
inline constexpr int firstLineTrain = lineTrainBase + 1, lastLineTrain = lineTrainBase + 20;
// The entry signals from the lines, and the whole range of line signal ids.
inline constexpr int firstEntrySignal = 201, lastEntrySignal = 218;
inline constexpr int firstLineSignal = 201, lastLineSignal = 250;
// A route may start at a line signal up to here.
inline constexpr int lastLineRouteStart = 240;

}  // namespace elementIds

inline bool isExitSignal(int id) { return id >= elementIds::firstExitSignal && id <= elementIds::lastExitSignal; }
inline bool isEntrySignal(int id) { return id >= elementIds::firstEntrySignal && id <= elementIds::lastEntrySignal; }
// Every signal a click may select as a route's start.
inline bool isSignalId(int id) {
    return (id >= 1 && id <= elementIds::lastStationSignal) ||
           (id >= elementIds::firstLineSignal && id <= elementIds::lastLineRouteStart);
}
// Every id a route may end at within a station.
inline bool isTrackId(int id) { return id >= elementIds::firstStationTrack && id <= elementIds::lastTrackId; }
// A clicked train on the line.
inline bool isLineTrainId(int id) { return id >= elementIds::firstLineTrain && id <= elementIds::lastLineTrain; }
