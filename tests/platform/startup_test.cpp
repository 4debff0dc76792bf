// Start-up and shutdown as a whole run: the data-file check, the output files, the orderly
// quit, and the command line of the built program around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const dataFiles[] = {"KVA.STU", "KVA.TRU", "KVA.DOK", "KVA.NAV", "KVA.ZTB", "KVA.GVD"};

// Compared byte for byte with standard output, so the spelling and the plain line feeds count. The
// journal below ends its lines with CR LF instead.
const char* const missingFileLines =
    "! Pozor ! Chyba niektory z datovych suborov !\n"
    "Program RZ nemoze v tomto stave korektne pracovat.\n";

// STAVADLO_DATA, when set, takes precedence over the data in the build directory.
fs::path railwayData() {
    if (const char* env = std::getenv("STAVADLO_DATA")) return env;
    return fs::path(STAVADLO_BINARY_DIR) / "share" / "stavadlo";
}

fs::path program() { return fs::path(STAVADLO_BINARY_DIR) / "stavadlo"; }

// A working directory with the railway's six data files, less the one named.
fs::path workDir(const std::string& name, const std::string& without = "") {
    const std::filesystem::path dir = scratchDir("startup-" + name);
    // copy_file throws if the target already exists. scratchDir must therefore give a directory
    // without these files even when the same name is asked for again, as the loop over the missing
    // files does.
    for (const char* f : dataFiles)
        if (f != without) fs::copy_file(railwayData() / f, dir / f);
    return dir;
}

// Read in binary, so CR LF stays as written. A file that cannot be opened reads as an empty
// string, so a test that needs the file to exist has to check that separately.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the caller goes on.
void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Runs start-up and the main loop in this process; the exit code, however the run ended.
int run(HeadlessPlatform& pc, const StartOptions& options) {
    // The World lives only as long as this call, so it is gone before a test reads the output
    // files. A returned code and a thrown one look the same to the caller.
    World w(pc);
    try {
        return runProgram(w, options);
    } catch (const ProgramExit& e) {
        return e.code;
    }
}

// After the flag come day, month, year and hour, as the journal's first line shows: 10.06.2001,
// 05:00.
constexpr StartOptions june10at5{true, 10, 6, 2001, 5};

const char* const journalAt5 =
    "Start programu: 10.06.2001, 05:00 hod\r\n"
    "-------------------------------------\r\n";

// What the start and the quit record by themselves: an arrival for each trainset placed at
// the start hour, and a departure for each train still standing at the quit. With nothing run
// in between, both name the same trains; an empty file while no trainsets are placed.
void expectOnlyPlacementsAndFinalDepartures(const std::string& protocol) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(protocol.size() % 14, 0u);
    std::vector<std::string> placed, left;
    for (std::size_t o = 0; o < protocol.size(); o += 14) {
        // In each 14-byte record, byte 0 is the kind, byte 7 the length of the train's name and
        // bytes 8 to 13 the name. A length of 4 takes bytes 8 to 11 and ignores the rest. The
        // length is capped at 6 so that a wrong one cannot reach into the next record.
        const std::string train = protocol.substr(o + 8, std::min<std::size_t>(6, uint8_t(protocol[o + 7])));
        if (protocol[o] == 'P') {
            EXPECT_TRUE(left.empty()) << "an arrival after the first final departure";
            placed.push_back(train);
        } else {
            EXPECT_EQ(protocol[o], 'O');
            left.push_back(train);
        }
    }
    // Departures need not come in the order of the arrivals, so both lists are sorted first. A
    // train recorded twice on one side only still shows up as a difference.
    std::sort(placed.begin(), placed.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(placed, left);
}

TEST(Startup, AltXRightAfterTheStartEndsInOrder) {
    fs::path dir = workDir("quit");
    HeadlessPlatform pc(dir.string(), CalendarDate{2001, 6, 10}, 5 * 3600 * 1000);
    // Queued before the program starts, so Alt+X is waiting when the main loop first looks for a
    // key.
    pc.pushExtendedKey(45);
    EXPECT_EQ(run(pc, june10at5), 0);
    EXPECT_EQ(slurp(dir / "DENIK.TXT"), journalAt5);
    expectOnlyPlacementsAndFinalDepartures(slurp(dir / "PROTOKOL.DAT"));
    EXPECT_FALSE(pc.graphicsOpen()) << "the graphics screen is closed at the end";
    EXPECT_FALSE(pc.pointerVisible());
    EXPECT_EQ(pc.pointerMinY(), 80) << "the pointer never reaches the clock";
    EXPECT_TRUE(pc.textOutput().empty());
}

