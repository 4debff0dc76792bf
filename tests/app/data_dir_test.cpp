// The directory a run works in when no -C is given: the working directory while it holds any
// data file, otherwise the user's own directory, filled from the installed data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <sys/wait.h>

#include "app/data_dir.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Tests which data directory a run ends up in, first by handing chooseDataDir made-up directory
// trees, then by starting the built program through the shell. Files written into a tree hold a
// word telling their origin ("here", "mine" or "installed" with the name), so reading one back
// shows whether it was kept, copied or overwritten. Each table row and each program run gets its
// own root from scratch(), with the working directory and the home directory side by side under
// it. The program tests need the binary already built in STAVADLO_BINARY_DIR.
const char* const dataFiles[] = {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"};

// A file that cannot be opened reads as an empty string, so a comparison with "" does not prove
// that the file exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of its statement, so the text is on disk before the code
// under test looks for it.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

fs::path scratch(const std::string& name) {
    const std::filesystem::path dir = scratchDir("datadir-" + name);
    return dir;
}

enum class Where { Cwd, XdgDir, HomeDir, None };

struct Case {
    const char* name;
    std::vector<std::string> inCwd;      // files in the working directory
    std::vector<std::string> inUserDir;  // files already in ~/.local/share/stavadlo, holding "mine"
    // nullopt leaves the variable unset, while "" is a variable that is set but empty; the table
    // covers both.
    std::optional<std::string> xdg;      // "@" stands for the directory ROOT/xdg, "@file" for a file there
    bool haveHome = true;
    const char* installedAt = "prefix";  // the program lies in ROOT/prefix/bin; "build": ROOT/build; "": no data
    // Has no initialiser: a row that stops before this field would silently expect Where::Cwd, the
    // first enumerator.
    Where expect;
    const char* errorMentions = "";
};

TEST(DataDir, TheChoiceOfDirectory) {
    const std::vector<std::string> six(std::begin(dataFiles), std::end(dataFiles));
    // One data file is enough to stay in the working directory, even with nothing installed.
    // Output files do not count, nor does the lower-case "kva.stu". An empty or relative XDG value
    // falls back to the home directory, and a complete user directory needs no installed data.
    const Case cases[] = {
        {"all-six-here", six, {}, std::nullopt, true, "prefix", Where::Cwd},
        {"one-here", {"KVA.GVD"}, {}, std::nullopt, true, "prefix", Where::Cwd},
        {"one-here-nothing-installed", {"KVA.STU"}, {}, std::nullopt, true, "", Where::Cwd},
        {"only-outputs-here", {"KVA.SUP", "PROTOKOL.DAT", "DENIK.TXT", "kva.stu"}, {}, std::nullopt, true, "prefix",
         Where::HomeDir},
        {"xdg-set", {}, {}, "@", true, "prefix", Where::XdgDir},
        {"xdg-set-no-home", {}, {}, "@", false, "prefix", Where::XdgDir},
        {"xdg-empty", {}, {}, "", true, "prefix", Where::HomeDir},
        {"xdg-relative", {}, {}, "relative/data", true, "prefix", Where::HomeDir},
        {"build-tree", {}, {}, std::nullopt, true, "build", Where::HomeDir},
        {"user-dir-partly-filled", {}, {"KVA.GVD", "DENIK.TXT"}, std::nullopt, true, "prefix", Where::HomeDir},
        {"user-dir-complete-nothing-installed", {}, six, std::nullopt, true, "", Where::HomeDir},
        {"nothing-installed", {}, {"KVA.GVD"}, std::nullopt, true, "", Where::None, "share/stavadlo"},
        {"no-home-no-xdg", {}, {}, std::nullopt, false, "prefix", Where::None, "HOME"},
        {"xdg-is-a-file", {}, {}, "@file", true, "prefix", Where::None, "cannot create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = scratch(c.name);
        DataDirInputs in;
        in.cwd = root / "cwd";
        fs::create_directories(in.cwd);
        for (const std::string& f : c.inCwd) write(in.cwd / f, "here");
        // homeDir is only named here, not created; it comes into being through the inUserDir files
        // or the code under test, which gives the later checks that it does not exist their
        // meaning.
        const fs::path home = root / "home", homeDir = home / ".local" / "share" / "stavadlo";
        fs::create_directories(home);
        if (c.haveHome) in.home = home.string();
        for (const std::string& f : c.inUserDir) write(homeDir / f, "mine");
        // A plain file where the directory should go makes creating anything below it fail.
        if (c.xdg == "@file") write(root / "xdg", "a file, not a directory");
        in.xdgDataHome = c.xdg == "@" || c.xdg == "@file" ? std::optional((root / "xdg").string()) : c.xdg;
        const std::string at = c.installedAt;
        // The program file itself is never written, only its path is passed. For "prefix" that is
        // ROOT/prefix/bin/stavadlo with data in ROOT/prefix/share/stavadlo; for "build" it is
        // ROOT/build/stavadlo with data in ROOT/build/share/stavadlo.
        in.executable = root / (at == "build" ? "build" : "prefix/bin") / "stavadlo";
        const fs::path installed = at == "build" ? root / "build/share/stavadlo" : root / "prefix/share/stavadlo";
        if (!at.empty())
            for (const char* f : dataFiles) write(installed / f, std::string("installed ") + f);

        const DataDirChoice got = chooseDataDir(in);

        const fs::path xdgDir = root / "xdg" / "stavadlo";
        switch (c.expect) {
        case Where::Cwd: EXPECT_EQ(got.dir, in.cwd.string()); break;
        case Where::XdgDir: EXPECT_EQ(got.dir, xdgDir.string()); break;
        case Where::HomeDir: EXPECT_EQ(got.dir, homeDir.string()); break;
        case Where::None: EXPECT_EQ(got.dir, ""); break;
        }
        // A refusal must name its cause and also point the user to the -C option.
        if (c.expect == Where::None) {
            EXPECT_NE(got.error.find(c.errorMentions), std::string::npos) << got.error;
            EXPECT_NE(got.error.find("-C DIR"), std::string::npos) << got.error;
            continue;
        }
        EXPECT_EQ(got.error, "");
        if (c.expect == Where::Cwd) {
            EXPECT_FALSE(fs::exists(homeDir)) << "nothing is copied for a run in the working directory";
            EXPECT_FALSE(fs::exists(xdgDir));
            EXPECT_EQ(got.notice, "");
            continue;
        }
        if (c.expect == Where::XdgDir) {
            EXPECT_FALSE(fs::exists(homeDir));
        }
        const fs::path dir = got.dir;
        bool copied = false;
        for (const char* f : dataFiles) {
            // In "user-dir-partly-filled" KVA.GVD must stay "mine" while the other five files
            // arrive from the installed data, which sets copied.
            const bool mine = std::find(c.inUserDir.begin(), c.inUserDir.end(), f) != c.inUserDir.end();
            EXPECT_EQ(slurp(dir / f), mine ? "mine" : std::string("installed ") + f) << f;
            copied = copied || !mine;
        }
        // Of the rows that get this far only "user-dir-partly-filled" passes this condition; a new
        // partly filled row must list DENIK.TXT too, or this check fails.
        if (!c.inUserDir.empty() && c.inUserDir.size() < 6) {
            EXPECT_EQ(slurp(dir / "DENIK.TXT"), "mine");
        }
        EXPECT_FALSE(fs::exists(dir / "KVA.STU.part"));
        // A notice is due exactly when at least one file was copied, so a complete user directory
        // gives none.
        EXPECT_EQ(got.notice.empty(), !copied) << got.notice;
        if (copied) {
            EXPECT_NE(got.notice.find(installed.lexically_normal().string()), std::string::npos) << got.notice;
        }
        for (const std::string& f : c.inCwd) EXPECT_EQ(slurp(in.cwd / f), "here") << "the working directory is left alone";
    }
}

TEST(DataDir, TheInstalledDataLieBesideTheProgramsDirectory) {
    // Nothing is created at this path, so both candidates must come from the path alone, the
    // installed layout before the build tree's.
    const std::vector<fs::path> dirs = installedDataDirs("/opt/stavadlo/bin/stavadlo");
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], fs::path("/opt/stavadlo/share/stavadlo"));
    EXPECT_EQ(dirs[1], fs::path("/opt/stavadlo/bin/share/stavadlo")) << "the build tree's layout";
}

