// The timetable compiler's checks, run over the railway's own data and over copies of it
// with one fault each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvac/kvac.h"
#include "kvac/routes.h"
#include "kvac/timetable.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string readSource(const std::string& name) {
    std::ifstream in(std::string(STAVADLO_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The layout and routes compiled once from data/, as the build does.
struct Railway {
    CompileContext ctx;
    std::vector<RouteDefinition> routes;
    // Both directories must be set before compileLayout runs, as it gets nothing but the context.
    // The output goes to a scratch directory, apart from the build's own. Messages from parsing
    // the routes end with this constructor, so a failure there shows only as an empty route list.
    Railway() {
        ctx.dataDir = std::string(STAVADLO_SOURCE_DIR) + "/data";
        ctx.outDir = scratchDir("timetable-check").string();
        compileLayout(ctx);
        std::vector<std::string> errors;
        routes = parseRoutes(readSource("routes.toml"), "routes.toml", errors);
    }
};

// The static is built by whichever test asks first, so tests can run alone or in any order. It is
// handed out as const because a change made by one test would reach the others.
const Railway& railway() {
    static Railway r;
    return r;
}

// Messages from parsing and from validation land in the same vector, so a caller cannot tell which
// step raised one except by its wording.
std::vector<std::string> check(const std::string& text) {
    std::vector<std::string> errors;
    const std::vector<TimetableTrain> trains = parseTimetable(text, "timetable.toml", errors);
    TimetableCheckInputs in;
    // The inputs point into the shared railway, which outlives this call. One that failed to load
    // is left at its default, so an empty result alone does not show that the layout and routes
    // took part.
    if (railway().ctx.layoutLoaded) in.layout = &railway().ctx.layout;
    if (!railway().routes.empty()) in.routes = &railway().routes;
    validateTimetable(trains, in, errors);
    return errors;
}

// Changes the first match only, in its own copy of the text. A passage that is not found fails the
// test but does not stop it: the text comes back unaltered and the caller goes on with it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The two assertions come first because check() quietly leaves out a layout or route list that is
// missing. After them every message becomes a failure of its own, so one run lists all that is
// wrong with the timetable.
TEST(TimetableCheck, TheRailwaysTimetablePasses) {
    ASSERT_TRUE(railway().ctx.layoutLoaded);
    ASSERT_FALSE(railway().routes.empty());
    const std::vector<std::string> errors = check(readSource("timetable.toml"));
    for (const std::string& e : errors) ADD_FAILURE() << e;
}

// Many edits move a departure and the next arrival together to keep the running time: LH 05:45 to
// NJ 05:52 becomes 05:43 to 05:50, still 7 minutes. Others break just one limit: leaving HR at
// 05:01 and reaching KL at 05:07 gives 6 minutes where 8 are needed, and 14:57 to 15:08 is a stand
// of 11 minutes against 10. In the last case 14:50 to 15:00 is exactly 10, so the stand no longer
// counts as long and its named exception is reported instead.
TEST(TimetableCheck, EachFaultGivesItsMessage) {
    struct Case {
        const char* what;
        // Must occur word for word in timetable.toml, with its first occurrence in the intended
        // train. That is why some passages start at the train's number: a family or a next train
        // alone could match an earlier record.
        const char* from;
        const char* to;
        // Part of the expected message is enough, since it is searched for inside each one.
        const char* message;
    } cases[] = {
        {"a placed train that has left its station by the hour",
         R"("LH none 05:45", "NJ 05:52 06:02")", R"("LH none 05:43", "NJ 05:50 05:58")",
         "8160 is placed on 109 at 06:00 but its timetable does not stand at NJ then"},
        {"a service trip into the depot that no train leads to",
         "number = \"N8103\"\nfamily = \"main-down\"\nstops = [\"ZH none 06:12\", \"NJ 06:19 06:22\", \"LH 06:29 none\"]\nnext = \"1003\"",
         "number = \"N8103\"\nfamily = \"main-down\"\nstops = [\"ZH none 06:12\", \"NJ 06:19 06:22\", \"LH 06:29 none\"]\nnext = \"1005\"",
         "service trip 1003 takes over from N8103, but N8103 does not continue as 1003"},
        {"a service trip that leaves the depot off its schedule",
         R"("dLH none 07:16", "LH 07:26 none")", R"("dLH none 07:18", "LH 07:26 none")",
         "service trip 1006 must leave 07:16 and arrive 07:26"},
        {"a wrong direction letter",
         "number = \"8160\"\nfamily = \"main-up\"", "number = \"8160\"\nfamily = \"main-down\"",
         "8160 runs 'L' but enters NJ by signal 202, which governs 'P' trains"},
        {"a leg shorter than the running time",
         R"("HR 04:51 05:01", "KL 05:09 05:11")", R"("HR 04:51 05:01", "KL 05:07 05:11")",
         "8102 needs 8 min from HR to KL but has 6"},
        {"two trains on a single-track line at once",
         R"("BJ none 04:25", "ZH 04:30 04:34")", R"("BJ none 04:25", "ZH 04:30 04:31")",
         "8161 and 8102 meet on single-track line 2"},
        {"a day-dependent continuation outside the lists",
         "number = \"8101\"\nfamily = \"main-down\"\nstops = [\"BJ none 05:02\", \"ZH 05:07 05:08\", \"NJ 05:15 05:16\", \"LH 05:23 none\"]\nnext = \"1001\"",
         "number = \"8101\"\nfamily = \"main-down\"\nstops = [\"BJ none 05:02\", \"ZH 05:07 05:08\", \"NJ 05:15 05:16\", \"LH 05:23 none\"]\nnext = \"*\"",
         "8101 continues with \"*\" but the circulation lists have no entry for it"},
        {"a track still held by a departing train when the next one's entry route is due",
         R"("OJ none 15:14", "KL 15:23 15:33")", R"("OJ none 14:52", "KL 15:01 15:33")",
         "more trains hold a track at KL than it has (2), from the moment each one's entry route must be set"},
        {"a set that arrives to become a train another set already runs",
         "\"LH 16:52 none\"]\nnext = \"8130\"", "\"LH 16:52 none\"]\nnext = \"8128\"",
         "a start at 00:00 on 10.06.2001 (and maybe other days): the set of 8125 is withdrawn: 8128 already runs"},
        {"a record replaced on its track whose set is out on the line at the hour",
         R"("HR 16:00 16:01", "BJ 16:07 16:15")", R"("HR 16:01 16:02", "BJ 16:07 16:15")",
         "a start at 16:00 on 10.06.2001 (and maybe other days): the set of 8125, whose track a later record takes, has no "
         "free track where its timetable has it"},
        {"a turnaround shorter than the set needs",
         R"("LH none 06:13", "NJ 06:20 06:29")", R"("LH none 06:09", "NJ 06:16 06:29")",
         "8103 arrives at LH 06:08, too late for 8106 at 06:09"},
        {"a stand on the way longer than ten minutes",
         R"("LH none 14:51", "NJ 14:58 15:08")", R"("LH none 14:50", "NJ 14:57 15:08")",
         "8124 stands 11 min at NJ (14:57-15:08); more than 10 on the way only where the plan forces it"},
        {"a named long stand longer than its reason allows",
         R"("HR 17:31 17:41", "KL 17:49 18:00")", R"("HR 17:31 17:40", "KL 17:48 18:00")",
         "8128 stands 12 min at KL (17:48-18:00), longer than the 11 its plan forces"},
        {"a named long stand the timetable no longer has",
         R"("BJ 14:34 14:44", "ZH 14:49 15:00")", R"("BJ 14:34 14:45", "ZH 14:50 15:00")",
         "8119 is named to stand long at ZH but does not"},
    };
    const std::string data = readSource("timetable.toml");
    // Every case edits a fresh copy of the data, so faults do not add up from one case to the
    // next.
    for (const Case& c : cases) {
        const std::vector<std::string> errors = check(replaced(data, c.from, c.to));
        bool found = false;
        // One edit may upset several checks, so other messages beside the expected one are
        // accepted.
        for (const std::string& e : errors) found |= e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": no \"" << c.message << "\" among " << errors.size() << " messages"
                           << (errors.empty() ? "" : ", the first: " + errors.front());
    }
}

// Only the record's own number changes; whatever refers to 8181 still does, and so finds no
// timetable. Here the whole message must match, not just a part.
TEST(TimetableCheck, ATrainThePlanNamesMustExist) {
    const std::string data = readSource("timetable.toml");
    const std::vector<std::string> errors = check(replaced(data, "number = \"8181\"", "number = \"8180\""));
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "timetable: 8181 is named by the program's plan, lists or depot trips but has no timetable"),
              errors.end());
}

