// data/routes.toml to KVA.ZTB. Each [[route]] names its start signal and end element by
// element id and its sections by TrackSection index, in running order.
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

#include "common/data_files.h"
#include "kvac/kvac.h"
#include "kvac/routes.h"
#include "platform/files.h"

namespace {

// Turns the route source text into binary records in three passes: parsing, validation, then
// encoding with a second check of the encoded bytes. Faults don't throw; they are added to the
// caller's list, so one run can report many of them. The small readers return whether the record
// may be kept, and the caller combines their answers. The output file is written only when none of
// the passes has added a message.
std::string routeName(std::size_t n, const toml::table& t) {
    std::string s = "route " + std::to_string(n);
    auto start = t["start"].value<int64_t>();
    auto end = t["end"].value<int64_t>();
    if (start && end) s += " (" + std::to_string(*start) + " -> " + std::to_string(*end) + ")";
    return s;
}

// A byte-sized id or index; false with a message when the value is missing or out of range.
bool readByte(const toml::table& t, const char* key, int lo, int hi, uint8_t& out, const std::string& where,
              std::vector<std::string>& errors, bool required) {
    const toml::node* n = t.get(key);
    if (!n) {
        if (required) errors.push_back(where + ": " + key + ": missing");
        // An absent optional key counts as success and leaves the output untouched, so the
        // caller's initial value stands.
        return !required;
    }
    auto v = n->value<int64_t>();
    // value<int64_t>() also converts a float such as 3.0, so is_integer() is needed to insist on a
    // real TOML integer. The range test comes before the cast to uint8_t, which would otherwise
    // turn 256 into 0.
    if (!v || !n->is_integer() || *v < lo || *v > hi) {
        errors.push_back(where + ": " + key + ": must be a whole number " + std::to_string(lo) + ".." +
                         std::to_string(hi));
        return false;
    }
    out = uint8_t(*v);
    return true;
}

// N is taken from the array passed in, so the path and check lists each get their own limit. A
// list of two fills out[0] and out[1] and leaves the rest as they were. A bad entry stops the loop
// with earlier ones already stored, so the caller must drop the record on false.
template <std::size_t N>
bool readSections(const toml::table& t, const char* key, uint8_t (&out)[N], const std::string& where,
                  std::vector<std::string>& errors, bool required) {
    const toml::node* n = t.get(key);
    if (!n) {
        if (required) errors.push_back(where + ": " + key + ": missing");
        return !required;
    }
    const toml::array* a = n->as_array();
    if (!a) {
        errors.push_back(where + ": " + key + ": must be a list of track section indexes");
        return false;
    }
    if (a->size() > N) {
        errors.push_back(where + ": " + key + ": at most " + std::to_string(N) + " sections");
        return false;
    }
    for (std::size_t i = 0; i < a->size(); ++i) {
        auto v = (*a)[i].value<int64_t>();
        // Index 0 is refused because the validator reads a zero entry as an empty slot.
        if (!(*a)[i].is_integer() || !v || *v < 1 || *v > trackSectionCount) {
            errors.push_back(where + ": " + key + ": entry " + std::to_string(i + 1) +
                             " must be a track section index 1.." + std::to_string(trackSectionCount));
            return false;
        }
        out[i] = uint8_t(*v);
    }
    return true;
}

}  // namespace

std::vector<RouteDefinition> parseRoutes(std::string_view text, std::string_view sourceName,
                                         std::vector<std::string>& errors) {
    std::vector<RouteDefinition> routes;
    toml::table doc;
    try {
        doc = toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << sourceName << ": line " << e.source().begin.line << ": " << e.description();
        errors.push_back(msg.str());
        // After a syntax error there is no document to go through, so the result is empty and the
        // message is the only sign of it.
        return routes;
    }
    // Without this check a misspelt [[route]] heading would be skipped without a message of its
    // own.
    for (auto&& [key, value] : doc) {
        if (key.str() != "route") errors.push_back(std::string(sourceName) + ": unknown table or key '" +
                                                   std::string(key.str()) + "'");
    }
    const toml::array* list = doc["route"].as_array();
    if (!list) return routes;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const toml::table* t = (*list)[i].as_table();
        if (!t) {
            errors.push_back(std::string(sourceName) + ": route " + std::to_string(i + 1) + ": must be a table");
            continue;
        }
        const std::string where = std::string(sourceName) + ": " + routeName(i + 1, *t);
        bool ok = true;
        for (auto&& [key, value] : *t) {
            static const char* const known[] = {"start", "end", "path", "check", "target", "train"};
            bool isKnown = false;
            for (const char* k : known) isKnown |= key.str() == k;
            if (!isKnown) {
                errors.push_back(where + ": unknown field '" + std::string(key.str()) + "'");
                ok = false;
            }
        }
        RouteDefinition r;
        // &= has no short circuit, so each reader runs even after an earlier one failed and a
        // record with several bad fields gets a message for each.
        ok &= readByte(*t, "start", 1, 255, r.startId, where, errors, true);
        ok &= readByte(*t, "end", 1, 255, r.endId, where, errors, true);
        ok &= readByte(*t, "target", 0, 255, r.routeTarget, where, errors, true);
        ok &= readSections(*t, "path", r.pathSections, where, errors, true);
        ok &= readSections(*t, "check", r.checkSections, where, errors, false);
        if (const toml::node* n = t->get("train")) {
            auto s = n->value<std::string>();
            if (!s || s->size() > 6) {
                errors.push_back(where + ": train: must be a train number of up to 6 characters");
                ok = false;
            } else {
                r.trainNumber = *s;
            }
        }
        if (ok) routes.push_back(r);
    }
    return routes;
}

void compileRoutes(CompileContext& ctx) {
    const std::string source = ctx.dataDir + "/routes.toml";
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        ctx.errors.push_back(source + ": cannot be read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Earlier stages may have left faults in the shared list, so only growth beyond this count
    // stops the route file.
    const std::size_t before = ctx.errors.size();
    const std::vector<RouteDefinition> routes = parseRoutes(text.str(), "routes.toml", ctx.errors);
    // With a null layout the validator still checks record shapes and needed routes, but skips
    // geometry and conflicts.
    validateRoutes(routes, ctx.layoutLoaded ? &ctx.layout : nullptr, ctx.errors);
    if (ctx.errors.size() != before) return;
    Bytes out;
    for (const RouteDefinition& r : routes) {
        encodeRoute(r, out);
        // The simulator checks every record it reads; what it would refuse is never written.
        const std::string fault = routeRecordFault(&out[out.size() - routeRecordSize], ctx.layoutLoaded ? &ctx.layout : nullptr);
        if (!fault.empty())
            ctx.errors.push_back("routes.toml: route " + std::to_string(r.startId) + " -> " + std::to_string(r.endId) +
                                 ": " + fault);
    }
    // A single refused record holds back the whole file, not just that record.
    if (ctx.errors.size() != before) return;
    Files(ctx.outDir).writeAll(dataFiles::routes, out);
}
