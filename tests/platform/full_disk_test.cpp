// A disk that fills up during a run: the built program runs under a real file-size limit
// (RLIMIT_FSIZE, which needs no privileges) until an append is refused. The run ends with the
// run-time error report, and PROTOKOL.DAT and DENIK.TXT hold only whole records and lines, so
// the report still reads the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/world.h"
#include "report/report.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const dataFiles[] = {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"};

// Large enough for KVA.SUP, which is written whole at the start.
constexpr rlim_t sizeLimit = 2048;

fs::path railwayData() {
    if (const char* env = std::getenv("STAVADLO_DATA")) return env;
    return fs::path(STAVADLO_BINARY_DIR) / "share" / "stavadlo";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path workDir(const std::string& name) {
    const std::filesystem::path dir = scratchDir("fulldisk-" + name);
    for (const char* f : dataFiles) fs::copy_file(railwayData() / f, dir / f);
    return dir;
}

struct Outcome {
    int code = -1;
    std::string err;
};

// Runs the program in a child whose files may not grow beyond sizeLimit. SIGXFSZ is ignored
// there, so a write past the limit fails with EFBIG as on a full disk instead of killing it.
Outcome runLimited(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path errFile = dir / "stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{sizeLimit, sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string program = (fs::path(STAVADLO_BINARY_DIR) / "stavadlo").string();
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = slurp(errFile);
    return o;
}

std::vector<std::string> headless(const fs::path& dir, const std::string& script, bool autoDispatch) {
    std::ofstream(dir / "s.txt", std::ios::binary) << script;
    std::vector<std::string> a{"--headless", "-C", dir.string(), "--date", "10.06.2001", "--hour", "5",
                               "--script", (dir / "s.txt").string()};
    if (autoDispatch) a.push_back("--auto");
    return a;
}

// Whole CR LF lines, the last one included.
void expectWholeLines(const std::string& text) {
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line without its CR at " << i;
        } else if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR without its LF at " << i;
        }
    }
    EXPECT_GE(lines, 2u);
}

// The report reads the protocol and the timetable as its command does.
PunctualityReport reportOf(const fs::path& dir) {
    Files files(dir.string());
    const Bytes gvd = files.readRecords("KVA.GVD", timetableRecordSize);
    std::vector<TimetableRecord> timetable;
    for (std::size_t o = 0; o < gvd.size(); o += timetableRecordSize) timetable.push_back(decodeTimetable(&gvd[o]));
    return buildReport(decodeProtocol(files.readRecords("PROTOKOL.DAT", protocolRecordSize)), timetable);
}

TEST(FullDisk, TheProtocolKeepsItsWholeRecordsAndTheReportReadsThem) {
    const fs::path dir = workDir("protocol");
    // The automatic dispatcher at the highest speed fills the protocol in a few simulated hours.
    const Outcome o = runLimited(dir, headless(dir, "key +\nkey +\nkey +\nkey +\nuntil 20:00\nkey alt+x\n", true));
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_NE(o.err.find("cannot write " + (dir / "PROTOKOL.DAT").string() + ": File too large"), std::string::npos)
        << o.err;
    const std::uintmax_t size = fs::file_size(dir / "PROTOKOL.DAT");
    // The refused record is taken back whole: the file is the last whole record below the limit.
    EXPECT_EQ(size, sizeLimit / protocolRecordSize * protocolRecordSize);
    const PunctualityReport r = reportOf(dir);
    EXPECT_GT(r.departures, 0);
    EXPECT_GT(r.arrivals, 0);
    expectWholeLines(slurp(dir / "DENIK.TXT"));
    fs::remove_all(dir);
}

TEST(FullDisk, TheJournalKeepsItsWholeLines) {
    const fs::path dir = workDir("journal");
    // F7 on LH track 1, where a train stands, writes a journal line each time it is pressed.
    std::string script = "move 590 262\n";
    for (int i = 0; i < 100; ++i) script += "key F7\nwait 200ms\n";
    script += "key alt+x\n";
    const Outcome o = runLimited(dir, headless(dir, script, false));
    EXPECT_EQ(o.code, 1) << o.err;
    EXPECT_NE(o.err.find("cannot write " + (dir / "DENIK.TXT").string() + ": File too large"), std::string::npos)
        << o.err;
    const std::string journal = slurp(dir / "DENIK.TXT");
    EXPECT_LT(journal.size(), sizeLimit);
    EXPECT_GT(journal.size(), sizeLimit - 60) << "the limit was not what ended the run";
    expectWholeLines(journal);
    EXPECT_NO_THROW(reportOf(dir));
    fs::remove_all(dir);
}

}  // namespace
