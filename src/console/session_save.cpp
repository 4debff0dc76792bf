// The save file: a header (magic, format version, payload length, checksum) and the payload,
// every field written one by one in little-endian order by the same visitor that reads it
// back, so that the two can never disagree. The payload begins with the sizes of the tables,
// so a file of a program with other tables is refused rather than misread.
#include "console/session_save.h"

#include <cstring>
#include <type_traits>

#include "timetable/calendar.h"

// The save writes the records field by field in visit() below. A field added to one of them must
// be saved there too, or left out there with the reason, or a resumed run goes its own way:
// these sizes (of this 64-bit Linux build) make the compiler say so. Update them once decided.
#if defined(__x86_64__) && defined(__linux__)
static_assert(sizeof(ConsoleState) == 272, "a field of ConsoleState: save it in visit() or say why not");
static_assert(sizeof(InterlockingState) == 1216, "a field of InterlockingState: save it in visit() or say why not");
static_assert(sizeof(TrafficState) == 608, "a field of TrafficState: save it in visit() or say why not");
static_assert(sizeof(TimetableState) == 704, "a field of TimetableState: save it in visit() or say why not");
static_assert(sizeof(AutoDispatchState) == 56 && sizeof(Reservation) == 20 && sizeof(RefusedRoute) == 8,
              "a field of the automatic dispatcher's state: save it in visit() or say why not");
static_assert(sizeof(ExerciseState) == 136 && sizeof(ExerciseEvent) == 144,
              "a field of the exercise's state: save it in visit() or say why not");
#endif

