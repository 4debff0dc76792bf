// The names of the files a run reads and writes, all in its one working directory.
#pragma once

namespace dataFiles {

// The railway: layout (track sections, line sections, signals, station tracks), routes and
// timetable, written by the compiler and read at start-up.
inline constexpr const char* trackSections = "KVA.STU";
inline constexpr const char* lineSections = "KVA.TRU";
inline constexpr const char* signals = "KVA.NAV";
inline constexpr const char* stationTracks = "KVA.DOK";
inline constexpr const char* routes = "KVA.ZTB";
inline constexpr const char* timetable = "KVA.GVD";
// The six together; without every one of them the program does not start.
inline constexpr const char* const railway[6] = {trackSections, lineSections, signals,
                                                 stationTracks, routes,       timetable};

// Written by every run: the trainset plan of the day, the protocol of train movements and the
// journal of closures.
inline constexpr const char* trainsetPlan = "KVA.SUP";
inline constexpr const char* protocol = "PROTOKOL.DAT";
inline constexpr const char* journal = "DENIK.TXT";

}  // namespace dataFiles
