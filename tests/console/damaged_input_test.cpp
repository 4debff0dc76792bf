// Damaged inputs: every data file spoilt in one field, refused at start-up with one line that
// names the file, the record and the field, before the graphics screen opens and before any
// output file is made. Every fixture is the railway's own compiled data with one fault put in,
// so a check that fires on sound data shows up as well.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "console/world.h"
#include "layout/records.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The data files a run needs in its working directory; freshCopy copies each one. caseName cuts
// the first four characters off a case's file name, so the common "KVA." prefix matters there.
const char* const dataFiles[] = {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"};

// STAVADLO_DATA, when set, takes precedence over the data in the build tree. Expected messages
// further down quote ids from this data, such as 101 for the first station track, so another
// railway's data would not match them.
fs::path railwayData() {
    if (const char* env = std::getenv("STAVADLO_DATA")) return env;
    return fs::path(STAVADLO_BINARY_DIR) / "share" / "stavadlo";
}

// Nothing checks that the file opened: a missing file comes back as empty Bytes, the same as a
// file of length zero.
Bytes slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return Bytes(t.begin(), t.end());
}

// Truncation matters when a case shortens the data: no tail of the sound file may survive behind
// it. The stream is a temporary, so the file is closed and complete when the statement ends.
void put(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Gives each test a private copy, so that spoiling or removing a file leaves the railway's own
// data as it was. copy_file without options throws if the target exists, so the scratch directory
// must not hold these files yet.
fs::path freshCopy(const std::string& name) {
    const std::filesystem::path dir = scratchDir("damaged-" + name);
    for (const char* f : dataFiles) fs::copy_file(railwayData() / f, dir / f);
    return dir;
}

// Offset of the KVA.GVD record of a train, found by its number.
std::size_t gvdRecordOf(const Bytes& gvd, const std::string& train) {
    // The bound admits whole records only, so a cut-off tail is not decoded past the end of the
    // buffer.
    for (std::size_t at = 0; at + timetableRecordSize <= gvd.size(); at += timetableRecordSize)
        if (decodeTimetable(&gvd[at]).trainNumber == train) return at;
    // ADD_FAILURE records the failure and carries on, so an offset has to be returned; callers
    // then work on the first record while the test is already marked as failed.
    ADD_FAILURE() << train << " is not in KVA.GVD";
    return 0;
}

// Writes the low byte first, whatever the byte order of the host. Going through uint32_t keeps the
// shift well defined for negative values: -5 becomes FB FF FF FF. The caller sees to it that four
// bytes exist from `at` on.
void putI32At(Bytes& b, std::size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// The fixed seed gives the same bytes in every run, so the expected "record 1, " is repeatable:
// the very first record must already be refused.
Bytes randomBytes(std::size_t n) {
    std::mt19937 gen(14);
    Bytes b(n);
    for (uint8_t& x : b) x = uint8_t(gen());
    return b;
}

// One fault and the complaint it must cause. The message is searched for as a substring, so it may
// stop early: "length " leaves out a number that depends on the size of the data file.
struct Case {
    const char* what;
    const char* file;
    // Gets the whole file in memory and may change its length as well as its bytes.
    std::function<void(Bytes&)> spoil;
    std::string message;  // the text after "cannot read <file>: "
};

// The stop slots of 8101 are LH, then its next stations; its record tells the record number.
std::function<void(Bytes&)> on8101(std::size_t offset, std::function<void(uint8_t*)> f) {
    // The record is looked up when the case runs, in the bytes about to be spoilt, so a timetable
    // in a different order still hits train 8101. `offset` counts from the start of the record,
    // and `f` gets a pointer to that byte.
    return [offset, f](Bytes& b) { f(&b[gvdRecordOf(b, "8101") + offset]); };
}

// Messages count records from 1, so the byte offset is divided by the record size and raised by
// one: a train at offset 2 * timetableRecordSize is record 3.
int recordOf8101() {
    const Bytes gvd = slurp(railwayData() / "KVA.GVD");
    return int(gvdRecordOf(gvd, "8101") / timetableRecordSize) + 1;
}

// Built once, on first use, which is when GoogleTest registers the parameterized tests and before
// any of them runs. The railway data must therefore be readable by then, because the record number
// of 8101 goes into the messages.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        const std::string r8101 = "record " + std::to_string(recordOf8101()) + ", ";
        auto m = [](const std::string& s) { return s; };
        // Byte offsets count from 0, but messages count records and array slots from 1. With the
        // 25-byte records of KVA.ZTB, b[25] is the startId of record 2, and b[16 + 7] is the
        // eighth check section of record 1, reported as checkSections[8]. Two-byte times work
        // alike: 29 + 2 in KVA.GVD is arrivalTime[2].
        return std::vector<Case>{
            // --- KVA.GVD ---
            {"an empty timetable", "KVA.GVD", [](Bytes& b) { b.clear(); }, "the file holds no trains"},
            {"a partial last train", "KVA.GVD", [](Bytes& b) { b.resize(b.size() - 10); }, "length "},
            {"random bytes", "KVA.GVD", [](Bytes& b) { b = randomBytes(64 * 20); }, "record 1, "},
            {"a stop station above 11", "KVA.GVD", on8101(23, [](uint8_t* p) { *p = 12; }), m(r8101 + "stopStation[2]: 12 is outside 0..11")},
            {"a stop station 255", "KVA.GVD", on8101(23, [](uint8_t* p) { *p = 255; }), m(r8101 + "stopStation[2]: 255")},
            {"origin 0", "KVA.GVD", on8101(11, [](uint8_t* p) { *p = 0; }), m(r8101 + "originStation: 0 is outside 1..11")},
            {"destination 12", "KVA.GVD", on8101(12, [](uint8_t* p) { *p = 12; }), m(r8101 + "destinationStation: 12")},
            {"direction letter", "KVA.GVD", on8101(13, [](uint8_t* p) { *p = 'X'; }), m(r8101 + "direction: 'X' is neither 'L' nor 'P'")},
            {"direction byte", "KVA.GVD", on8101(13, [](uint8_t* p) { *p = 0; }), m(r8101 + "direction: byte 0")},
            {"zero speed", "KVA.GVD", on8101(14, [](uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 0; }), m(r8101 + "maxSpeed: 0 km/h")},
            {"negative speed", "KVA.GVD", on8101(14, [](uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 0xff; }), m(r8101 + "maxSpeed: -1 km/h")},
            {"huge train", "KVA.GVD", on8101(18, [](uint8_t* p) { p[0] = p[1] = p[2] = 0xff; p[3] = 0x7f; }), m(r8101 + "trainLength: 2147483647 m")},
            {"zero-length train", "KVA.GVD", on8101(18, [](uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 0; }), m(r8101 + "trainLength: 0 m")},
            {"arrival 24:00", "KVA.GVD", on8101(29 + 2, [](uint8_t* p) { p[0] = 1440 & 0xff; p[1] = 1440 >> 8; }), m(r8101 + "arrivalTime[2]: 1440")},
            {"departure 65535", "KVA.GVD", on8101(43, [](uint8_t* p) { p[0] = p[1] = 0xff; }), m(r8101 + "departureTime[1]: 65535")},
            {"category too long", "KVA.GVD", on8101(0, [](uint8_t* p) { *p = 4; }), m(r8101 + "category: length 4")},
            {"train number too long", "KVA.GVD", on8101(4, [](uint8_t* p) { *p = 7; }), m(r8101 + "trainNumber: length 7")},
            {"next train too long", "KVA.GVD", on8101(57, [](uint8_t* p) { *p = 200; }), m(r8101 + "nextTrain: length 200")},
            // --- KVA.ZTB (record 1 is 1 -> 104 over sections of LH) ---
            {"an empty route table", "KVA.ZTB", [](Bytes& b) { b.clear(); }, "the file holds no routes"},
            {"a partial last route", "KVA.ZTB", [](Bytes& b) { b.resize(b.size() - 1); }, "length "},
            {"random routes", "KVA.ZTB", [](Bytes& b) { b = randomBytes(25 * 40); }, "record 1, "},
            {"start 0", "KVA.ZTB", [](Bytes& b) { b[0] = 0; }, "record 1, startId: 0 is no route-start signal id"},
            {"start in the station-track range", "KVA.ZTB", [](Bytes& b) { b[25] = 120; }, "record 2, startId: 120"},
            {"start no signal carries", "KVA.ZTB", [](Bytes& b) { b[0] = 45; }, "record 1, startId: no signal of KVA.NAV has the id 45"},
            {"end outside the station tracks", "KVA.ZTB", [](Bytes& b) { b[1] = 154; }, "record 1, endId: 154"},
            {"train number too long", "KVA.ZTB", [](Bytes& b) { b[2] = 7; }, "record 1, trainNumber: length 7"},
            {"path section past the table", "KVA.ZTB", [](Bytes& b) { b[10] = 149; }, "record 1, pathSections[2]: 149 is outside 0..148"},
            {"no path at all", "KVA.ZTB", [](Bytes& b) { std::fill(&b[9], &b[16], 0); }, "record 1, pathSections: the route has no section"},
            {"check section past the table", "KVA.ZTB", [](Bytes& b) { b[16 + 7] = 200; }, "record 1, checkSections[8]: 200"},
            {"target beyond the simulated lines", "KVA.ZTB", [](Bytes& b) { b[24] = 225; }, "record 1, routeTarget: 225 is no line section 201..224"},
            {"target in the gap", "KVA.ZTB", [](Bytes& b) { b[24] = 149; }, "record 1, routeTarget: 149"},
            // --- the layout files ---
            {"signal id used twice", "KVA.NAV", [](Bytes& b) { b[8] = b[0]; }, "record 2, elementId: 1 is the id of record 1 too"},
            {"signal id 0", "KVA.NAV", [](Bytes& b) { b[8 * 3] = 0; }, "record 4, elementId: 0 is no signal id"},
            {"signal id in the station-track range", "KVA.NAV", [](Bytes& b) { b[8 * 3] = 150; }, "record 4, elementId: 150"},
            {"signal direction", "KVA.NAV", [](Bytes& b) { b[1] = 'X'; }, "record 1, direction: 'X' is none of 'L', 'P'"},
            {"signal state", "KVA.NAV", [](Bytes& b) { b[8 + 2] = 'A'; }, "record 2, state: 'A' is none of 'S', 'W', 'V', 'Q', 'P'"},
            {"signal state control byte", "KVA.NAV", [](Bytes& b) { b[8 + 2] = 7; }, "record 2, state: byte 7"},
            {"track kind", "KVA.DOK", [](Bytes& b) { b[271 + 5] = 'X'; }, "record 2, trackKind: 'X' is none of 'D', 'S', 'T'"},
            {"departure stage", "KVA.DOK", [](Bytes& b) { b[266] = 'E'; }, "record 1, departureState: 'E' is none of 'D', 'C', 'B', 'A'"},
            {"departure time INT_MIN", "KVA.DOK", [](Bytes& b) { putI32At(b, 267, INT_MIN); }, "record 1, departureTime: -2147483648"},
            {"station track id used twice", "KVA.DOK", [](Bytes& b) { b[271 * 2 + 1] = b[1]; }, "record 3, elementId: 101 is the id of record 1 too"},
            {"standing train's number too long", "KVA.DOK", [](Bytes& b) { b[10] = 7; }, "record 1, trainNumber: length 7"},
            {"track section state", "KVA.STU", [](Bytes& b) { b[25 * 4] = 'X'; }, "record 5, state: 'X' is none of 'V', 'O', 'Z', 'R', 'P'"},
            {"track section length", "KVA.STU", [](Bytes& b) { putI32At(b, 9, INT_MAX); }, "record 1, length: 2147483647 is outside 0..100000"},
            {"negative track section length", "KVA.STU", [](Bytes& b) { putI32At(b, 25 + 9, -1); }, "record 2, length: -1"},
            {"time before the first day", "KVA.STU", [](Bytes& b) { putI32At(b, 1, -5); }, "record 1, occupyTime: -5"},
            {"line section state", "KVA.TRU", [](Bytes& b) { b[0] = 'P'; }, "record 1, state: 'P' is none of 'V', 'O', 'Z', 'R'"},
            {"line section length", "KVA.TRU", [](Bytes& b) { putI32At(b, 46 + 16, INT_MIN); }, "record 2, length: -2147483648"},
        };
    }();
    return all;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.what; }

