// The report's train graph on a small run written as the program writes its files: the paths,
// their colours, the closures and the window, read back from the SVG that cairo writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "layout/records.h"
#include "report/graph.h"
#include "report/html.h"
#include "report/report.h"
#include "tests/support/test_names.h"
#include "tests/support/graph_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace graphfix;
namespace fs = std::filesystem;

// The fonts cairo keeps are let go when the tests end, as the report lets them go.
class GraphFonts : public testing::Environment {
public:
    void TearDown() override { releaseGraphFonts(); }
};
const testing::Environment* const graphFonts = testing::AddGlobalTestEnvironment(new GraphFonts);

// One stroked or filled path of the SVG: its colour and its first and last point.
struct SvgPath {
    bool stroked = false;
    Rgb colour{};
    double opacity = 1;
    std::vector<std::pair<double, double>> points;
};

Rgb percentRgb(const std::string& s) {
    std::smatch m;
    std::regex_search(s, m, std::regex(R"(rgb\(([\d.]+)%,([\d.]+)%,([\d.]+)%\))"));
    return {std::stod(m[1]) / 100, std::stod(m[2]) / 100, std::stod(m[3]) / 100};
}

std::vector<SvgPath> pathsOf(const std::string& svg) {
    std::vector<SvgPath> out;
    const std::regex path(R"re(<path style="([^"]*)" d="([^"]*)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        const std::string style = (*it)[1], d = (*it)[2];
        SvgPath p;
        std::smatch m;
        if (std::regex_search(style, m, std::regex(R"(stroke:(rgb\([^)]*\)))"))) {
            p.stroked = true;
            p.colour = percentRgb(m[1]);
        } else if (std::regex_search(style, m, std::regex(R"(fill:(rgb\([^)]*\)))"))) {
            p.colour = percentRgb(m[1]);
            if (std::regex_search(style, m, std::regex(R"(fill-opacity:([\d.]+))"))) p.opacity = std::stod(m[1]);
        } else {
            continue;
        }
        std::istringstream in(d);
        std::string op;
        while (in >> op) {
            if (op != "M" && op != "L") continue;
            double x, y;
            in >> x >> y;
            p.points.push_back({x, y});
        }
        if (!p.points.empty()) out.push_back(p);
    }
    return out;
}

bool sameColour(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01;
}
bool near(std::pair<double, double> p, double x, double y) { return std::abs(p.first - x) < 0.01 && std::abs(p.second - y) < 0.01; }

// Where the page puts a time and a station: the frame's ends stand for the window's ends, and
// the three bands (16, 4 and 3 km on the fixture) share one scale between the two gaps.
struct Expected {
    GraphFrame f;
    double x(SimTime t) const { return f.left + double(t - f.from) / double(f.to - f.from) * (f.right - f.left); }
    double y(int band, int32_t metres) const {
        const double scale = (f.bottom - f.top - 2 * f.bandGap) / 23000;
        const double top[] = {f.top, f.top + 16000 * scale + f.bandGap, f.top + 20000 * scale + 2 * f.bandGap};
        return top[band] + metres * scale;
    }
};