TEST(TimetableCheck, PassAndNoneAreWordsAndRecordsFollowTheStops) {
    std::vector<std::string> errors;
    const std::vector<TimetableTrain> trains = parseTimetable(
        "[families]\nf = { category = \"Os\", direction = \"P\", speed = 50, length = 45 }\n"
        "[[train]]\nnumber = \"9\"\nfamily = \"f\"\nstops = [\"LH none 04:02\", \"NJ pass pass\", \"ZH 04:17 none\"]\nnext = \"x\"\n",
        "t.toml", errors);
    // The front of the list is read only when the assertion fails, which is when the list has an
    // entry. The list must also be empty here because the second parse below reuses it and counts
    // its messages.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(trains.size(), 1u);
    const TimetableRecord r = recordOf(trains[0]);
    EXPECT_EQ(r.originStation, 1);
    EXPECT_EQ(r.destinationStation, 3);
    EXPECT_EQ(r.direction, Direction::P);
    EXPECT_EQ(r.arrivalTime[1], noTimeMark);
    // Times are minutes after midnight, so 04:02 is 242. Index 1 is the first stop.
    EXPECT_EQ(r.departureTime[1], 4 * 60 + 2);
    EXPECT_EQ(r.arrivalTime[2], passMark);
    EXPECT_EQ(r.departureTime[2], passMark);
    EXPECT_EQ(r.departureTime[3], noTimeMark);
    // With three stops, the fourth slot holds no station and reads 0.
    EXPECT_EQ(r.stopStation[4], 0);
    Bytes b;
    encodeTimetable(r, b);
    // Has to hold before single bytes are read by offset below.
    ASSERT_EQ(b.size(), timetableRecordSize);
    EXPECT_EQ(b[12], 3);        // destinationStation at offset 12
    // 2100 is 8 * 256 + 52, so this byte, the low one, must be 52.
    EXPECT_EQ(b[31], 2100 & 0xff);  // arrivalTime[2] at offset 29 + 2
    // The way back compares the whole pass mark, which the single byte above cannot do.
    const TimetableRecord back = decodeTimetable(b.data());
    EXPECT_EQ(back.nextTrain.view(), "x");
    EXPECT_EQ(back.departureTime[2], passMark);

    // The hour in "4:02" lacks its leading zero. The second stop is well formed, so exactly one
    // message is due, and it counts stops from 1.
    parseTimetable("[families]\nf = { category = \"Os\", direction = \"P\", speed = 50, length = 45 }\n"
                   "[[train]]\nnumber = \"9\"\nfamily = \"f\"\nstops = [\"LH none 4:02\", \"NJ 04:10 none\"]\n",
                   "t.toml", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "train 9: stop 1 must read \"<station> <arrival> <departure>\"");
}

}  // namespace