// Holds no state; it only carries the parameter. The parameterized tests are registered as
// EveryFile/DamagedData, so the plain TEST below can use the bare suite name without mixing two
// fixture classes in one suite.
class DamagedData : public ::testing::TestWithParam<Case> {};

// Runs the program inside the test process on a copy with one spoilt file, then checks the exit
// code, the message and the absence of side effects. The Alt+X pushed beforehand turns damage that
// goes unnoticed into failed expectations instead of a main loop that never ends.
TEST_P(DamagedData, IsRefusedBeforeTheGraphicsScreenNamingFileRecordAndField) {
    const Case& c = GetParam();
    const fs::path dir = freshCopy("case");
    Bytes b = slurp(dir / c.file);
    c.spoil(b);
    put(dir / c.file, b);

    // The clock's start is in milliseconds, 5 * 3600 * 1000 for five o'clock, and agrees with the
    // date and hour given to runProgram below.
    HeadlessPlatform pc(dir.string(), CalendarDate{2001, 6, 10}, 5 * 3600 * 1000);
    pc.pushExtendedKey(45);  // a run that starts ends at once
    World w(pc);
    ::testing::internal::CaptureStderr();
    // A refusal may arrive as a return value or as a ProgramExit thrown from deeper down; both end
    // up in `code`.
    int code = 0;
    try {
        code = runProgram(w, StartOptions{true, 10, 6, 2001, 5});
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    // Ends the capture begun above. GoogleTest allows only one stderr capture at a time, so each
    // start needs this counterpart before the next case.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << c.what;
    // Exactly one newline means one complete line: a second complaint about the same fault, or a
    // message without its line end, fails here.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const std::string expected = "cannot read " + (dir / c.file).string() + ": " + c.message;
    EXPECT_NE(err.find(expected), std::string::npos) << c.what << "\nexpected: " << expected << "\nstderr: " << err;
    EXPECT_FALSE(pc.graphicsEverOpened()) << c.what;
    // The fresh copy held only the data files, so either of these two files can exist here only if
    // the run made it.
    EXPECT_FALSE(fs::exists(dir / "PROTOKOL.DAT")) << c.what;
    EXPECT_FALSE(fs::exists(dir / "DENIK.TXT")) << c.what;
    // The checks above are EXPECTs, which do not leave the test, so the directory is removed after
    // a failed check too.
    fs::remove_all(dir);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n = std::string(info.param.file).substr(4) + "_";
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedData, ::testing::ValuesIn(cases()), caseName);

// The railway's own data, as the compiler writes it, passes every check.
TEST(DamagedData, TheRailwaysOwnDataPasses) {
    // Calls the checks directly on the unspoilt data. A check stricter than the data the railway
    // really uses shows up here by itself, without a fault in the way.
    Files files(railwayData().string());
    EXPECT_NO_THROW(checkDataContents(files));
}

}  // namespace