namespace {

// Exactly eight characters with no terminating zero, so it is compared with memcmp over 8 bytes
// and never handled as a C string.
constexpr char magic[8] = {'S', 'T', 'A', 'V', 'S', 'A', 'V', '\x1a'};
// Magic 8, version 4, payload length 8 and checksum 8 make 28 bytes. decodeSession reads the
// fields at the fixed offsets 8, 12 and 20 and takes the payload from offset 28, so a new header
// field has to change those offsets too.
constexpr std::size_t headerSize = 8 + 4 + 8 + 8;
// Bounds of the lists, far above anything a run makes, so that a damaged count is refused
// before it asks for memory.
constexpr std::size_t longestList = 1u << 20;
constexpr std::size_t longestText = 1u << 16;

// dataFilesHash runs through the files in this order, and the result is stored in each save.
// Reordering or extending the list makes existing saves fail the comparison in checkSessionFiles.
const char* const dataFileNames[] = {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"};
const char* const outputNames[] = {"PROTOKOL.DAT", "DENIK.TXT"};

// Writes the low byte first whatever the machine's own byte order: put(b, 0x0201, 2) appends 0x01
// and then 0x02. Bits above the requested bytes are dropped.
void put(Bytes& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// The inverse of put. It does no bounds check, so the caller must know that this many bytes are
// there: Reader asks take() first, decodeSession compares the file with headerSize.
uint64_t get(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// The saving half of the visitor. It takes its arguments by non-const reference only so that
// visit() can call it and Reader in the same way; the values stay as they are.
class Writer {
public:
    static constexpr bool reading = false;
    Bytes bytes;

    template <typename T>
    void operator()(T& v) {
        // An enum is written as its underlying integer, so changing the underlying type of a saved
        // enum changes the width of the field in the file.
        if constexpr (std::is_enum_v<T>) {
            auto u = static_cast<std::underlying_type_t<T>>(v);
            (*this)(u);
        } else {
            static_assert(std::is_integral_v<T>);
            // The width in the file is sizeof(T), so widening a field's type alters the format.
            // Going through the unsigned type keeps the sign bits within that width: a 16-bit -1
            // is written as FF FF.
            put(bytes, uint64_t(std::make_unsigned_t<T>(v)), int(sizeof(T)));
        }
    }
    // A bool has no unsigned counterpart for the template above, so it needs this overload, which
    // as a non-template wins for an exact match.
    void operator()(bool& v) { bytes.push_back(v ? 1 : 0); }
    template <std::size_t N>
    void operator()(FixedString<N>& s) {
        // The length byte is followed by the whole character array, not just the used part, so the
        // field takes the same space for a short text as for a full one. Reader relies on that
        // when it steps over 1 + N bytes.
        bytes.push_back(s.length);
        bytes.insert(bytes.end(), s.chars.begin(), s.chars.end());
    }
    void operator()(std::string& s) {
        uint32_t n = uint32_t(s.size());
        (*this)(n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // A list's length; the reader refuses one above `most`.
    void count(std::size_t& n, std::size_t) {
        uint32_t v = uint32_t(n);
        (*this)(v);
    }
    // A fixed size the reader must find as written.
    void size(const char*, uint32_t n) { (*this)(n); }
};

// The loading half of the visitor. The first error is kept and stops all further progress: after
// it, take() refuses, numbers come back as zero and the position stays put. So visit() can run to
// its end without checking each field, and the caller looks at the error once.
class Reader {
public:
    static constexpr bool reading = true;
    Reader(const uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
    std::string error;

    bool take(std::size_t n) {
        if (!error.empty()) return false;
        // Compares with what is left instead of computing p_ + n, which could point beyond the
        // buffer for a large n.
        if (std::size_t(end_ - p_) < n) {
            error = "the file is damaged: it ends in the middle of its tables";
            return false;
        }
        return true;
    }
    // A state letter as its byte; the save keeps whatever the tables held.
    template <typename T>
        requires std::is_enum_v<T>
    void operator()(T& v) {
        std::underlying_type_t<T> u{};
        (*this)(u);
        v = static_cast<T>(u);
    }
    template <typename T>
    void operator()(T& v) {
        if (!take(sizeof(T))) {
            v = T{};
            return;
        }
        // Converts through the unsigned type of the same width, so the sign returns: FF FF read
        // into a 16-bit signed field gives -1 again.
        v = T(std::make_unsigned_t<T>(get(p_, int(sizeof(T)))));
        p_ += sizeof(T);
    }
    void operator()(bool& v) {
        uint8_t b = 0;
        (*this)(b);
        // Writer produces only 0 and 1, so any other byte cannot come from it. The value is still
        // set, to false, since fault() only records the error and does not leave the function.
        if (b > 1) fault("a flag that is neither set nor clear");
        v = b == 1;
    }
    template <std::size_t N>
    void operator()(FixedString<N>& s) {
        if (!take(1 + N)) return;
        // The clamp on the next line is needed besides the fault: reading goes on after a fault,
        // and the length must not exceed N even in a session that will be refused.
        if (p_[0] > N) fault("a text longer than its field");
        s.length = uint8_t(std::min<std::size_t>(p_[0], N));
        std::memcpy(s.chars.data(), p_ + 1, N);
        p_ += 1 + N;
    }
    void operator()(std::string& s) {
        uint32_t n = 0;
        (*this)(n);
        // The fault comes before take() on purpose: once an error is recorded, take() returns
        // false, so an oversized length never reaches assign().
        if (n > longestText) fault("a text longer than any the program writes");
        if (!take(n)) return;
        s.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
    }
    void count(std::size_t& n, std::size_t most) {
        uint32_t v = 0;
        (*this)(v);
        if (v > most) fault("a list longer than any the program keeps");
        // Any error, including one from an earlier field, turns the count into 0, so the caller
        // sizes its vector to nothing. A damaged count of 0xFFFFFFFF therefore allocates no
        // elements.
        n = error.empty() ? v : 0;
    }
    void size(const char* what, uint32_t n) {
        uint32_t v = 0;
        (*this)(v);
        // Only the first differing table is reported. Once the error is set, the fixed loops in
        // visit() still run over this program's sizes but read nothing more from the file.
        if (error.empty() && v != n)
            error = std::string("the save is of a program with other tables (") + what + " " + std::to_string(v) +
                    ", here " + std::to_string(n) + ")";
    }
    // Keeps an earlier error, because whatever is read after the first one is only a consequence
    // of it.
    void fault(const std::string& what) {
        if (error.empty()) error = "the file holds an impossible value: " + what;
    }
    bool atEnd() const { return p_ == end_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// One function for both directions: when reading, the vector is replaced by n value-initialised
// elements before each is filled; when writing, the elements are visited where they are. The
// callback must take its element by reference, or the values read would be lost.
template <typename A, typename T, typename F>
void list(A& a, std::vector<T>& v, F each) {
    std::size_t n = v.size();
    a.count(n, longestList);
    if constexpr (A::reading) v.assign(n, T{});
    for (T& x : v) each(x);
}

// The parts of a session, wherever they live: in a world when saving, in a SavedSession when
// reading.
struct Parts {
    // All members are references, so nothing is copied and the objects must outlive the visit.
    // encodeSession binds the last three to its own local variables, decodeSession to members of
    // the SavedSession.
    ConsoleState& console;
    LayoutTables& layout;
    InterlockingState& ilk;
    TrafficState& traffic;
    TimetableState& tt;
    AutoDispatchState& autoDispatch;
    ExerciseState& exercise;
    std::string& randomState;
    CalendarDate& clockDate;
    int64_t& clockMs;
};

template <typename A>
void route(A& a, RouteDefinition& r) {
    a(r.startId);
    a(r.endId);
    a(r.trainNumber);
    for (uint8_t& s : r.pathSections) a(s);
    for (uint8_t& s : r.checkSections) a(s);
    a(r.routeTarget);
}

template <typename A>
void timetableRecord(A& a, TimetableRecord& r) {
    a(r.category);
    a(r.trainNumber);
    a(r.originStation);
    a(r.destinationStation);
    a(r.direction);
    a(r.maxSpeed);
    a(r.trainLength);
    for (uint8_t& s : r.stopStation) a(s);
    for (uint16_t& t : r.arrivalTime) a(t);
    for (uint16_t& t : r.departureTime) a(t);
    a(r.nextTrain);
}

template <typename A>
void event(A& a, ExerciseEvent& e) {
    // The kind passes through a local byte, so it takes one byte in the file whatever the enum's
    // own type. When writing, the assignment back stores the same value; when reading, it is what
    // delivers the result. impossibleValue checks the range later.
    uint8_t kind = uint8_t(e.kind);
    a(kind);
    e.kind = ExerciseEvent::Kind(kind);
    a(e.sourceLine);
    a(e.at);
    a(e.until);
    a(e.station);
    a(e.track);
    a(e.lineNumber);
    a(e.signal);
    a(e.depot);
    a(e.train);
    a(e.minutes);
    a(e.text);
}

// The order of the calls is the layout of the file. No format version is passed in, so every
// format from oldestSessionFormat on must have the same fields here; a field added, moved or
// resized would shift all that follows it in older files.
template <typename A>
void visit(A& a, Parts& p) {
    // These must stay first: the loops below run to the same constants without storing a count, so
    // a file with other table sizes has to be recognised before the first entry is read.
    a.size("trackSections", trackSectionCount);
    a.size("lineSections", lineSectionCount);
    a.size("signals", signalCount);
    a.size("stationTracks", stationTrackCount);
    a.size("setRoutes", setRouteSlots);
    a.size("releaseTimers", releaseTimerSlots);
    a.size("lines", lineCount);
    a.size("board", boardSlots);
    a.size("heldTrains", heldTrainCapacity);
    a.size("lineWaits", lineWaitSlots);

    a(p.clockDate.year);
    a(p.clockDate.month);
    a(p.clockDate.day);
    a(p.clockMs);
    a(p.randomState);

    // Not saved: the pass's own readings and mode (nextTickAt, operatorMode, elementId), the
    // scan mode of the command line, and what only the screen shows (the last drawn clock
    // figures, the place, key help page, quit prompt, pending mark and countdowns), which a
    // resumed run draws afresh.
    ConsoleState& c = p.console;
    a(c.simTime);
    a(c.startHour);
    a(c.speedFactor);
    a(c.simDay);
    a(c.simMonth);
    a(c.simYear);
    a(c.dayNumber);
    a(c.tickReference);
    a(c.pointerX);
    a(c.pointerY);
    a(c.messages.messageBarClearTime);
    a(c.messages.infoBoxClearTime);
    a(c.messages.soundEnabled);
    a(c.aids);

    // The layout's run-time fields; the rest comes from its files.
    for (int i = 1; i <= trackSectionCount; ++i) {
        TrackSection& s = p.layout.trackSections[i];
        a(s.state);
        a(s.occupyTime);
        a(s.freeTime);
    }
    for (int i = 1; i <= lineSectionCount; ++i) {
        LineSection& s = p.layout.lineSections[i];
        a(s.state);
        a(s.occupyTime);
        a(s.freeTime);
        a(s.trainNumber);
    }
    for (int i = 1; i <= signalCount; ++i) a(p.layout.signals[i].state);
    for (int i = 1; i <= stationTrackCount; ++i) {
        StationTrack& t = p.layout.stationTracks[i];
        a(t.trainNumber);
        a(t.departureState);
        a(t.departureTime);
    }

    InterlockingState& il = p.ilk;
    for (int i = 1; i <= setRouteSlots; ++i) route(a, il.setRoutes[i]);
    route(a, il.routeBuffer);
    for (int i = 1; i <= lineCount; ++i) a(il.lineDirections[i]);
    a(il.clickCount);
    a(il.selectedStart);
    a(il.selectedEnd);
    for (int i = 1; i <= releaseTimerSlots; ++i) {
        ReleaseTimer& t = il.releaseTimers[i];
        a(t.expiry);
        a(t.startId);
        a(t.endId);
        for (uint8_t& s : t.sections) a(s);
        a(t.kind);
    }
    for (bool& f : il.signalFailed) a(f);
    // Not saved: the release timers' due time, which the scan works out afresh like those of
    // the layout's tables.

    TrafficState& tr = p.traffic;
    for (DepotState& d : tr.depots) {
        a(d.nextDepotRun);
        a(d.depotRunDue);
        a(d.depotRunDay);
        a(d.depotRunTrain);
        a(d.depotPromptOpen);
    }
    for (TrainNumber& t : tr.heldTrains) a(t);
    a(tr.heldTrainCount);
    for (int i = 1; i <= lineWaitSlots; ++i) {
        LineWait& lw = tr.lineWaits[i];
        a(lw.since);
        a(lw.nextNotice);
        a(lw.heldBehind);
    }
    list(a, tr.graphEvents.events, [&](PathEvent& e) {
        a(e.kind);
        a(e.time);
        a(e.station);
        a(e.track);
        a(e.train);
    });
    // Copied through a 64-bit local so that the width in the file does not follow size_t. When
    // writing, the value simply goes back unchanged.
    uint64_t pruneAt = tr.graphEvents.pruneAt;
    a(pruneAt);
    tr.graphEvents.pruneAt = std::size_t(pruneAt);
    a(tr.graphEvents.recorded);

    // Not saved: the records of KVA.GVD and their packed numbers, which come from the file.
    TimetableState& tt = p.tt;
    timetableRecord(a, tt.lastLookup);
    a(tt.lastLookupFound);
    for (int i = 1; i <= boardSlots; ++i) {
        a(tt.departureBoard[i].trainNumber);
        a(tt.departureBoard[i].text);
    }
    a(tt.circulationDate.day);
    a(tt.circulationDate.month);
    a(tt.circulationDate.year);

    AutoDispatchState& ad = p.autoDispatch;
    a(ad.enabled);
    a(ad.nextLook);
    list(a, ad.reservations, [&](Reservation& r) {
        a(r.track);
        a(r.train);
        a(r.since);
        a(r.origin);
    });
    list(a, ad.refused, [&](RefusedRoute& r) {
        a(r.start);
        a(r.end);
        a(r.until);
    });

    ExerciseState& x = p.exercise;
    a(x.active);
    Exercise& e = x.exercise;
    a(e.title);
    a(e.day);
    a(e.month);
    a(e.year);
    a(e.hour);
    a(e.speed);
    list(a, e.events, [&](ExerciseEvent& ev) { event(a, ev); });
    // stage and effectAt run parallel to the event list, one entry per event, but are stored with
    // counts of their own. impossibleValue refuses a save in which the three lengths differ.
    list(a, x.stage, [&](uint8_t& s) { a(s); });
    list(a, x.effectAt, [&](SimTime& t) { a(t); });
}

// Whatever a run can leave in the tables; anything else is a forged or broken file, which
// could make the program reach outside its tables.
std::string impossibleValue(const SavedSession& s) {
    // Returns an empty string when all is in range, otherwise the name of the first offending
    // value, which decodeSession puts into its error message. It is called only after a complete
    // read, since after an error the fields would be zeros or leftovers.
    const ConsoleState& c = s.console;
    // Accepts 1, 3, 5, 7 and 9; a speed of 4 is refused by the remainder test.
    if (c.speedFactor < 1 || c.speedFactor > 9 || c.speedFactor % 2 == 0) return "speed " + std::to_string(c.speedFactor);
    if (c.startHour > 23) return "start hour";
    if (c.simMonth < 1 || c.simMonth > 12 || c.simDay < 1 || c.simDay > 31 || c.simYear < validityFirstDay.year ||
        c.simYear > validityLastDay.year)
        return "date";
    if (c.pointerX < 0 || c.pointerX > 639 || c.pointerY < 0 || c.pointerY > 479) return "pointer position";
    auto sectionIndex = [](int v) { return v >= 0 && v <= trackSectionCount; };
    // A route target is either a track section number, 0 included, or 200 plus a line section
    // number counted from 1. So 203 means line section 3 and passes if simulatedLineSections is at
    // least 3.
    auto target = [](int v) { return v <= trackSectionCount || (v > 200 && v - 200 <= simulatedLineSections); };
    // The extra turn, i equal to setRouteSlots + 1, checks routeBuffer with the same rules. A
    // message naming setRoutes with that index therefore means the buffer.
    for (int i = 1; i <= setRouteSlots + 1; ++i) {
        const RouteDefinition& r = i <= setRouteSlots ? s.ilk.setRoutes[i] : s.ilk.routeBuffer;
        for (uint8_t v : r.pathSections)
            if (!sectionIndex(v)) return "setRoutes[" + std::to_string(i) + "].pathSections";
        for (uint8_t v : r.checkSections)
            if (!sectionIndex(v)) return "setRoutes[" + std::to_string(i) + "].checkSections";
        if (!target(r.routeTarget)) return "setRoutes[" + std::to_string(i) + "].routeTarget";
    }
    for (int i = 1; i <= releaseTimerSlots; ++i) {
        const ReleaseTimer& t = s.ilk.releaseTimers[i];
        for (uint8_t v : t.sections)
            if (!sectionIndex(v)) return "releaseTimers[" + std::to_string(i) + "].sections";
        if (t.kind != '0' && t.kind != 'A' && t.kind != 'C') return "releaseTimers[" + std::to_string(i) + "].kind";
    }
    for (int i = 1; i <= lineCount; ++i)
        if (const LineDirection d = s.ilk.lineDirections[i];
            d != LineDirection::Unclaimed && d != LineDirection::L && d != LineDirection::P)
            return "lineDirections";
    // nextDepotRun counts from 1, so depot 0 may hold 1 to 8 and depot 1 only 1 or 2. The lengths
    // are written out here and must follow any change to the depots' schedules.
    const int scheduleLengths[2] = {8, 2};
    for (int d = 0; d < 2; ++d)
        if (s.traffic.depots[d].nextDepotRun < 1 || s.traffic.depots[d].nextDepotRun > scheduleLengths[d])
            return "depots[" + std::to_string(d) + "].nextDepotRun";
    if (s.traffic.heldTrainCount < 0 || s.traffic.heldTrainCount > heldTrainCapacity) return "heldTrainCount";
    for (const Reservation& r : s.autoDispatch.reservations)
        if (r.track < 0 || r.track > stationTrackCount || r.origin < 0 || r.origin > stationTrackCount)
            return "a reservation's track";
    const ExerciseState& x = s.exercise;
    if (x.stage.size() != x.exercise.events.size() || x.effectAt.size() != x.exercise.events.size())
        return "the exercise's progress";
    for (uint8_t st : x.stage)
        if (st > EventDone) return "an exercise event's stage";
    for (const ExerciseEvent& e : x.exercise.events) {
        if (e.kind < ExerciseEvent::HoldDeparture || e.kind > ExerciseEvent::Message) return "an exercise event's kind";
        if (e.station < 0 || e.station > stationCount || e.lineNumber < 0 || e.lineNumber > lineCount ||
            e.signal < 0 || e.signal > 255 || e.depot < 0 || e.depot > 1)
            return "an exercise event's place";
    }
    return {};
}

// Hashes the whole file as it stands and hands back its length through the reference. Both are
// needed together: the file may grow later, and checkSessionFiles then hashes only that many
// bytes.
uint64_t fileHash(Files& files, const char* name, uint64_t& length) {
    const Bytes b = files.readRecords(name, 0);
    length = b.size();
    return sessionHash(b.data(), b.size());
}

uint64_t dataFilesHash(Files& files) {
    uint64_t h = sessionHash(nullptr, 0);
    for (const char* name : dataFileNames) {
        // Each file's hash is the seed for the next, so the result is that of all the files laid
        // end to end in the order of the list.
        const Bytes b = files.readRecords(name, 0);
        h = sessionHash(b.data(), b.size(), h);
    }
    return h;
}

// The exercise log counts as an output only while an exercise is active. decodeSession passes true
// to get every name that a save may contain.
std::vector<const char*> outputsOf(bool exercise) {
    std::vector<const char*> names(std::begin(outputNames), std::end(outputNames));
    if (exercise) names.push_back(exerciseLogName);
    return names;
}

// The box's corner coordinates are inclusive, hence the + 1: columns 10 to 19 would be 10 wide.
constexpr int infoBoxWidth = infoBoxX2 - infoBoxX1 + 1, infoBoxHeight = infoBoxY2 - infoBoxY1 + 1;
// Two pixels share a byte, four bits each, and the + 1 rounds an odd number up: 101 pixels need 51
// bytes.
constexpr std::size_t infoBoxBytes = (std::size_t(infoBoxWidth) * infoBoxHeight + 1) / 2;

// The part of format 2: whether the information box showed anything, and if so its key help
// page and its pixels.
template <class V>
void visitInfoBox(V& a, std::vector<uint8_t>& pixels, int& keyHelpPage) {
    // When writing, an empty vector means that no box was showing. When reading, the flag from the
    // file replaces this value, and the vector must come in empty because it is left alone if the
    // flag is clear.
    bool shown = !pixels.empty();
    a(shown);
    if (!shown) return;
    a(keyHelpPage);
    if constexpr (V::reading) {
        if (keyHelpPage < 0 || keyHelpPage > 3) a.fault("key help page " + std::to_string(keyHelpPage));
        pixels.assign(infoBoxBytes, 0);
    }
    for (uint8_t& b : pixels) a(b);
}

}  // namespace

// XOR, then multiply, with unsigned overflow wrapping modulo 2 to the 64th, so the result is the
// same on every machine. Passing an earlier result as the seed continues that hash over further
// data. Any change here invalidates the checksums and file hashes in existing saves.
uint64_t sessionHash(const uint8_t* data, std::size_t size, uint64_t seed) {
    uint64_t h = seed;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

Bytes encodeSession(World& w) {
    // The random state and the clock belong to the pc object and are not in the world's tables, so
    // they are fetched into locals that Parts can refer to.
    std::string random = w.pc->randomState();
    CalendarDate date;
    int64_t ms = 0;
    w.pc->clockState(date, ms);
    Parts parts{w.console, w.layout, w.ilk, w.traffic, w.tt, w.autoDispatch, w.exercise, random, date, ms};
    Writer payload;
    visit(payload, parts);
    Files& files = w.files();
    // From here on the fields lie outside visit(), so decodeSession has to read them back by hand
    // in the same order: data hash, output list, information box.
    uint64_t data = dataFilesHash(files);
    payload(data);
    std::vector<const char*> names = outputsOf(w.exercise.active);
    std::size_t n = names.size();
    payload.count(n, 8);
    for (const char* name : names) {
        std::string s = name;
        uint64_t length = 0;
        uint64_t hash = fileHash(files, name, length);
        payload(s);
        payload(length);
        payload(hash);
    }
    std::vector<uint8_t> box;
    int keyHelpPage = w.console.messages.keyHelpPage;
    // A clear time other than idleTime means that the box is showing something. Otherwise the
    // vector stays empty and visitInfoBox writes a single clear flag.
    if (w.console.messages.infoBoxClearTime != idleTime) {
        box.assign(infoBoxBytes, 0);
        const Graphics& g = w.gfx();
        for (int y = 0; y < infoBoxHeight; ++y)
            for (int x = 0; x < infoBoxWidth; ++x) {
                const std::size_t i = std::size_t(y) * infoBoxWidth + std::size_t(x);
                // An even pixel index goes into the low half of its byte and an odd one into the
                // high half: pixel 5 lands in byte 2, shifted by 4. drawSavedInfoBox unpacks with
                // the same arithmetic.
                box[i / 2] |= uint8_t((g.getPixel(infoBoxX1 + x, infoBoxY1 + y) & 15) << (i % 2 * 4));
            }
    }
    visitInfoBox(payload, box, keyHelpPage);

    // The header can only be built now, because it holds the payload's length and checksum. The
    // checksum covers the payload alone, not the header.
    Bytes file(magic, magic + 8);
    put(file, sessionFormatVersion, 4);
    put(file, payload.bytes.size(), 8);
    put(file, sessionHash(payload.bytes.data(), payload.bytes.size()), 8);
    file.insert(file.end(), payload.bytes.begin(), payload.bytes.end());
    return file;
}

// The header tests run in an order where each makes the next possible, and the tables are read
// only once the checksum agrees. On false, the error says why and s may be partly filled, so it
// must not be applied.
bool decodeSession(const Bytes& file, SavedSession& s, std::string& error) {
    if (file.size() < 8 || std::memcmp(file.data(), magic, 8) != 0) {
        error = "not a saved session of this program";
        return false;
    }
    if (file.size() < headerSize) {
        error = "the file is damaged: its header is cut short";
        return false;
    }
    const uint32_t version = uint32_t(get(file.data() + 8, 4));
    if (version < oldestSessionFormat || version > sessionFormatVersion) {
        error = "a session saved in format " + std::to_string(version) + "; this program reads formats " +
                std::to_string(oldestSessionFormat) + " to " + std::to_string(sessionFormatVersion);
        return false;
    }
    const uint64_t length = get(file.data() + 12, 8);
    // The headerSize test above keeps this subtraction from wrapping below zero. The length must
    // match exactly, so a file with bytes added at the end is refused as well as one cut short.
    if (length != file.size() - headerSize) {
        error = "the file is damaged: it holds " + std::to_string(file.size() - headerSize) + " bytes of tables, its header says " +
                std::to_string(length);
        return false;
    }
    const uint8_t* payload = file.data() + headerSize;
    if (get(file.data() + 20, 8) != sessionHash(payload, length)) {
        error = "the file is damaged: its checksum does not match its contents";
        return false;
    }
    Reader r(payload, length);
    // s.layout is dereferenced here, so the caller's SavedSession must already have its layout
    // tables allocated.
    Parts parts{s.console, *s.layout, s.ilk, s.traffic, s.tt, s.autoDispatch, s.exercise, s.randomState, s.clockDate, s.clockMs};
    visit(r, parts);
    r(s.dataHash);
    std::size_t n = 0;
    r.count(n, 8);
    s.outputs.assign(n, {});
    for (SavedSession::Output& o : s.outputs) {
        r(o.name);
        r(o.length);
        r(o.hash);
    }
    // Format 1 has no information box, so both fields get their empty values here, and
    // visitInfoBox needs the empty vector for format 2 as well.
    s.infoBox.clear();
    s.keyHelpPage = 0;
    if (version >= 2) visitInfoBox(r, s.infoBox, s.keyHelpPage);
    // A correct checksum does not prove that the fields add up to the payload's length; bytes left
    // over mean that the writer laid out its tables differently.
    if (r.error.empty() && !r.atEnd()) r.error = "the file is damaged: it goes on after its tables";
    if (r.error.empty())
        if (const std::string v = impossibleValue(s); !v.empty()) r.fault(v);
    if (r.error.empty()) {
        bool known = true;
        // applySession rewrites the files named in this list, so a name is accepted only if
        // outputsOf can produce it.
        for (const SavedSession::Output& o : s.outputs) {
            bool ok = false;
            for (const char* name : outputsOf(true)) ok = ok || o.name == name;
            known = known && ok;
        }
        if (!known) r.fault("an output file of another name");
    }
    error = r.error;
    return error.empty();
}

// Belongs between decodeSession and applySession: it only reads, so a refusal here leaves the
// files and the running world untouched.
bool checkSessionFiles(Files& files, const SavedSession& s, std::string& error) {
    for (const char* name : dataFileNames)
        if (!files.exists(name)) {
            error = std::string("the railway's data file ") + name + " is missing";
            return false;
        }
    if (dataFilesHash(files) != s.dataHash) {
        error = "the railway's data files are not those the session was saved with";
        return false;
    }
    for (const SavedSession::Output& o : s.outputs) {
        if (!files.exists(o.name)) {
            error = o.name + " is missing";
            return false;
        }
        const Bytes b = files.readRecords(o.name, 0);
        // An output may have grown since the save, so only its first o.length bytes are compared:
        // with 100 saved and 250 there now, the first 100 count. The size test comes first to keep
        // the hash inside the bytes read.
        if (b.size() < o.length || sessionHash(b.data(), std::size_t(o.length)) != o.hash) {
            error = o.name + " no longer begins with what it held when the session was saved";
            return false;
        }
    }
    return true;
}

// Expects the layout to be loaded already, as takeUpSession does, because only the run-time fields
// are copied over it. It also cuts the output files back on disk, so it should run only on a
// session that decodeSession and checkSessionFiles have accepted.
void applySession(World& w, const SavedSession& s) {
    ConsoleState& c = w.console;
    const ScanMode scans = c.scanMode;  // the command line's, not the saved run's
    c = s.console;
    c.scanMode = scans;
    // What the screen showed is drawn afresh from the tables.
    c.lastDrawnSecond = c.lastDrawnMinute = 65;
    c.operatorMode = 0;
    c.elementId = 0;
    c.quitRequested = false;
    c.shownPlace = 0;
    c.messages.keyHelpPage = 0;
    c.quitPromptOpen = false;
    c.pendingMark = PendingMark{};
    for (DelayCountdown& d : c.countdowns) d = DelayCountdown{};

    // Field by field rather than as a whole: the saved layout holds only what visit() read, and
    // copying the complete records would wipe out what came from the layout files.
    LayoutTables& L = w.layout;
    for (int i = 1; i <= trackSectionCount; ++i) {
        const TrackSection& from = s.layout->trackSections[i];
        TrackSection& t = L.trackSections[i];
        t.state = from.state;
        t.occupyTime = from.occupyTime;
        t.freeTime = from.freeTime;
    }
    for (int i = 1; i <= lineSectionCount; ++i) {
        const LineSection& from = s.layout->lineSections[i];
        LineSection& t = L.lineSections[i];
        t.state = from.state;
        t.occupyTime = from.occupyTime;
        t.freeTime = from.freeTime;
        t.trainNumber = from.trainNumber;
    }
    for (int i = 1; i <= signalCount; ++i) L.signals[i].state = s.layout->signals[i].state;
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& from = s.layout->stationTracks[i];
        StationTrack& t = L.stationTracks[i];
        t.trainNumber = from.trainNumber;
        t.departureState = from.departureState;
        t.departureTime = from.departureTime;
    }

    // The route table is not part of the save, so assigning s.ilk would replace it with whatever s
    // holds. It is moved aside first and put back together with its flag, which must stay in step
    // with it.
    std::vector<RouteDefinition> routes = std::move(w.ilk.routeTable);
    const bool routesRead = w.ilk.routeTableRead;
    w.ilk = s.ilk;
    w.ilk.routeTable = std::move(routes);
    w.ilk.routeTableRead = routesRead;
    w.ilk.refusals.clear();

    w.traffic = s.traffic;
    // The timetable records get the same treatment as the route table, since they come from
    // KVA.GVD and not from the save.
    std::vector<TimetableRecord> timetable = std::move(w.tt.fileRecords);
    const bool timetableRead = w.tt.fileRead;
    w.tt = s.tt;
    w.tt.fileRecords = std::move(timetable);
    w.tt.fileRead = timetableRead;
    w.autoDispatch = s.autoDispatch;
    w.exercise = s.exercise;

    // The scans' due times are not saved: they are worked out afresh from the tables.
    forgetDueTimes(w.layout);
    w.ilk.releaseTimersDue = 0;
    w.pc->setRandomState(s.randomState);
    w.pc->setClockState(s.clockDate, s.clockMs);

    // The outputs as they were at the save: what came after it is the future of another run.
    Files& files = w.files();
    for (const SavedSession::Output& o : s.outputs) {
        Bytes b = files.readRecords(o.name, 0);
        // Drops what was appended after the save. This relies on checkSessionFiles having found at
        // least o.length bytes; for a shorter file, resize would pad with zeros.
        b.resize(std::size_t(o.length));
        files.writeAll(o.name, b);
    }
}

void drawSavedInfoBox(World& w, const SavedSession& s) {
    // The vector is empty when no box was showing or the save is in format 1; then the screen and
    // the key help page are left as they are.
    if (s.infoBox.size() != infoBoxBytes) return;
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    for (int y = 0; y < infoBoxHeight; ++y)
        for (int x = 0; x < infoBoxWidth; ++x) {
            const std::size_t i = std::size_t(y) * infoBoxWidth + std::size_t(x);
            g.putPixel(infoBoxX1 + x, infoBoxY1 + y, (s.infoBox[i / 2] >> (i % 2 * 4)) & 15);
        }
    w.pc->showPointer();
    // applySession sets this page to 0 and redrawFromState clears the screen, so this function has
    // to come after both, as in takeUpSession.
    w.console.messages.keyHelpPage = s.keyHelpPage;
}

bool saveSession(World& w, std::string& error) {
    // replace() returns the error text, empty on success, and that text alone decides the result.
    error = w.files().replace(sessionFileName, encodeSession(w));
    return error.empty();
}
