// data/timetable.toml to KVA.GVD. Families carry what a train's kind decides (category,
// direction letter, speed, length); each [[train]] carries its number, stops and next train.
#include <fstream>
#include <map>
#include <sstream>
#include <toml++/toml.h>

#include "common/data_files.h"
#include "kvac/kvac.h"
#include "kvac/routes.h"
#include "kvac/timetable.h"
#include "platform/files.h"

namespace {

// The defaults stand for a missing key: the empty category, no direction and the zeros all fail
// the tests in parseTimetable, so a key left out is reported like a bad value.
struct Family {
    std::string category;
    Direction direction = Direction::None;
    int speed = 0, length = 0;
};

// "HH:MM", or the words for the two marks.
bool readTime(std::string_view s, uint16_t& out) {
    // The two marks share the uint16_t with the minutes of the day, so whoever reads a stop must
    // tell them from a time before reckoning with the value.
    if (s == "none") { out = noTimeMark; return true; }
    if (s == "pass") { out = passMark; return true; }
    if (s.size() != 5 || s[2] != ':') return false;
    // The length was tested first, so these four positions exist. A time without its leading zero,
    // "7:56", has already been refused.
    for (int i : {0, 1, 3, 4})
        if (s[i] < '0' || s[i] > '9') return false;
    const int h = (s[0] - '0') * 10 + (s[1] - '0'), m = (s[3] - '0') * 10 + (s[4] - '0');
    if (h > 23 || m > 59) return false;
    // "07:56" becomes 7 * 60 + 56 = 476; the largest result is 1439, for "23:59".
    out = uint16_t(h * 60 + m);
    return true;
}

}  // namespace

int stationOfCode(std::string_view code) {
    // The search begins at 1, which leaves 0 free to mean an unknown code.
    for (int i = 1; i <= stationCount; ++i)
        if (code == stationCodes[i]) return i;
    return 0;
}

// Faults are gathered in errors and reading goes on, except after a syntax error or when there is
// no train list. A train with a fault is left out of the result, so the list is complete only if
// no message was added.
std::vector<TimetableTrain> parseTimetable(std::string_view text, std::string_view sourceName,
                                           std::vector<std::string>& errors) {
    std::vector<TimetableTrain> trains;
    toml::table doc;
    try {
        doc = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << sourceName << ": " << e.description() << " at line " << e.source().begin.line;
        errors.push_back(msg.str());
        return trains;
    }
    std::map<std::string, Family> families;
    if (const toml::table* fams = doc["families"].as_table()) {
        for (const auto& [name, node] : *fams) {
            const toml::table* f = node.as_table();
            const std::string where = "family " + std::string(name.str());
            if (f == nullptr) { errors.push_back(where + ": not a table"); continue; }
            Family fam;
            // get_as gives null for a missing key and for a value of another type alike, so a
            // speed written in quotes reads as 0 and draws the message about speed.
            fam.category = f->get_as<std::string>("category") ? f->get_as<std::string>("category")->get() : "";
            const auto* dir = f->get_as<std::string>("direction");
            // Whatever single character stands here is cast; the test for L and P below turns away
            // the others.
            fam.direction = dir && dir->get().size() == 1 ? static_cast<Direction>(dir->get()[0]) : Direction::None;
            fam.speed = int(f->get_as<int64_t>("speed") ? f->get_as<int64_t>("speed")->get() : 0);
            fam.length = int(f->get_as<int64_t>("length") ? f->get_as<int64_t>("length")->get() : 0);
            if (fam.category.empty() || fam.category.size() > 3) errors.push_back(where + ": category must have 1..3 characters");
            if (fam.direction != Direction::L && fam.direction != Direction::P) errors.push_back(where + ": direction must be \"L\" or \"P\"");
            if (fam.speed <= 0) errors.push_back(where + ": speed must be positive");
            if (fam.length <= 0) errors.push_back(where + ": length must be positive");
            // A faulty family is stored too. Otherwise the trains that name it would be reported
            // as well, as having an unknown family.
            families[std::string(name.str())] = fam;
        }
    }
    const toml::array* list = doc["train"].as_array();
    if (list == nullptr) {
        errors.push_back(std::string(sourceName) + ": no [[train]] entries");
        return trains;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const toml::table* t = (*list)[i].as_table();
        // Until the number is known, messages name the train by its place in the list, counted
        // from 1.
        std::string where = "train #" + std::to_string(i + 1);
        if (t == nullptr) { errors.push_back(where + ": not a table"); continue; }
        TimetableTrain train;
        if (const auto* n = t->get_as<std::string>("number")) train.number = n->get();
        if (!train.number.empty()) where = "train " + train.number;
        bool ok = true;
        // A fault only clears ok and does not stop the reading, so one run reports all that is
        // wrong with a train.
        auto fail = [&](const std::string& what) { errors.push_back(where + ": " + what); ok = false; };
        if (train.number.empty() || train.number.size() > 6) fail("number must have 1..6 characters");
        const auto* fam = t->get_as<std::string>("family");
        if (fam == nullptr || !families.count(fam->get())) {
            fail("family missing or unknown");
        } else {
            const Family& f = families[fam->get()];
            train.family = fam->get();
            train.category = f.category;
            train.direction = f.direction;
            train.speed = f.speed;
            train.length = f.length;
        }
        if (const auto* n = t->get_as<std::string>("next")) train.next = n->get();
        // A missing next stays empty and passes.
        if (train.next.size() > 6) fail("next must have at most 6 characters");
        const toml::array* stops = t->get_as<toml::array>("stops");
        // Seven is as many stops as recordOf copies, and its origin and destination come from the
        // first and the last of them.
        if (stops == nullptr || stops->size() < 2 || stops->size() > 7) {
            fail("stops must list 2..7 stations");
        } else {
            for (std::size_t k = 0; k < stops->size(); ++k) {
                const auto* s = (*stops)[k].as_string();
                std::istringstream words(s ? s->get() : std::string());
                std::string code, arr, dep, extra;
                // Too few words leave dep empty and a fourth one lands in extra, so the test below
                // catches both. An entry that is not a string reads as no words at all.
                words >> code >> arr >> dep >> extra;
                TimetableStop stop;
                stop.station = stationOfCode(code);
                if (stop.station == 0 || dep.empty() || !extra.empty() || !readTime(arr, stop.arrival) ||
                    !readTime(dep, stop.departure)) {
                    fail("stop " + std::to_string(k + 1) + " must read \"<station> <arrival> <departure>\"");
                    continue;
                }
                train.stops.push_back(stop);
            }
        }
        if (ok) trains.push_back(train);
    }
    return trains;
}