namespace {

// --- the command line and the script, through the built program ---

enum class Seen { Stderr, Stdout, Journal };

// One run of the built program as a separate process: its arguments, its script, and the exit code
// and text it must give. `where` selects the single place in which `mentions` is looked for.
struct RunCase {
    const char* what;
    std::string args;    // after the program; $DIR and $SCRIPT stand for the work dir and the script
    std::string script;  // written to $SCRIPT
    int code;
    Seen where;
    std::string mentions;  // $DIR stands for the work dir
    const char* spoilt = nullptr;  // a data file removed, or cut short by a byte
    // Has a meaning only when `spoilt` names a file: true deletes it, false cuts off its last
    // byte.
    bool removed = false;
};

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, because an empty string is found at every position and
// the loop would not end.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

// A file that was not written reads as an empty string, so a missing journal fails the search for
// its text instead of throwing.
std::string text(const fs::path& p) {
    const Bytes b = slurp(p);
    return std::string(b.begin(), b.end());
}

class DamagedRun : public ::testing::TestWithParam<RunCase> {};

// Prepares a directory, runs the program through the shell and judges it from outside, by exit
// code and by what it wrote.
TEST_P(DamagedRun, IsRefusedWithItsMessageOrHandledAsDescribed) {
    const RunCase& c = GetParam();
    const fs::path dir = freshCopy("run");
    if (c.spoilt && c.removed) fs::remove(dir / c.spoilt);
    // A sound file is a whole number of records, so one byte less leaves the last one partial: for
    // KVA.ZTB the length becomes a multiple of 25 less one.
    if (c.spoilt && !c.removed) fs::resize_file(dir / c.spoilt, fs::file_size(dir / c.spoilt) - 1);
    std::ofstream(dir / "s.txt", std::ios::binary) << c.script;
    // Applied to the arguments and to the expected text alike, so a message that quotes the
    // working directory can be written with $DIR.
    auto expand = [&](const std::string& s) { return replaced(replaced(s, "$DIR", dir.string()), "$SCRIPT", (dir / "s.txt").string()); };
    const std::string program = (fs::path(STAVADLO_BINARY_DIR) / "stavadlo").string();
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    // The single quotes let paths contain spaces, though not a single quote. Standard input comes
    // from /dev/null, so a program that reads it meets end of file instead of waiting for a
    // terminal.
    const std::string command = replaced(expand(c.args), "$PROGRAM", "'" + program + "'") + " >'" + out.string() +
                                "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not an exit code. An abnormal end becomes -1, which no case
    // expects.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string stdoutText = text(out), stderrText = text(err);
    EXPECT_EQ(code, c.code) << c.what << "\n" << stderrText;
    const std::string seen = c.where == Seen::Stderr ? stderrText : c.where == Seen::Stdout ? stdoutText : text(dir / "DENIK.TXT");
    EXPECT_NE(seen.find(expand(c.mentions)), std::string::npos) << c.what << ": " << seen;
    // Holds for every case, whichever output it names: only newlines and bytes 32 to 126 may
    // appear. An escape byte from the input must therefore come out as the four characters \x1B.
    // The cast makes byte 255 print as 255 where char is signed.
    for (char ch : stderrText + stdoutText)
        EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 32 && static_cast<unsigned char>(ch) < 127))
            << c.what << ": a raw byte " << int(static_cast<unsigned char>(ch)) << " in a message";
    fs::remove_all(dir);
}

