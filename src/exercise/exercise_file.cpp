// The exercise file: readable TOML that an instructor writes by hand, so every fault is named
// with its line and field, and nothing half-understood is run.
#include <toml++/toml.h>

#include <cstdio>
#include <regex>
#include <set>

#include "exercise/exercise.h"
#include "layout/layout.h"
#include "timetable/calendar.h"

namespace {

// The message bar takes about this many characters of the small font.
constexpr std::size_t messageLength = 64;
// Upper bound for the minutes of a held departure and of a depot delay alike; readEvent accepts
// 1..600, both ends included.
constexpr int longestHold = 600;  // minutes

// Reads typed fields out of a TOML table and collects faults instead of stopping at the first, so
// one pass can report several. Each reading method returns true only when it has written `out`; on
// a missing or faulty field `out` keeps the value it had, which is how defaults survive.
struct Reader {
    std::vector<std::string>& errors;

    // The line comes from the node when there is one; a missing field has no node, so the caller
    // passes the line of its table, or 1 at the top level. With `where` in front of the key, a
    // message reads like "12: event 2: minutes: missing".
    void fault(const toml::node* n, int fallbackLine, const std::string& field, const std::string& what) {
        const int line = n ? int(n->source().begin.line) : fallbackLine;
        errors.push_back(std::to_string(line) + ": " + field + ": " + what);
    }

    // A text field; absent is a fault when required.
    bool text(const toml::table& t, int line, const char* key, std::string& out, bool required, const std::string& where) {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) fault(nullptr, line, where + key, "missing");
            return false;
        }
        if (!n->is_string()) {
            fault(n, line, where + key, "must be a text in quotes");
            return false;
        }
        // as_string gives a pointer to the TOML value, hence two stars to reach the std::string;
        // the type check above keeps that pointer from being null.
        out = **n->as_string();
        return true;
    }

    // The range lo..hi is inclusive at both ends.
    bool number(const toml::table& t, int line, const char* key, int lo, int hi, int& out, bool required,
                const std::string& where) {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) fault(nullptr, line, where + key, "missing");
            return false;
        }
        // value_exact converts nothing: 5.0 or "5" is refused where 5 is accepted. The range is
        // checked on the 64-bit value, so a huge number cannot wrap into range when it is narrowed
        // to int.
        const auto v = n->value_exact<int64_t>();
        if (!v || *v < lo || *v > hi) {
            fault(n, line, where + key, "must be a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
            return false;
        }
        out = int(*v);
        return true;
    }

    // "HH:MM" or "HH:MM:SS"; hours up to 47 reach into the next day.
    bool time(const toml::table& t, int line, const char* key, SimTime& out, bool required, const std::string& where) {
        std::string s;
        // text has already reported a missing or unquoted field, so nothing is added here and the
        // field gets a single fault.
        if (!text(t, line, key, s, required, where)) return false;
        static const std::regex form(R"((\d{1,2}):(\d{2})(?::(\d{2}))?)");
        std::smatch m;
        const toml::node* n = t.get(key);
        // regex_match must cover the whole text, so trailing characters are refused. The hour may
        // have one digit, the minutes and seconds need two; with at most two digits each, stoi
        // below cannot overflow.
        if (!std::regex_match(s, m, form)) {
            fault(n, line, where + key, "\"" + s + "\" is not a time HH:MM or HH:MM:SS");
            return false;
        }
        const int h = std::stoi(m[1]), mi = std::stoi(m[2]), se = m[3].matched ? std::stoi(m[3]) : 0;
        if (h > 47 || mi > 59 || se > 59) {
            fault(n, line, where + key, "\"" + s + "\" is not a time of the first two days (00:00 .. 47:59)");
            return false;
        }
        // Tenths of a second: "06:30" gives (6 * 60 + 30) * 60 * 10 = 234000, and "24:30" gives
        // 882000, half an hour into the second day.
        out = SimTime(((h * 60 + mi) * 60 + se) * 10);
        return true;
    }
};

