// data/layout/*.toml to the four layout tables, and the tables to KVA.STU, KVA.TRU, KVA.NAV
// and KVA.DOK. The sources hold the layout fields only; every runtime field is written at its
// start-of-day value, so the railway always starts with free sections, signals at stop, empty
// tracks and nothing pending.
#include "kvac/layout_source.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <toml++/toml.h>

#include "common/data_files.h"
#include "kvac/kvac.h"
#include "kvac/validator.h"
#include "layout/records.h"

namespace {

// The four arrays here are indexed by the number of the LayoutTable value, so their order must
// stay that of the enumeration: track sections, line sections, signals, station tracks.
const char* const sourceFiles[4] = {"layout/track_sections.toml", "layout/line_sections.toml", "layout/signals.toml",
                                    "layout/station_tracks.toml"};
// The name under which a file lists its records, also used in messages to say what kind of record
// is meant.
const char* const recordKeys[4] = {"trackSection", "lineSection", "signal", "stationTrack"};

// The keys a record of each table may have; anything else is a typing error in the source.
const std::set<std::string> allowedKeys[4] = {
    {"index", "place", "length", "x1", "y1", "x2", "y2", "x3", "y3"},
    {"index", "place", "length", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4", "x5", "y5", "x6", "y6", "nextP",
     "nextL"},
    {"elementId", "place", "direction", "section", "x", "y"},
    {"elementId", "place", "section", "exitSignalL", "exitSignalP", "stationIndex", "trackKind", "trackLabel"},
};

// Reads the fields of one source record, collecting faults under the record's name.
class FieldReader {
public:
    // Keeps references to the source table and the error list, so both must outlive the reader.
    // `where` is the text put before each message.
    FieldReader(const toml::table& t, std::string where, std::vector<std::string>& errors)
        : t_(t), where_(std::move(where)), errors_(errors) {}

    // Turns false at the first fault of the record and stays so; it speaks for the whole record up
    // to now, not for the last field read.
    bool ok() const { return ok_; }
    void fault(std::string_view field, const std::string& what) {
        errors_.push_back(where_ + ": " + std::string(field) + ": " + what);
        ok_ = false;
    }