// The hour goes into the shell command as it stands, so a case with characters special to the
// shell brings its own quotes, as the one with the control byte does.
std::string headlessAt(const std::string& hour) {
    return "$PROGRAM --headless -C '$DIR' --date 10.06.2001 --hour " + hour + " --script '$SCRIPT'";
}

// No display: SDL is told of none, so a window run must not get further than the data files.
const std::string windowWithoutDisplay =
    "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER $PROGRAM --scale 1 -C '$DIR'";

// Exit code 0 goes with a journal entry, 2 with a refused argument or script, 1 with missing or
// damaged data. Limits are tried on both sides: a step of 100 passes, 101 does not. In the
// literals \x1b is the raw byte given to the program and \\x1B the text expected back. A hex
// escape swallows any hex digits that follow it, so such a character needs a separate literal.
const std::vector<RunCase> runCases = {
    {"an hour with a leading zero", headlessAt("08"), "key alt+x\n", 0, Seen::Journal, "10.06.2001, 08:00 hod"},
    {"an hour of 010 is ten, not octal eight", headlessAt("010"), "key alt+x\n", 0, Seen::Journal, "10.06.2001, 10:00 hod"},
    {"a hexadecimal hour", headlessAt("0X17"), "key alt+x\n", 2, Seen::Stderr, "--hour: 0X17 is not a decimal number"},
    {"an hour with a control byte", headlessAt("'1\x1b[2J'"), "key alt+x\n", 2, Seen::Stderr,
     "--hour: 1\\x1B[2J is not a decimal number"},
    {"a step of 100 ms", headlessAt("5") + " --step-ms 100", "key alt+x\n", 0, Seen::Journal, "05:00 hod"},
    {"a step with leading zeros", headlessAt("5") + " --step-ms 007", "key alt+x\n", 0, Seen::Journal, "05:00 hod"},
    {"a step above 100 ms would slow simulated time", headlessAt("5") + " --step-ms 101", "key alt+x\n", 2,
     Seen::Stderr, "--step-ms: 101 is not in 1..100"},
    {"a step of a second would stop simulated time", headlessAt("5") + " --step-ms 1000", "key alt+x\n", 2,
     Seen::Stderr, "--step-ms: 1000 is not in 1..100"},
    {"a script with a byte-order mark", headlessAt("5"), "\xEF\xBB\xBFkey alt+x\n", 0, Seen::Journal, "05:00 hod"},
    {"control bytes in a script key", headlessAt("5"), "key \x1b[31m\nkey alt+x\n", 2, Seen::Stderr,
     "s.txt:1: unknown key '\\x1B[31m'"},
    {"binary bytes in a script command", headlessAt("5"), "wait 1s\n\x01\xff\xfe\nkey alt+x\n", 2, Seen::Stderr,
     "s.txt:2: unknown command '\\x01\\xFF\\xFE'"},
    {"a window without a display and a missing data file", windowWithoutDisplay, "", 1, Seen::Stdout,
     "! Pozor ! Chyba niektory z datovych suborov !\nProgram RZ nemoze v tomto stave korektne pracovat.\n", "KVA.GVD", true},
    {"a window without a display and a damaged data file", windowWithoutDisplay, "", 1, Seen::Stderr,
     "cannot read $DIR/KVA.ZTB: length ", "KVA.ZTB"},
};

// Only the description goes into the name, so descriptions must differ in more than punctuation:
// "a step of 100 ms" becomes a_step_of_100_ms, and a second case reduced to the same name would be
// rejected.
std::string runCaseName(const ::testing::TestParamInfo<RunCase>& info) {
    std::string n;
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(CommandLineAndScript, DamagedRun, ::testing::ValuesIn(runCases), runCaseName);

}  // namespace