// Returns the index of the code in stationCodes, counted from 1, so that 0 is free to mean "no
// such station".
int stationByCode(const std::string& code) {
    for (int i = 1; i <= stationCount; ++i)
        if (code == stationCodes[i]) return i;
    return 0;
}

std::string stationList(int last) {
    std::string s;
    for (int i = 1; i <= last; ++i) s += std::string(i > 1 ? ", " : "") + stationCodes[i];
    return s;
}

// The stations at the two ends of each line, as the movement code runs them.
constexpr int lineEnds[10 + 1][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {1, 10}, {9, 11}};

// An empty text passes, so callers that need content check for that themselves. Letters with
// diacritics are several bytes above 126 in UTF-8 and fail; in a text that passes, size() is
// therefore the number of characters.
bool printableAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c < 32 || c > 126) return false;
    return true;
}

const std::set<std::string> topKeys = {"title", "date", "hour", "speed", "event"};
// The fields of all kinds together, plus at and kind. It lets readEvent tell a misspelt field from
// one that belongs to another kind; a field added to fieldsOf must be added here too, or it is
// reported as unknown.
const std::set<std::string> eventKeys = {"at",    "kind",    "train",  "station", "track", "minutes",
                                         "until", "between", "signal", "depot",   "text"};

// Which fields each kind takes besides at and kind.
std::set<std::string> fieldsOf(ExerciseEvent::Kind k) {
    switch (k) {
    case ExerciseEvent::HoldDeparture: return {"train", "station", "minutes"};
    case ExerciseEvent::CloseTrack: return {"station", "track", "until"};
    case ExerciseEvent::CloseLine: return {"between", "until"};
    case ExerciseEvent::SignalFailure: return {"signal", "until"};
    case ExerciseEvent::DepotDelay: return {"depot", "train", "minutes"};
    case ExerciseEvent::Message: return {"text"};
    }
    return {};
}