    // A whole number in lo..hi; `fallback` when the field is left out and not required.
    int64_t integer(const char* key, int64_t lo, int64_t hi, bool required, int64_t fallback = 0) {
        // A field left out is a fault only when required; otherwise the fallback stands for it
        // without a message.
        const toml::node* n = t_.get(key);
        if (!n) {
            if (required) fault(key, "missing");
            return fallback;
        }
        // value_exact does no conversion, so 12.0 or "12" is refused where 12 is meant. Both
        // bounds are included: with 0..639, 639 passes, while 640 adds a fault and gives the
        // fallback. Reading goes on after that, so one pass reports all the bad fields of a
        // record.
        auto v = n->value_exact<int64_t>();
        if (!v || *v < lo || *v > hi) {
            fault(key, "must be a whole number " + std::to_string(lo) + ".." + std::to_string(hi));
            return fallback;
        }
        return *v;
    }
    std::string text(const char* key, std::size_t capacity, bool required) {
        const toml::node* n = t_.get(key);
        if (!n) {
            if (required) fault(key, "missing");
            return {};
        }
        auto v = n->value_exact<std::string>();
        if (!v) {
            fault(key, "must be a text in quotes");
            return {};
        }
        // Too long a text is refused, not cut. The size counts bytes, so a letter outside ASCII
        // takes more than one of the capacity.
        if (v->size() > capacity) {
            fault(key, "\"" + *v + "\" is longer than " + std::to_string(capacity) + " characters");
            return {};
        }
        return *v;
    }
    // `text` already holds the value to one byte, so only an empty text can fail the test here.
    // The check on ok_ keeps a missing or overlong field from getting a second message.
    char letter(const char* key) {
        std::string s = text(key, 1, true);
        if (ok_ && s.size() != 1) fault(key, "must be one letter");
        return s.empty() ? 0 : s[0];
    }
    // Without this a misspelt optional field would pass unnoticed: "nxtP" would leave nextP at 0
    // as if no link were meant.
    void onlyKnownKeys(const std::set<std::string>& allowed) {
        for (const auto& [k, v] : t_)
            if (!allowed.count(std::string(k.str()))) fault(k.str(), "is no field of this record");
    }

private:
    const toml::table& t_;
    std::string where_;
    std::vector<std::string>& errors_;
    bool ok_ = true;
};

constexpr int64_t maxX = 639, maxY = 479;

// Used twice: to fill the slots before a file is read, and as the start of each record, so the
// runtime fields do not depend on the source.
TrackSection emptyTrackSection() {
    TrackSection s;
    s.state = TrackSectionState::Free;
    s.occupyTime = idleTime;
    s.freeTime = idleTime;
    return s;
}

LineSection emptyLineSection() {
    LineSection s;
    s.state = LineSectionState::Free;
    s.occupyTime = idleTime;
    s.freeTime = idleTime;
    return s;
}

// A record's name before its fields have been read: its index or id if readable, its place.
std::string provisionalName(LayoutTable t, const toml::table& rec, std::string_view file, std::size_t ordinal) {
    // Sections are known by their index, signals and station tracks by their element id.
    const bool byIndex = t == LayoutTable::TrackSections || t == LayoutTable::LineSections;
    const toml::node* key = rec.get(byIndex ? "index" : "elementId");
    std::string s = std::string(file) + ":" + std::to_string(rec.source().begin.line) + ": " + recordKeys[int(t)] + " ";
    // The number is only tested for being whole, not for its range, so a record with a wrong id is
    // still named by the id its author wrote. Otherwise its place in the file serves, as in
    // "signal #3 of the file".
    if (key && key->value_exact<int64_t>())
        s += std::to_string(*key->value_exact<int64_t>());
    else
        s += "#" + std::to_string(ordinal) + " of the file";
    if (const toml::node* p = rec.get("place"); p && p->value_exact<std::string>())
        s += " (" + *p->value_exact<std::string>() + ")";
    return s;
}

void readTrackSection(FieldReader& f, TrackSection& s) {
    s = emptyTrackSection();
    // The upper bound is the largest int32_t, so the cast after the check cannot change the value.
    // The narrower casts below rest on their ranges in the same way.
    s.length = int32_t(f.integer("length", 0, 2147483647, true));
    // The points are separate fields in this record; the pointers let one loop fill them, matched
    // by position with the key names below.
    int16_t* xs[3] = {&s.x1, &s.x2, &s.x3};
    int16_t* ys[3] = {&s.y1, &s.y2, &s.y3};
    static const char* const xk[3] = {"x1", "x2", "x3"};
    static const char* const yk[3] = {"y1", "y2", "y3"};
    for (int i = 0; i < 3; ++i) {
        // The first two points make a section; the third is only there when it bends.
        *xs[i] = int16_t(f.integer(xk[i], 0, maxX, i < 2));
        *ys[i] = int16_t(f.integer(yk[i], 0, maxY, i < 2));
    }
}

void readLineSection(FieldReader& f, LineSection& s) {
    s = emptyLineSection();
    s.length = int32_t(f.integer("length", 0, 2147483647, true));
    // The first two points are required and the other four default to (0,0), which checkRecords
    // reads as not given.
    for (int i = 0; i < 6; ++i) {
        const std::string xk = "x" + std::to_string(i + 1), yk = "y" + std::to_string(i + 1);
        s.x[i] = int16_t(f.integer(xk.c_str(), 0, maxX, i < 2));
        s.y[i] = int16_t(f.integer(yk.c_str(), 0, maxY, i < 2));
    }
    // A link left out is 0. The range here only makes the value fit its byte; checkRecords decides
    // whether it names a section or an entry signal.
    s.nextP = uint8_t(f.integer("nextP", 0, 255, false));
    s.nextL = uint8_t(f.integer("nextL", 0, 255, false));
}

void readSignal(FieldReader& f, Signal& s) {
    s = Signal{};
    s.elementId = uint8_t(f.integer("elementId", 1, 255, true));
    // The cast takes whatever letter was written; checkRecords refuses all but L and P.
    s.direction = static_cast<Direction>(f.letter("direction"));
    s.state = SignalState::Stop;
    // Which table the section belongs to depends on the element id, so the exact limit is checked
    // in checkRecords and not here.
    s.section = uint8_t(f.integer("section", 1, 255, true));
    s.x = int16_t(f.integer("x", 0, maxX, true));
    s.y = int16_t(f.integer("y", 0, maxY, true));
}

void readStationTrack(FieldReader& f, StationTrack& s) {
    s = StationTrack{};
    s.elementId = uint8_t(f.integer("elementId", 1, 255, true));
    // Bounded by the table here because checkRecords uses this number as an index without a range
    // test of its own.
    s.section = uint8_t(f.integer("section", 1, trackSectionCount, true));
    // Both exit signals are required though 0 is allowed, so a track without one has to say so in
    // the source.
    s.exitSignalL = uint8_t(f.integer("exitSignalL", 0, 255, true));
    s.exitSignalP = uint8_t(f.integer("exitSignalP", 0, 255, true));
    s.stationIndex = uint8_t(f.integer("stationIndex", 0, 255, true));
    s.trackKind = f.letter("trackKind");
    s.trackLabel = f.text("trackLabel", 3, true);
    // An empty track: the state a track is left in after its train has gone.
    s.departureState = DepartureStage::Ready;
    s.departureTime = idleTime;
}

}  // namespace