// Needs at least one stop, for front() and back(); parseTimetable lets none through with fewer
// than two. The record's stop slots are counted from 1, so stop k goes to slot k + 1 and slot 0
// keeps its default.
TimetableRecord recordOf(const TimetableTrain& t) {
    TimetableRecord r;
    r.category = t.category;
    r.trainNumber = t.number;
    r.originStation = uint8_t(t.stops.front().station);
    r.destinationStation = uint8_t(t.stops.back().station);
    r.direction = t.direction;
    r.maxSpeed = t.speed;
    r.trainLength = t.length;
    for (std::size_t k = 0; k < t.stops.size() && k < 7; ++k) {
        r.stopStation[k + 1] = uint8_t(t.stops[k].station);
        r.arrivalTime[k + 1] = t.stops[k].arrival;
        r.departureTime[k + 1] = t.stops[k].departure;
    }
    r.nextTrain = t.next;
    return r;
}

namespace {

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // Tells only whether the file could be opened; an empty file gives true and an empty text.
    ok = bool(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Works in stages: parse, encode and test each record, check the trains together, write. A stage
// that adds a message stops the later ones, so the output file is written only from a timetable
// that passed them all.
void compileTimetable(CompileContext& ctx) {
    bool ok = false;
    const std::string source = ctx.dataDir + "/timetable.toml";
    const std::string text = readFile(source, ok);
    if (!ok) {
        ctx.errors.push_back(source + ": cannot be read");
        return;
    }
    // The list may already hold messages from elsewhere, so success is judged by whether it has
    // grown, not by whether it is empty.
    const std::size_t before = ctx.errors.size();
    const std::vector<TimetableTrain> trains = parseTimetable(text, "timetable.toml", ctx.errors);

    // The route table as the route compiler reads it; its own faults are reported there.
    std::vector<RouteDefinition> routes;
    bool routesOk = false;
    const std::string routeText = readFile(ctx.dataDir + "/routes.toml", routesOk);
    if (routesOk) {
        std::vector<std::string> routeErrors;
        routes = parseRoutes(routeText, "routes.toml", routeErrors);
        // A route table with faults counts as none, and the timetable is then checked without
        // routes.
        routesOk = routeErrors.empty() && !routes.empty();
    }
    TimetableCheckInputs in;
    if (ctx.layoutLoaded) in.layout = &ctx.layout;
    if (routesOk) in.routes = &routes;
    if (ctx.wantStartCases) in.startCaseReport = &ctx.startCaseReport;
    if (ctx.errors.size() != before) return;
    Bytes out;
    for (const TimetableTrain& t : trains) {
        encodeTimetable(recordOf(t), out);
        // The simulator checks every record it reads; what it would refuse is never written.
        // Told first: such a value (a speed, a length) can set off the checks below as well.
        const std::string fault = timetableRecordFault(&out[out.size() - timetableRecordSize]);
        if (!fault.empty()) ctx.errors.push_back("timetable.toml: train " + t.number + ": " + fault);
    }
    if (ctx.errors.size() == before) validateTimetable(trains, in, ctx.errors);
    if (ctx.errors.size() != before) return;
    Files(ctx.outDir).writeAll(dataFiles::timetable, out);
}