// Fills e from one event table. The kind is read first because it decides which other fields are
// allowed and required; without a known kind the rest cannot be judged and reading stops. After a
// fault e may be half filled, which does no harm because parseExercise then hands nothing out.
void readEvent(Reader& r, const toml::table& t, int line, const std::string& where, ExerciseEvent& e) {
    e.sourceLine = line;
    std::string kind;
    if (!r.text(t, line, "kind", kind, true, where)) return;
    bool known = false;
    // Relies on the kinds being numbered without gaps from HoldDeparture to Message; a kind added
    // after Message needs this bound moved.
    for (int k = ExerciseEvent::HoldDeparture; k <= ExerciseEvent::Message; ++k)
        if (kind == exerciseKindName(ExerciseEvent::Kind(k))) {
            e.kind = ExerciseEvent::Kind(k);
            known = true;
        }
    if (!known) {
        r.fault(t.get("kind"), line, where + "kind",
                "\"" + kind + "\" is none of hold-departure, close-track, close-line, signal-failure, depot-delay, message");
        return;
    }
    const std::set<std::string> allowed = fieldsOf(e.kind);
    for (const auto& [k, v] : t) {
        const std::string key(k.str());
        if (key == "at" || key == "kind") continue;
        if (!eventKeys.count(key))
            r.fault(&v, line, where + key, "unknown field");
        else if (!allowed.count(key))
            r.fault(&v, line, where + key, "not a field of a " + kind + " event");
    }
    // Must be read before until, which is compared with it below.
    r.time(t, line, "at", e.at, true, where);

    if (allowed.count("station")) {
        std::string code;
        if (r.text(t, line, "station", code, true, where)) {
            e.station = stationByCode(code);
            // stationByCode also knows codes above 9, which occur as line ends in lineEnds; a held
            // departure or a closed track takes only stations 1..9.
            if (e.station == 0 || e.station > 9)
                r.fault(t.get("station"), line, where + "station", "\"" + code + "\" is none of the stations " + stationList(9));
        }
    }
    // Only a held departure must name its train; a depot delay may leave it out, and e.train then
    // stays empty.
    if (allowed.count("train") && r.text(t, line, "train", e.train, e.kind == ExerciseEvent::HoldDeparture, where)) {
        if (e.train.empty() || e.train.size() > 6 || !printableAscii(e.train))
            r.fault(t.get("train"), line, where + "train", "a train number has 1 to 6 characters");
    }
    if (allowed.count("minutes")) r.number(t, line, "minutes", 1, longestHold, e.minutes, true, where);
    if (allowed.count("track") && r.text(t, line, "track", e.track, true, where)) {
        if (e.track.empty() || e.track.size() > 3)
            r.fault(t.get("track"), line, where + "track", "a track label has 1 to 3 characters");
    }
    // Without until, e.until stays idleTime and the comparison is skipped. A closure past midnight
    // needs hours above 23: from "23:30" (846000) until "24:30" (882000) is accepted, until
    // "00:30" (18000) is refused.
    if (allowed.count("until") && r.time(t, line, "until", e.until, false, where) && e.until <= e.at)
        r.fault(t.get("until"), line, where + "until", "must come after at");
    if (e.kind == ExerciseEvent::CloseLine) {
        const toml::node* n = t.get("between");
        const toml::array* a = n ? n->as_array() : nullptr;
        int ends[2] = {0, 0};
        // A missing field, something other than an array or a wrong number of entries leaves ok
        // false, so both loops below are skipped and lineNumber stays 0.
        bool ok = a && a->size() == 2;
        for (std::size_t i = 0; ok && i < 2; ++i) {
            const auto code = (*a)[i].value_exact<std::string>();
            ends[i] = code ? stationByCode(*code) : 0;
            ok = ends[i] != 0;
        }
        for (int l = 1; ok && l <= 10; ++l)
            if ((lineEnds[l][0] == ends[0] && lineEnds[l][1] == ends[1]) || (lineEnds[l][0] == ends[1] && lineEnds[l][1] == ends[0]))
                e.lineNumber = l;
        if (!n)
            r.fault(nullptr, line, where + "between", "missing");
        else if (e.lineNumber == 0)
            r.fault(n, line, where + "between",
                    "must name the two neighbouring stations of one line, e.g. [\"HK\", \"BJ\"] or [\"LH\", \"dLH\"]");
    }
    if (e.kind == ExerciseEvent::SignalFailure) {
        int id = 0;
        if (r.number(t, line, "signal", 1, 218, id, true, where)) {
            // The range check of number lets the gap 42..200 through, so it is closed here.
            if (!((id >= 1 && id <= 41) || (id >= 201 && id <= 218)))
                r.fault(t.get("signal"), line, where + "signal",
                        "must be a station exit signal 1..41 or an entry signal 201..218");
            e.signal = id;
        }
    }
    if (e.kind == ExerciseEvent::DepotDelay) {
        std::string code;
        if (r.text(t, line, "depot", code, true, where)) {
            if (code == "dLH") e.depot = 0;
            else if (code == "dKO") e.depot = 1;
            else r.fault(t.get("depot"), line, where + "depot", "\"" + code + "\" is none of dLH, dKO");
        }
    }
    if (e.kind == ExerciseEvent::Message && r.text(t, line, "text", e.text, true, where)) {
        if (e.text.empty() || e.text.size() > messageLength || !printableAscii(e.text))
            r.fault(t.get("text"), line, where + "text",
                    "must be 1 to " + std::to_string(messageLength) + " characters without diacritics");
    }
}

}  // namespace

// readEvent compares the file's kind with these words, so changing one changes the file format.
// The list of kinds in readEvent's fault message is written out separately and has to be kept in
// step.
const char* exerciseKindName(ExerciseEvent::Kind kind) {
    switch (kind) {
    case ExerciseEvent::HoldDeparture: return "hold-departure";
    case ExerciseEvent::CloseTrack: return "close-track";
    case ExerciseEvent::CloseLine: return "close-line";
    case ExerciseEvent::SignalFailure: return "signal-failure";
    case ExerciseEvent::DepotDelay: return "depot-delay";
    case ExerciseEvent::Message: return "message";
    }
    return "";
}

