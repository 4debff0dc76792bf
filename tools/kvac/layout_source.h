// The readable layout sources of data/layout/: four TOML files, one per layout file, whose
// records carry the fields of the in-memory records by their names plus a `place` that names
// the record for people. Reading them gives the tables exactly as the loader will hold them,
// and where each record came from, so every later message can point at the source line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout/layout.h"
#include "platform/files.h"

enum class LayoutTable { TrackSections, LineSections, Signals, StationTracks };

// The source file of a table, relative to data/, and the TOML key of its records.
const char* layoutSourceFile(LayoutTable t);
const char* layoutRecordKey(LayoutTable t);

struct RecordOrigin {
    std::string file;  // relative to data/, e.g. "layout/signals.toml"
    int line = 0;      // 0 for a record the sources do not list
    std::string place;
};

struct LayoutSource {
    LayoutTables tables{};
    // Records each file gets: the highest index listed (track and line sections) or the number
    // of records (signals, station tracks).
    int records[4] = {};
    RecordOrigin trackOrigin[trackSectionCount + 1];
    RecordOrigin lineOrigin[lineSectionCount + 1];
    RecordOrigin signalOrigin[signalCount + 1];
    RecordOrigin stationOrigin[stationTrackCount + 1];

    int recordCount(LayoutTable t) const { return records[int(t)]; }
    const RecordOrigin& origin(LayoutTable t, int index) const;
    RecordOrigin& origin(LayoutTable t, int index);
};

// "layout/track_sections.toml:14: trackSection 35 (ZH track 1)": where a message points.
std::string recordName(const LayoutSource& src, LayoutTable t, int index);

// Reads one source text into `src`. A fault adds a message naming the file, line, record and
// field; the record is then left out (or empty) so that reading can go on and report more.
void parseLayoutText(LayoutTable t, std::string_view text, std::string_view fileName, LayoutSource& src,
                     std::vector<std::string>& errors);

// Reads all four files from `dataDir`/layout/. A missing file is a fault like any other.
void readLayoutSources(const std::string& dataDir, LayoutSource& src, std::vector<std::string>& errors);

// The bytes of each layout file: its records in index order, runtime fields at their
// start-of-day values.
Bytes encodeLayoutFile(const LayoutSource& src, LayoutTable t);