const char* layoutSourceFile(LayoutTable t) { return sourceFiles[int(t)]; }
const char* layoutRecordKey(LayoutTable t) { return recordKeys[int(t)]; }

// The index is used as it comes, so the caller must keep it within the table. Station tracks fall
// under `default`, which gives every path a return.
const RecordOrigin& LayoutSource::origin(LayoutTable t, int index) const {
    switch (t) {
        case LayoutTable::TrackSections: return trackOrigin[index];
        case LayoutTable::LineSections: return lineOrigin[index];
        case LayoutTable::Signals: return signalOrigin[index];
        default: return stationOrigin[index];
    }
}

// Goes through the const version so that the switch stands only once. Casting const away is
// allowed because this object is not const here.
RecordOrigin& LayoutSource::origin(LayoutTable t, int index) {
    return const_cast<RecordOrigin&>(static_cast<const LayoutSource&>(*this).origin(t, index));
}

// Gives names such as "layout/signals.toml:12: signal 7 (place)". A record without an origin falls
// back on the table's own file name, and its line and place are left out.
std::string recordName(const LayoutSource& src, LayoutTable t, int index) {
    const RecordOrigin& o = src.origin(t, index);
    std::string s = (o.file.empty() ? std::string(sourceFiles[int(t)]) : o.file);
    if (o.line) s += ":" + std::to_string(o.line);
    s += std::string(": ") + recordKeys[int(t)] + " ";
    if (t == LayoutTable::Signals)
        s += std::to_string(src.tables.signals[index].elementId);
    else if (t == LayoutTable::StationTracks)
        s += std::to_string(src.tables.stationTracks[index].elementId);
    else
        s += std::to_string(index);
    if (!o.place.empty()) s += " (" + o.place + ")";
    return s;
}