bool parseExercise(std::string_view text, Exercise& out, std::vector<std::string>& errors) {
    // The caller's list may already hold messages; only those added from here on decide the
    // result.
    const std::size_t before = errors.size();
    toml::table doc;
    try {
        doc = toml::parse(text);
    } catch (const toml::parse_error& e) {
        // After a syntax error there is no table to read, so this is the only message added and it
        // names just the line.
        errors.push_back(std::to_string(e.source().begin.line) + ": " + std::string(e.description()));
        return false;
    }
    Reader r{errors};
    Exercise x;
    for (const auto& [k, v] : doc)
        if (!topKeys.count(std::string(k.str()))) r.fault(&v, 1, std::string(k.str()), "unknown field");

    r.text(doc, 1, "title", x.title, false, "");
    // Also runs when the title is absent: the empty default passes both checks.
    if (!printableAscii(x.title) || x.title.size() > 60)
        r.fault(doc.get("title"), 1, "title", "must be at most 60 characters without diacritics");
    std::string date;
    if (r.text(doc, 1, "date", date, true, "")) {
        // A day of the timetable's period of validity, in the calendar of that timetable (no
        // leap day).
        static const int monthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        std::smatch m;
        static const std::regex form(R"((\d{2})\.(\d{2})\.(\d{4}))");
        bool ok = std::regex_match(date, m, form);
        if (ok) {
            x.day = std::stoi(m[1]);
            x.month = std::stoi(m[2]);
            x.year = std::stoi(m[3]);
            // The order matters: the month is known to be 1..12 before it indexes monthDays, and
            // inValidityPeriod is asked only about a day that exists in this calendar. 29.02.
            // fails here in any year.
            ok = x.month >= 1 && x.month <= 12 && x.day >= 1 && x.day <= monthDays[x.month] &&
                 inValidityPeriod(x.day, x.month, x.year);
        }
        if (!ok)
            r.fault(doc.get("date"), 1, "date",
                    "\"" + date + "\" is no day DD.MM.YYYY in " + formatDate(validityFirstDay) + " .. " +
                        formatDate(validityLastDay));
    }
    r.number(doc, 1, "hour", 0, 23, x.hour, true, "");
    // When the speed is left out, number returns false and x.speed keeps its default of 1.
    if (r.number(doc, 1, "speed", 1, 9, x.speed, false, "") && x.speed % 2 == 0)
        r.fault(doc.get("speed"), 1, "speed", "must be 1, 3, 5, 7 or 9");

    // An exercise without events is accepted; its list simply stays empty.
    if (const toml::node* n = doc.get("event")) {
        const toml::array* events = n->as_array();
        // Every element must be a table, since the loop below dereferences as_table() without a
        // further check.
        if (!events || !events->is_array_of_tables()) {
            r.fault(n, 1, "event", "the events are written as [[event]] tables");
        } else {
            int index = 0;
            for (const toml::node& node : *events) {
                ++index;
                const toml::table& t = *node.as_table();
                const int line = int(t.source().begin.line);
                const std::string where = "event " + std::to_string(index) + ": ";
                ExerciseEvent e;
                readEvent(r, t, line, where, e);
                // An hour is 36000 tenths: with start hour 6 the limit is 216000, so "05:59"
                // (215400) is refused and "06:00" accepted. This needs x.hour, which is why the
                // hour is read before the events.
                if (e.at < SimTime(x.hour) * 36000 && t.get("at"))
                    r.fault(t.get("at"), line, where + "at", "lies before the start hour " + std::to_string(x.hour));
                x.events.push_back(e);
            }
        }
    }
    // The one gate for all faults gathered above: `out` is written only when there were none, so
    // on failure the caller's exercise is unchanged.
    if (errors.size() != before) return false;
    out = std::move(x);
    return true;
}
