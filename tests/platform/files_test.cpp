#include <gtest/gtest.h>

#include <filesystem>

#include "common/types.h"
#include "platform/files.h"

namespace {

std::string freshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("stavadlo-files-" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(Files, WildcardListsOnlyMatchingNames) {
    Files f(freshDir("list"));
    f.create("KVA.STU");
    f.create("KVA.GVD");
    f.create("PROTOKOL.DAT");
    EXPECT_EQ(f.list("KVA.*"), (std::vector<std::string>{"KVA.GVD", "KVA.STU"}));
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
    EXPECT_EQ(f.readRecords("DENIK.TXT", 1).size(), 6u);  // the refused write had reached the disk, like a full disk mid-record
}

}  // namespace
