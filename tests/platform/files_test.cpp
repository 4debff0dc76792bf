// Record files and text files of the working directory, and the run-time error report that
// every failed operation ends the program with.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/types.h"
#include "platform/files.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string freshDir(const char* name) {
    const std::filesystem::path dir = scratchDir("files-" + std::string(name));
    return dir.string();
}

TEST(Files, WildcardListsOnlyMatchingNames) {
    Files f(freshDir("list"));
    for (const char* n : {"KVA.STU", "KVA.GVD", "KVA.SUP", "KVA", "XKVA.STU", "PROTOKOL.DAT"}) f.create(n);
    std::filesystem::create_directory(std::filesystem::path(f.workDir()) / "KVA.DIR");  // not a file
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"KVA.*", {"KVA.GVD", "KVA.STU", "KVA.SUP"}},
        {"KVA.S??", {"KVA.STU", "KVA.SUP"}},
        {"*.DAT", {"PROTOKOL.DAT"}},
        {"KVA", {"KVA"}},
        {"kva.*", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(f.list(c.pattern), c.names) << c.pattern;
}

TEST(Files, RecordsAndLinesReachTheDisk) {
    Files f(freshDir("roundtrip"));
    f.writeAll("KVA.SUP", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9});
    f.append("KVA.SUP", Bytes(9, 0xff));
    Bytes b = f.readRecords("KVA.SUP", 9);
    ASSERT_EQ(b.size(), 18u);
    EXPECT_EQ(b[8], 9);
    EXPECT_EQ(b[17], 0xff);
    f.create("DENIK.TXT");
    f.appendLine("DENIK.TXT", "a");
    f.appendLine("DENIK.TXT", "");
    Bytes t = f.readRecords("DENIK.TXT", 1);
    EXPECT_EQ(std::string(t.begin(), t.end()), "a\r\n\r\n");
}

// Appends keep the file open between them; what happens to the file in between is still seen.
TEST(Files, AnAppendGoesToTheFileThatStandsUnderItsNameNow) {
    const std::string dir = freshDir("kept-open");
    const auto text = [&](Files& f) {
        const Bytes b = f.readRecords("DENIK.TXT", 1);
        return std::string(b.begin(), b.end());
    };
    Files f(dir);
    f.create("DENIK.TXT");
    f.appendLine("DENIK.TXT", "a");
    f.writeAll("DENIK.TXT", Bytes{'b'});  // written anew by the program itself
    f.appendLine("DENIK.TXT", "c");
    EXPECT_EQ(text(f), "bc\r\n");

    Files other(dir);  // replaced from outside, as an editor saves a file
    other.writeAll("DENIK.NEW", Bytes{'d'});
    std::filesystem::rename(dir + "/DENIK.NEW", dir + "/DENIK.TXT");
    f.appendLine("DENIK.TXT", "e");
    EXPECT_EQ(text(f), "de\r\n");

    std::filesystem::remove(dir + "/DENIK.TXT");  // removed: its loss is an error, as at the first append
    testing::internal::CaptureStderr();
    EXPECT_THROW(f.appendLine("DENIK.TXT", "f"), ProgramExit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "stavadlo: run-time error: cannot open " + dir + "/DENIK.TXT: No such file or directory\n");
}

TEST(Files, RecordFileWithPartialRecordEndsTheProgram) {
    Files f(freshDir("partial"));
    f.writeAll("KVA.STU", Bytes(26, 0));
    EXPECT_THROW(f.readRecords("KVA.STU", 25), ProgramExit);
}

TEST(Files, InjectedWriteFailureEndsTheProgram) {
    Files f(freshDir("inject"));
    f.create("DENIK.TXT");
    f.injectFailure("write", "DENIK.TXT");
    EXPECT_THROW(f.appendLine("DENIK.TXT", "x"), ProgramExit);
    f.appendLine("DENIK.TXT", "y");  // only the next one fails
    // The refused line had half reached the disk, as on a full disk, and was taken back.
    const Bytes b = f.readRecords("DENIK.TXT", 1);
    EXPECT_EQ(std::string(b.begin(), b.end()), "y\r\n");
}

// Every failure, real or injected, gives one line on standard error naming the operation, the
// file and the reason, and ends the program with a non-zero code.
TEST(Files, EveryFailedOperationGivesTheRunTimeErrorReport) {
    const std::string dir = freshDir("failures");
    std::filesystem::create_directory(dir + "/DENIK.TXT");  // a directory where a file should be
    struct Case {
        const char* what;
        std::string workDir;
        std::function<void(Files&)> operation;
        std::string line;
    } cases[] = {
        {"open a missing record file", dir, [](Files& f) { f.readRecords("KVA.GVD", 64); },
         "cannot open " + dir + "/KVA.GVD: No such file or directory"},
        {"append to a missing file", dir, [](Files& f) { f.appendLine("PROTOKOL.DAT", "x"); },
         "cannot open " + dir + "/PROTOKOL.DAT: No such file or directory"},
        {"create over a directory", dir, [](Files& f) { f.create("DENIK.TXT"); },
         "cannot create " + dir + "/DENIK.TXT: Is a directory"},
        {"read a directory", dir, [](Files& f) { f.readRecords("DENIK.TXT", 1); },
         "cannot read " + dir + "/DENIK.TXT: Is a directory"},
        {"a full disk", "/dev", [](Files& f) { f.writeAll("full", Bytes(100, 1)); },
         "cannot write /dev/full: No space left on device"},
        {"injected open", dir, [](Files& f) { f.injectFailure("open", "KVA.STU"); f.readRecords("KVA.STU", 25); },
         "cannot open " + dir + "/KVA.STU: injected failure"},
        {"injected read", dir,
         [](Files& f) { f.create("KVA.STU"); f.injectFailure("read", "KVA.STU"); f.readRecords("KVA.STU", 25); },
         "cannot read " + dir + "/KVA.STU: injected failure"},
        {"injected create", dir, [](Files& f) { f.injectFailure("create", "KVA.SUP"); f.create("KVA.SUP"); },
         "cannot create " + dir + "/KVA.SUP: injected failure"},
    };
    for (const Case& c : cases) {
        Files f(c.workDir);
        testing::internal::CaptureStderr();
        int code = 0;
        try {
            c.operation(f);
        } catch (const ProgramExit& e) {
            code = e.code;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0) << c.what;
        EXPECT_EQ(err, "stavadlo: run-time error: " + c.line + "\n") << c.what;
    }
}

}  // namespace