// Appends messages instead of returning a result, so a caller must compare the error count before
// and after. A faulty record still lands in its slot with fallback values; the tables are fit for
// use only if no message was added.
void parseLayoutText(LayoutTable t, std::string_view text, std::string_view fileName, LayoutSource& src,
                     std::vector<std::string>& errors) {
    const int ti = int(t);
    const std::string file(fileName);
    toml::table doc;
    // A syntax error gives one message and ends the work on this file before any slot is touched.
    try {
        doc = toml::parse(text, fileName);
    } catch (const toml::parse_error& e) {
        errors.push_back(file + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
        return;
    }
    // A foreign key at the top level is reported, but the records are still read, so their faults
    // appear in the same run.
    for (const auto& [k, v] : doc)
        if (k.str() != recordKeys[ti])
            errors.push_back(file + ":" + std::to_string(v.source().begin.line) + ": " + std::string(k.str()) +
                             ": unknown; the records of this file are listed under " + recordKeys[ti]);
    const toml::array* records = doc[recordKeys[ti]].as_array();
    if (!records) {
        errors.push_back(file + ": " + recordKeys[ti] + ": missing; the file must list its records there");
        return;
    }

    const bool byIndex = t == LayoutTable::TrackSections || t == LayoutTable::LineSections;
    const int capacity = t == LayoutTable::TrackSections  ? trackSectionCount
                         : t == LayoutTable::LineSections ? lineSectionCount
                         : t == LayoutTable::Signals      ? signalCount
                                                          : stationTrackCount;
    // Indices may have gaps, so all slots get start-of-day values first. With records 1, 2 and 5
    // in the source, slots 3 and 4 remain free sections of this kind.
    if (byIndex)
        for (int i = 1; i <= capacity; ++i) {
            if (t == LayoutTable::TrackSections) src.tables.trackSections[i] = emptyTrackSection();
            else src.tables.lineSections[i] = emptyLineSection();
        }

    // `last` is the highest slot filled so far, `ordinal` the position in the file; they differ
    // when section indices skip numbers or a record is refused.
    int last = 0;
    std::size_t ordinal = 0;
    for (const toml::node& node : *records) {
        ++ordinal;
        const toml::table* rec = node.as_table();
        if (!rec) {
            errors.push_back(file + ":" + std::to_string(node.source().begin.line) + ": " + recordKeys[ti] + " #" +
                             std::to_string(ordinal) + " of the file: must be a record in braces");
            continue;
        }
        // The final name needs the origin and id that are only stored further down, so faults
        // until then go out under the provisional one.
        FieldReader f(*rec, provisionalName(t, *rec, file, ordinal), errors);
        f.onlyKnownKeys(allowedKeys[ti]);
        const std::string place = f.text("place", 200, true);
        // Asked only while the record has no fault, so a missing place is not reported a second
        // time as an empty one.
        if (f.ok() && place.empty()) f.fault("place", "must name the place of the record");

        int slot = 0;
        if (byIndex) {
            const int64_t index = f.integer("index", 1, capacity, true);
            // The range starts at 1, so 0 can only be the fallback of a refused index, which
            // already has its message.
            if (index == 0) continue;
            // One test catches both repeats and wrong order: after 4, another 4 or a 3 is refused,
            // while 7 is accepted and leaves 5 and 6 blank. A refused record does not move `last`.
            if (index <= last) {
                f.fault("index", "must be higher than the " + std::to_string(last) + " before it: records are listed in index order, each once");
                continue;
            }
            slot = last = int(index);
        } else {
            // Must come before the slot is used, since the position is the index into the table.
            if (int(ordinal) > capacity) {
                f.fault("elementId", "is record " + std::to_string(ordinal) + ", beyond the table's " + std::to_string(capacity) + " entries");
                continue;
            }
            slot = last = int(ordinal);
        }

        // The line number stored here is what makes `listed` true for the slot.
        RecordOrigin& o = src.origin(t, slot);
        o.file = file;
        o.line = int(rec->source().begin.line);
        o.place = place;
        switch (t) {
            case LayoutTable::TrackSections: readTrackSection(f, src.tables.trackSections[slot]); break;
            case LayoutTable::LineSections: readLineSection(f, src.tables.lineSections[slot]); break;
            case LayoutTable::Signals: readSignal(f, src.tables.signals[slot]); break;
            case LayoutTable::StationTracks: readStationTrack(f, src.tables.stationTracks[slot]); break;
        }
    }
    // The highest slot, not the number of records read: indices 1, 2 and 5 give 5, so loops up to
    // the count must expect blank slots between.
    src.records[ti] = last;
}

void readLayoutSources(const std::string& dataDir, LayoutSource& src, std::vector<std::string>& errors) {
    for (int i = 0; i < 4; ++i) {
        const std::string path = dataDir + "/" + sourceFiles[i];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            errors.push_back(std::string(sourceFiles[i]) + ": cannot be read from " + path);
            // A file that cannot be opened does not keep the others from being read and reported.
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        parseLayoutText(LayoutTable(i), text.str(), sourceFiles[i], src, errors);
    }
}

Bytes encodeLayoutFile(const LayoutSource& src, LayoutTable t) {
    Bytes out;
    const LayoutTables& L = src.tables;
    // Starts at 1 because slot 0 holds no record. Blank slots in a gap are written too, which
    // keeps each record's position in the file equal to its index.
    for (int i = 1; i <= src.recordCount(t); ++i) switch (t) {
            case LayoutTable::TrackSections: encodeTrackSection(L.trackSections[i], out); break;
            case LayoutTable::LineSections: encodeLineSection(L.lineSections[i], out); break;
            case LayoutTable::Signals: encodeSignal(L.signals[i], out); break;
            case LayoutTable::StationTracks: encodeStationTrack(L.stationTracks[i], out); break;
        }
    return out;
}

void compileLayout(CompileContext& ctx) {
    auto owned = std::make_unique<LayoutSource>();
    LayoutSource& src = *owned;
    // The list may already hold messages from elsewhere, so success is judged by whether it has
    // grown, not by whether it is empty.
    const std::size_t before = ctx.errors.size();
    readLayoutSources(ctx.dataDir, src, ctx.errors);
    // Validated only after a clean read: fallback values would bring follow-on faults, such as an
    // x2 refused for being 640 and then read as 0.
    if (ctx.errors.size() == before) validateLayout(src, ctx.errors);
    if (ctx.errors.size() != before) return;
    Files out(ctx.outDir);
    // Nothing is written until all four tables have passed, so a faulty source leaves the output
    // files alone. The order of `railway` must match the enumeration too.
    for (int i = 0; i < 4; ++i) out.writeAll(dataFiles::railway[i], encodeLayoutFile(src, LayoutTable(i)));
    // Reached only on success; after an early return the context's layout and flag are as they
    // were before the call.
    ctx.layout = src.tables;
    ctx.layoutLoaded = true;
}
