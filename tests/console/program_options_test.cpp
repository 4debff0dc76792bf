// The program itself refuses a wrong exercise or save file before it starts, with exit code 2
// and a line that names the file and the fault.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/traffic/traffic_fixture.h"

namespace fs = std::filesystem;

namespace {

// code is the exit status of the program, or -1 if it did not end by a normal exit, for instance
// through a signal.
struct Outcome {
    int code;
    std::string err;
};

// Runs the built program through the shell with dir as its working directory and returns its exit
// code and what it wrote to standard error. The arguments go into the command as they are, so
// paths in them must bring their own quotes.
Outcome runProgramWith(const fs::path& dir, const std::string& args) {
    const std::string program = (fs::path(STAVADLO_BINARY_DIR) / "stavadlo").string();
    // The script quits at once, so a program that wrongly accepts its arguments ends by itself and
    // fails on the exit code instead of hanging the test.
    std::ofstream(dir / "s.txt") << "key alt+x\n";
    const std::string command = "'" + program + "' --headless -C '" + dir.string() + "' --script '" + (dir / "s.txt").string() +
                                "' " + args + " >/dev/null 2>'" + (dir / "err.txt").string() + "' </dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

fs::path dataDir(const std::string& name) { return withRailwayData(freshTrafficDir(name)); }

TEST(ProgramOptions, AWrongExerciseOrSaveIsRefusedBeforeTheStart) {
    const fs::path dir = dataDir("options-refused");
    std::ofstream(dir / "bad.toml") << "date = \"11.06.2001\"\nhour = 5\n\n[[event]]\nat = \"05:10\"\nkind = \"close-track\"\n"
                                       "station = \"BJ\"\ntrack = \"9\"\n";
    std::ofstream(dir / "foreign.sav") << "not a save at all";
    struct Case {
        std::string args;
        std::string says;
    };
    // The last two cases name the same bad files but add a date and an hour, and expect the
    // complaint about that combination.
    const Case cases[] = {
        {"--exercise '" + (dir / "bad.toml").string() + "'", "bad.toml:4: event 1: track: BJ has no track \"9\""},
        {"--resume '" + (dir / "foreign.sav").string() + "'",
         "stavadlo: cannot resume from " + (dir / "foreign.sav").string() + ": not a saved session of this program"},
        {"--exercise '" + (dir / "bad.toml").string() + "' --date 11.06.2001 --hour 5", "--exercise: not with --date"},
        {"--resume '" + (dir / "foreign.sav").string() + "' --date 11.06.2001 --hour 5", "--resume: not with --date"},
    };
    for (const Case& c : cases) {
        const Outcome o = runProgramWith(dir, c.args);
        EXPECT_EQ(o.code, 2) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << "\n" << o.err;
    }
    EXPECT_FALSE(fs::exists(dir / "PROTOKOL.DAT")) << "a refused start wrote its outputs";
    fs::remove_all(dir);
}

}  // namespace
