// The built stavadlo-day on a data folder that lacks one of the railway's files: one line on
// standard error naming the file, a non-zero exit, and no run started.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/data_files.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as the tool wrote them. An absent file and an empty one both read as
// an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DayTool, ADataFolderWithoutOneOfTheSixFilesEndsWithOneLine) {
    const fs::path dir = scratchDir("day-tool-missing");
    for (const char* missing : dataFiles::railway) {
        const fs::path data = dir / "data", work = dir / "work";
        // Both folders go at the start of each round: the data folder would otherwise still hold
        // the file this round leaves out.
        fs::remove_all(data);
        fs::remove_all(work);
        fs::create_directories(data);
        for (const char* n : dataFiles::railway)
            if (std::string(n) != missing) fs::copy_file(fs::path(STAVADLO_BINARY_DIR "/share/stavadlo") / n, data / n);
        // The shell puts both output streams beside the data and work folders, so clearing those
        // leaves them alone, and each round's redirection starts them afresh.
        const std::string command = "'" STAVADLO_BINARY_DIR "/stavadlo-day' --data '" + data.string() + "' --work '" +
                                    work.string() + "' --dates 10.06.2001 --hours 5 >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << missing << ": ended by a signal";
        EXPECT_NE(WEXITSTATUS(status), 0) << missing;
        const std::string err = contents(dir / "err");
        EXPECT_EQ(err.rfind("stavadlo-day: ", 0), 0u) << err;
        EXPECT_NE(err.find(missing), std::string::npos) << err;
        // The first line end must also be the last character, which means exactly one line. With
        // empty text both sides would be npos and agree, so the prefix check above is what rules
        // that out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(contents(dir / "out"), "") << missing;
        EXPECT_FALSE(fs::exists(work / "10.06.2001-5")) << missing;
    }
    fs::remove_all(dir);
}

}  // namespace