TEST(Startup, AnyMissingDataFileStopsItBeforeTheGraphicsScreen) {
    for (const char* missing : dataFiles) {
        fs::path dir = workDir("missing", missing);
        // This brings the directory back to six files, so a check that merely counted them would
        // pass. It is copied from the source data because KVA.STU may itself be the one left out.
        fs::copy_file(railwayData() / "KVA.STU", dir / "KVA.SUP");  // not one of the six
        HeadlessPlatform pc(dir.string(), CalendarDate{2001, 6, 10}, 0);
        pc.pushExtendedKey(45);
        // Only the run is captured. run() catches ProgramExit, so the capture is ended on that way
        // out too.
        testing::internal::CaptureStdout();
        const int code = run(pc, june10at5);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << missing;
        EXPECT_EQ(out, missingFileLines) << missing;
        EXPECT_FALSE(pc.graphicsEverOpened()) << missing;
        EXPECT_FALSE(fs::exists(dir / "PROTOKOL.DAT")) << missing;
        EXPECT_FALSE(fs::exists(dir / "DENIK.TXT")) << missing;
    }
}

TEST(Startup, ASecondStartBeginsTheOutputFilesAfresh) {
    fs::path dir = workDir("again");
    // 28 bytes are two whole records, so leftovers would pass the length check; they are caught
    // because 'x' is neither 'P' nor 'O'.
    write(dir / "PROTOKOL.DAT", std::string(28, 'x'));
    write(dir / "DENIK.TXT", "Start programu: 01.01.2002, 23:00 hod\r\nold line\r\n");
    HeadlessPlatform pc(dir.string(), CalendarDate{2001, 6, 10}, 0);
    pc.pushExtendedKey(45);
    // The PC's clock says 10.06.2001 while the options say 14.12.2002. The journal must show the
    // date from the options.
    ASSERT_EQ(run(pc, StartOptions{true, 14, 12, 2002, 0}), 0);
    EXPECT_EQ(slurp(dir / "DENIK.TXT"),
              "Start programu: 14.12.2002, 00:00 hod\r\n-------------------------------------\r\n");
    expectOnlyPlacementsAndFinalDepartures(slurp(dir / "PROTOKOL.DAT"));
}

// --- the built program ---

struct Outcome {
    // The program's exit code, or -1 if the command did not end by a normal exit.
    int code;
    std::string out, err;
};

// The arguments go to the shell as they are, so callers put their own quotes around paths. Input
// comes from /dev/null, so the program cannot sit waiting on a terminal.
Outcome runProgramBinary(const fs::path& dir, const std::string& args) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const std::string command = "'" + program().string() + "' " + args + " >'" + out.string() + "' 2>'" +
                                err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    // The members are filled in order and both files are read here, before they are removed below.
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    fs::remove(out);
    fs::remove(err);
    return o;
}

TEST(Program, HeadlessQuitWithAltX) {
    fs::path dir = workDir("binary-quit");
    write(dir / "quit.txt", "# leave at once\nkey alt+x\n");
    Outcome o = runProgramBinary(dir, "--headless -C '" + dir.string() + "' --date 10.06.2001 --hour 5 --script '" +
                                          (dir / "quit.txt").string() + "'");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(slurp(dir / "DENIK.TXT"), journalAt5);
    expectOnlyPlacementsAndFinalDepartures(slurp(dir / "PROTOKOL.DAT"));
}

TEST(Program, MissingDataFileGivesTheTwoLinesOnStandardOutput) {
    // One missing file is enough here, since the test inside the process goes through the six.
    fs::path dir = workDir("binary-missing", "KVA.GVD");
    write(dir / "quit.txt", "key alt+x\n");
    Outcome o = runProgramBinary(dir, "--headless -C '" + dir.string() + "' --date 10.06.2001 --hour 5 --script '" +
                                          (dir / "quit.txt").string() + "'");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, missingFileLines);
}