// A folder holding the files of a run: the fixture's line sections, a timetable, a protocol and
// a journal.
class GraphRun : public testing::Test {
protected:
    GraphRun() {
        dir = scratchDir(std::string("graph-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        auto tables = layout();
        Bytes tru;
        for (int k = 1; k <= lineSectionCount; ++k) encodeLineSection(tables->lineSections[k], tru);
        write("KVA.TRU", tru);
    }
    ~GraphRun() override { fs::remove_all(dir); }

    void write(const std::string& name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
    void timetable(const std::vector<TimetableRecord>& tt) {
        Bytes b;
        for (const TimetableRecord& r : tt) encodeTimetable(r, b);
        write("KVA.GVD", b);
    }
    void protocol(const std::vector<PathEvent>& ev) {
        Bytes b;
        for (const PathEvent& e : ev) {
            b.push_back(uint8_t(e.kind));
            for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(e.time) >> (8 * k)));
            b.push_back(e.station);
            b.push_back(e.track);
            b.push_back(e.train.length);
            for (char c : e.train.chars) b.push_back(uint8_t(c));
        }
        write("PROTOKOL.DAT", b);
    }
    GraphInputs inputs() {
        Files files(dir.string());
        return readGraphInputs(files);
    }

    fs::path dir;
};

const char* const journalHead = "Start programu: 10.06.2001, 05:00 hod\r\n-------------------------------------\r\n";

// 8102 runs LH - NJ - ZH on time and turns into 8103; 8104 runs ZH - NJ four minutes late.
std::vector<TimetableRecord> morning() {
    return {record("8102", {{LH, noTimeMark, hm(5, 0)}, {NJ, hm(5, 7), hm(5, 8)}, {ZH, hm(5, 15), noTimeMark}}, "8103"),
            record("8103", {{ZH, noTimeMark, hm(5, 40)}, {NJ, hm(5, 47), noTimeMark}}),
            record("8104", {{ZH, noTimeMark, hm(5, 2)}, {NJ, hm(5, 9), noTimeMark}})};
}

std::vector<PathEvent> morningRun() {
    return {event('P', at(4, 50), LH, "8102"),        event('P', at(4, 50), ZH, "8104", 3),
            event('O', at(5, 0, 30), LH, "8102"),     event('O', at(5, 2, 40), ZH, "8104", 3),
            event('P', at(5, 7, 20), NJ, "8102"),     event('O', at(5, 8, 30), NJ, "8102"),
            event('P', at(5, 13, 0), NJ, "8104", 2),  event('P', at(5, 15, 40), ZH, "8102"),
            event('O', at(5, 15, 40), ZH, "8102"),    event('P', at(5, 15, 40), ZH, "8103"),
            event('O', at(5, 30, 0), NJ, "8104", 2),  event('O', at(5, 30, 0), ZH, "8103")};
}

// The planned path from its first departure to its last arrival, the actual one from the
// placement to the turnaround, both at the coordinates their times and stations give.
TEST_F(GraphRun, PathsStartAndEndWhereTheirTimesAndStationsAre) {
    timetable(morning());
    protocol(morningRun());
    write("DENIK.TXT", journalHead);
    const GraphWindow window = chooseWindow(at(4, 50), at(5, 30), hm(4, 30), hm(5, 45));
    const Expected e{plotFrame(window)};
    const std::vector<SvgPath> paths = pathsOf(trainGraphSvg(inputs(), window));

    auto found = [&](const Rgb& c, double x1, double y1, double x2, double y2) {
        for (const SvgPath& p : paths)
            if (p.stroked && sameColour(p.colour, c) && near(p.points.front(), x1, y1) && near(p.points.back(), x2, y2))
                return true;
        return false;
    };
    EXPECT_TRUE(found(planRgb, e.x(at(5, 0)), e.y(MainBand, 0), e.x(at(5, 15)), e.y(MainBand, 5000)));
    EXPECT_TRUE(found(delayRgb(DelayClass::OnTime), e.x(at(4, 50)), e.y(MainBand, 0), e.x(at(5, 15, 40)),
                      e.y(MainBand, 5000)));
}

// 8104 left 40 seconds late (on time still) and arrived four minutes late: its run into NJ,
// and its standing there after it, are drawn in the colour of more than three minutes.
TEST_F(GraphRun, ADelayedTrainGetsItsColour) {
    timetable(morning());
    protocol(morningRun());
    const GraphWindow window = chooseWindow(at(4, 50), at(5, 30), std::nullopt, std::nullopt);
    const Expected e{plotFrame(window)};
    const std::vector<SvgPath> paths = pathsOf(trainGraphSvg(inputs(), window));
    bool late = false;
    for (const SvgPath& p : paths)
        if (p.stroked && sameColour(p.colour, delayRgb(DelayClass::Late3)) &&
            near(p.points.front(), e.x(at(5, 2, 40)), e.y(MainBand, 5000)) &&
            near(p.points.back(), e.x(at(5, 30)), e.y(MainBand, 2000)))
            late = true;
    EXPECT_TRUE(late);
    // Its standing at ZH before that was on time.
    bool onTimeAtZh = false;
    for (const SvgPath& p : paths)
        if (p.stroked && sameColour(p.colour, delayRgb(DelayClass::OnTime)) && near(p.points.front(), e.x(at(4, 50)), e.y(MainBand, 5000)))
            onTimeAtZh = true;
    EXPECT_TRUE(onTimeAtZh);
}

// A closure of the journal: a bar on its station's row from the minute it began to the minute
// it ended; one never ended lasts to the end of the run.
TEST_F(GraphRun, AClosureIsMarkedOnItsStation) {
    timetable(morning());
    protocol(morningRun());
    write("DENIK.TXT", std::string(journalHead) +
                           "05:10 NIZKY JARABOV, kolaj 2,  zaciatok vyluky\r\n"
                           "05:12 NIZKY JARABOV, kolaj 1, \r\n"
                           "05:20 NIZKY JARABOV, kolaj 2,  koniec vyluky\r\n"
                           "05:25 ZA HORKOU, kolaj 3,  zaciatok vyluky\r\n");
    const GraphWindow window = chooseWindow(at(4, 50), at(5, 30), std::nullopt, std::nullopt);
    const Expected e{plotFrame(window)};
    const std::vector<SvgPath> paths = pathsOf(trainGraphSvg(inputs(), window));
    auto bar = [&](SimTime from, SimTime to, int32_t metres) {
        const double y = e.y(MainBand, metres);
        for (const SvgPath& p : paths) {
            if (p.stroked || !sameColour(p.colour, closureRgb) || p.points.size() < 4) continue;
            if (near(p.points[0], e.x(from), y - 4) && near(p.points[1], e.x(to), y - 4) && near(p.points[2], e.x(to), y + 4))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(bar(at(5, 10), at(5, 20), 2000));
    EXPECT_TRUE(bar(at(5, 25), at(5, 30), 5000));
}

// A run from 22:00 to 02:00: the window 23:50 .. 00:10 lies across midnight; a run that began
// before it is cut at its left edge, one after midnight stands where its times say, and nothing
// reaches beyond the right edge.
TEST_F(GraphRun, TheWindowCutsAcrossMidnight) {
    timetable({record("8164", {{LH, noTimeMark, hm(23, 45)}, {NJ, hm(23, 55), noTimeMark}}),
               record("8166", {{NJ, noTimeMark, hm(0, 2)}, {ZH, hm(0, 9), noTimeMark}})});
    protocol({event('P', at(22, 0), LH, "8164"), event('P', at(22, 0), NJ, "8166", 2),
              event('O', at(23, 45), LH, "8164"), event('P', at(23, 55), NJ, "8164"),
              event('O', at(0, 2, 0, 1), NJ, "8166", 2), event('P', at(0, 9, 0, 1), ZH, "8166", 2),
              event('O', at(2, 0, 0, 1), NJ, "8164"), event('O', at(2, 0, 0, 1), ZH, "8166", 2)});
    const GraphWindow window = chooseWindow(at(22, 0), at(2, 0, 0, 1), hm(23, 50), hm(0, 10));
    ASSERT_EQ(window.from, at(23, 50));
    ASSERT_EQ(window.to, at(0, 10, 0, 1));
    const Expected e{plotFrame(window)};
    const std::vector<SvgPath> paths = pathsOf(trainGraphSvg(inputs(), window));
    const Rgb green = delayRgb(DelayClass::OnTime);
    bool cut = false, afterMidnight = false;
    for (const SvgPath& p : paths) {
        if (!p.stroked || !sameColour(p.colour, green)) continue;
        for (const auto& pt : p.points) EXPECT_LE(pt.first, e.f.right + 1e-6);
        if (near(p.points.front(), e.f.left, e.y(MainBand, 1000))) cut = true;  // halfway LH - NJ at 23:50
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i)
            if (near(p.points[i], e.x(at(0, 2, 0, 1)), e.y(MainBand, 2000)) &&
                near(p.points[i + 1], e.x(at(0, 9, 0, 1)), e.y(MainBand, 5000)))
                afterMidnight = true;
    }
    EXPECT_TRUE(cut);
    EXPECT_TRUE(afterMidnight);
}

struct WindowCase {
    const char* what;
    SimTime runStart, runEnd;
    std::optional<int> from, to;
    SimTime expectedFrom, expectedTo;
};

class Window : public testing::TestWithParam<WindowCase> {};

TEST_P(Window, LiesWhereTheRunHasThoseTimes) {
    const WindowCase& c = GetParam();
    const GraphWindow w = chooseWindow(c.runStart, c.runEnd, c.from, c.to);
    EXPECT_EQ(w.from, c.expectedFrom) << c.what;
    EXPECT_EQ(w.to, c.expectedTo) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Graph, Window,
    testing::Values(
        WindowCase{"the run's span", at(5, 0), at(9, 30), std::nullopt, std::nullopt, at(5, 0), at(9, 30)},
        WindowCase{"inside the first day", at(5, 0), at(9, 30), hm(6, 0), hm(7, 0), at(6, 0), at(7, 0)},
        WindowCase{"across midnight", at(22, 0), at(3, 0, 0, 1), hm(23, 0), hm(1, 0), at(23, 0), at(1, 0, 0, 1)},
        WindowCase{"the morning after an evening start", at(22, 0), at(9, 0, 0, 1), hm(6, 0), hm(7, 0), at(6, 0, 0, 1),
                   at(7, 0, 0, 1)},
        WindowCase{"overlapping the start", at(5, 0), at(9, 0), hm(4, 0), hm(6, 0), at(4, 0), at(6, 0)},
        WindowCase{"from alone, after midnight", at(23, 0), at(4, 0, 0, 1), hm(1, 0), std::nullopt, at(1, 0, 0, 1),
                   at(4, 0, 0, 1)},
        WindowCase{"to alone", at(23, 0), at(4, 0, 0, 1), std::nullopt, hm(1, 0), at(23, 0), at(1, 0, 0, 1)},
        WindowCase{"a whole day", at(5, 0), at(5, 0, 0, 1), hm(5, 0), hm(5, 0), at(5, 0), at(5, 0, 0, 1)}),
    [](const testing::TestParamInfo<WindowCase>& i) { return readableName(i.param.what); });

TEST(GraphClock, ReadsHoursAndMinutesOnly) {
    EXPECT_EQ(parseClockTime("00:00"), 0);
    EXPECT_EQ(parseClockTime("23:59"), 1439);
    for (const char* bad : {"24:00", "7:30", "07:60", "0730", "07:3a", ""}) EXPECT_FALSE(parseClockTime(bad)) << bad;
}

// The journal gives times of day: a closure at 23:50 reopened at 00:20 lasts half an hour.
TEST(GraphJournal, DatesItsLinesFromTheStartHour) {
    const Journal j = parseJournal(
        "Start programu: 10.06.2001, 22:00 hod\r\n-------------------------------------\r\n"
        "23:50 KOSNO, kolaj 1,  zaciatok vyluky\r\n"
        "00:20 KOSNO, kolaj 1,  koniec vyluky\r\n"
        "00:30 ORLIE JAZERO, kolaj 9a,  zaciatok vyluky\r\n",
        at(3, 0, 0, 1));
    ASSERT_TRUE(j.dated);
    EXPECT_EQ(j.date.day, 10);
    EXPECT_EQ(j.startHour, 22);
    ASSERT_EQ(j.closures.size(), 2u);
    EXPECT_EQ(j.closures[0].station, KO);
    EXPECT_EQ(j.closures[0].from, at(23, 50));
    EXPECT_EQ(j.closures[0].to, at(0, 20, 0, 1));
    EXPECT_EQ(j.closures[1].track, "9a");
    EXPECT_TRUE(j.closures[1].open);
    EXPECT_EQ(j.closures[1].to, at(3, 0, 0, 1));
}

// The extension picks the format; each file starts as its format does; a folder that is not
// there gives a failure instead of a file.
TEST_F(GraphRun, WritesEachFormatByItsExtension) {
    timetable(morning());
    protocol(morningRun());
    const GraphInputs in = inputs();
    const GraphWindow window = chooseWindow(in.runStart, in.runEnd, std::nullopt, std::nullopt);
    const std::pair<const char*, const char*> files[] = {{"g.svg", "<?xml"}, {"g.PNG", "\x89PNG"}, {"g.pdf", "%PDF"}};
    for (const auto& [name, magic] : files) {
        const std::string path = (dir / name).string();
        ASSERT_TRUE(graphFormatOf(path)) << name;
        ASSERT_TRUE(writeTrainGraph(in, window, path, *graphFormatOf(path))) << name;
        std::ifstream f(path, std::ios::binary);
        std::string head(std::strlen(magic), '\0');
        f.read(head.data(), std::streamsize(head.size()));
        EXPECT_EQ(head, magic) << name;
    }
    EXPECT_FALSE(graphFormatOf("graph.jpg"));
    EXPECT_FALSE(writeTrainGraph(in, window, (dir / "missing" / "g.png").string(), GraphFormat::Png));
    EXPECT_FALSE(writeTrainGraph(in, window, (dir / "missing" / "g.pdf").string(), GraphFormat::Pdf));
}

// The page carries everything itself and names the latest train first.
TEST_F(GraphRun, ThePageIsSelfContainedWithTheWorstDelaysFirst) {
    timetable(morning());
    protocol(morningRun());
    const GraphInputs in = inputs();
    std::vector<ProtocolEvent> events;
    for (const PathEvent& e : in.events) events.push_back({e.kind, e.time, e.station, e.track, e.train.str()});
    const PunctualityReport r = buildReport(events, in.timetable);
    const std::string page = reportHtml(r, in, chooseWindow(in.runStart, in.runEnd, std::nullopt, std::nullopt));
    for (const char* external : {"src=", "<link", "<script", "@import", "href=\"http", "url(http"})
        EXPECT_EQ(page.find(external), std::string::npos) << external;
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<?xml"), std::string::npos);
    const std::size_t delays = page.find("id=\"meskania\"");
    ASSERT_NE(delays, std::string::npos);
    const std::size_t firstRow = page.find("<tr><td>", delays);
    EXPECT_EQ(page.compare(firstRow, 16, "<tr><td>8104</td"), 0);
}

}  // namespace