// --- the built program, started without -C ---

struct Outcome {
    // The exit code, or -1 when the program did not end by a normal exit.
    int code;
    std::string out, err;
};

// Runs the build tree's program in `cwd` with HOME set to `home` and XDG_DATA_HOME unset.
Outcome runIn(const fs::path& cwd, const fs::path& home, const std::string& args) {
    // The captures lie beside the home directory, outside both directories the tests inspect; each
    // run overwrites the last one's.
    const fs::path out = home.parent_path() / "stdout.txt", err = home.parent_path() / "stderr.txt";
    // Paths are single-quoted for the shell and must not contain that quote themselves. args goes
    // in unquoted so that it splits into options, so callers quote the script path.
    const std::string command = "cd '" + cwd.string() + "' && env -u XDG_DATA_HOME HOME='" + home.string() + "' '" +
                                (fs::path(STAVADLO_BINARY_DIR) / "stavadlo").string() + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST(DataDir, FromAnEmptyDirectoryTheRunWorksInTheUsersOwn) {
    const fs::path root = scratch("binary-empty"), cwd = root / "empty", home = root / "home";
    fs::create_directories(cwd);
    fs::create_directories(home);
    const fs::path script = root / "s.txt";
    write(script, "wait 2s\nsnapshot screen.png\nkey alt+x\n");
    const std::string args = "--headless --date 10.06.2001 --hour 5 --now 2001-06-10T08:00:00 --script '" +
                             script.string() + "'";

    const Outcome first = runIn(cwd, home, args);
    ASSERT_EQ(first.code, 0) << first.err;
    const fs::path dir = home / ".local" / "share" / "stavadlo";
    EXPECT_NE(first.err.find(dir.string()), std::string::npos) << "the first run says where it works: " << first.err;
    for (const char* f : dataFiles) EXPECT_TRUE(fs::is_regular_file(dir / f)) << f;
    // The script names screen.png without a directory, so finding it here shows that relative
    // paths resolve in the user's directory too.
    for (const char* f : {"KVA.SUP", "PROTOKOL.DAT", "DENIK.TXT", "screen.png"})
        EXPECT_TRUE(fs::is_regular_file(dir / f)) << f;
    EXPECT_TRUE(fs::is_empty(cwd)) << "nothing is written where the program was started";

    // The same command again finds all six files in place, so nothing is copied and stderr must
    // stay empty.
    const Outcome second = runIn(cwd, home, args);
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.err, "") << "a filled directory is used without a word";

    const Outcome help = runIn(cwd, home, "--help");
    EXPECT_EQ(help.code, 0);
    for (const char* where : {"XDG_DATA_HOME", "~/.local/share/stavadlo", "share/stavadlo"})
        EXPECT_NE(help.out.find(where), std::string::npos) << where;
}

TEST(DataDir, OneDataFileHereKeepsTheRunHereWithTheMissingFileMessage) {
    const fs::path root = scratch("binary-one"), cwd = root / "here", home = root / "home";
    fs::create_directories(home);
    // An empty file will do: its presence alone decides the directory, and the run then stops
    // because the other five are missing.
    write(cwd / "KVA.GVD", "");
    write(root / "s.txt", "key alt+x\n");
    const Outcome o = runIn(cwd, home, "--headless --date 10.06.2001 --hour 5 --script '" +
                                           (root / "s.txt").string() + "'");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out,
              "! Pozor ! Chyba niektory z datovych suborov !\n"
              "Program RZ nemoze v tomto stave korektne pracovat.\n");
    EXPECT_FALSE(fs::exists(home / ".local")) << "the user's directory is not touched";
}

}  // namespace