TEST(Program, RefusesABadCommandLineWithCodeTwo) {
    fs::path dir = workDir("binary-options");
    write(dir / "s.txt", "key alt+x\n");
    const std::string script = " --script '" + (dir / "s.txt").string() + "'";
    // Each case ends with code 2, so the code alone does not tell which check refused it. The text
    // in mentions must appear on standard error and ties the refusal to its reason: a date one day
    // too early names the first allowed day, 10.06.2001, and one a day too late names the last,
    // 14.12.2002.
    struct Case {
        std::string args;
        const char* mentions;
    } cases[] = {
        {"--headless --date 09.06.2001 --hour 5", "10.06.2001"},
        {"--headless --date 15.12.2002 --hour 5", "14.12.2002"},
        {"--headless --date 31.04.2002 --hour 5", "31.04.2002"},
        {"--headless --date 2001-06-10 --hour 5", "DD.MM.YYYY"},
        {"--headless --date 10.06.2001 --hour 24", "--hour"},
        {"--headless --date 10.06.2001 --hour -1", "--hour"},
        {"--headless --date 10.06.2001", "--hour"},
        {"--headless --hour 5", "--date"},
        {"--headless --now 2001-06-10 ", "--now"},
        {"--headless --step-ms 0", "--step-ms"},
        {"--script '" + (dir / "s.txt").string() + "'", "--headless"},
        {"--headless --scale 2", "--scale"},
        {"--fullscreen --scale 2", "--scale"},
        {"--headless -C '" + (dir / "nowhere").string() + "'", "-C"},
        {"--headless --bogus", "--bogus"},
    };
    for (const Case& c : cases) {
        Outcome o = runProgramBinary(dir, c.args);
        EXPECT_EQ(o.code, 2) << c.args;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << c.args << ": " << o.err;
        EXPECT_EQ(o.out, "") << c.args;
    }
    EXPECT_FALSE(fs::exists(dir / "DENIK.TXT")) << "a refused command line starts nothing";
}

TEST(Program, HelpAndVersion) {
    fs::path dir = workDir("binary-help");
    Outcome help = runProgramBinary(dir, "--help");
    EXPECT_EQ(help.code, 0);
    // Only the presence of each word is checked, so the help may be reworded freely. "snapshot" is
    // a script command, which means the help must cover scripts as well.
    for (const char* option : {"-C", "--headless", "--script", "--now", "--step-ms", "--scale", "--fullscreen",
                               "--date", "--hour", "--version", "snapshot"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    Outcome version = runProgramBinary(dir, "--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "stavadlo 1.64\n");
}

TEST(Program, MalformedScriptLinesAreRefusedBeforeTheRun) {
    fs::path dir = workDir("binary-script");
    const fs::path script = dir / "bad.txt";
    write(script, "wait 1s\nclick 700 10\n# fine\nkey F13\nkey alt+x\n");
    Outcome o = runProgramBinary(dir, "--headless -C '" + dir.string() + "' --date 10.06.2001 --hour 5 --script '" +
                                          script.string() + "'");
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find(script.string() + ":2:"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(script.string() + ":4:"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find(":1:"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir / "DENIK.TXT")) << "the run never started";
}

TEST(Program, ScriptEndingFirstStopsTheRunWithCodeThree) {
    fs::path dir = workDir("binary-ended");
    // Nothing in this script quits the program, so the input runs out while it is still running.
    write(dir / "s.txt", "wait 2s\n");
    Outcome o = runProgramBinary(dir, "--headless -C '" + dir.string() + "' --date 10.06.2001 --hour 5 --script '" +
                                          (dir / "s.txt").string() + "'");
    EXPECT_EQ(o.code, 3);
    EXPECT_NE(o.err.find("script"), std::string::npos) << o.err;
}

TEST(Program, TheSameScriptTwiceGivesTheSameBytes) {
    // The run starts at 05:00, so "until 05:02" lets two simulated minutes go by. The screen
    // picture and the records then depend on the simulation and not just on the start.
    const char* script =
        "wait 3s\n"
        "key +\n"
        "move 590 262\n"
        "key F3\n"
        "until 05:02\n"
        "snapshot screen.png\n"
        "key alt+x\n";
    // Holds the outputs of round 0, which round 1 is compared with.
    std::string first[4];
    for (int round = 0; round < 2; ++round) {
        fs::path dir = workDir("binary-twice");
        write(dir / "s.txt", script);
        // --now fixes the PC's own clock, which could otherwise differ between the two rounds.
        Outcome o = runProgramBinary(dir, "--headless -C '" + dir.string() +
                                              "' --now 2001-06-10T08:00:00 --date 10.06.2001 --hour 5 --script '" +
                                              (dir / "s.txt").string() + "'");
        ASSERT_EQ(o.code, 0) << o.err;
        const std::string outputs[4] = {o.out, slurp(dir / "screen.png"), slurp(dir / "PROTOKOL.DAT"),
                                        slurp(dir / "DENIK.TXT")};
        // Two missing pictures would both read as empty and compare equal, so the PNG signature in
        // bytes 1 to 3 is checked first.
        ASSERT_EQ(outputs[1].substr(1, 3), "PNG");
        for (int i = 0; i < 4; ++i) {
            if (round == 0) first[i] = outputs[i];
            else EXPECT_EQ(outputs[i], first[i]) << "output " << i;
        }
    }
}

}  // namespace
