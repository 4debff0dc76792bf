/*
 * Checks the event log kept in PROTOKOL.DAT byte by byte. Each test builds a world on a headless
 * platform over its own directory, has createProtocol make the file, appends through
 * appendProtocolRecord or finalProtocol, and judges the raw bytes or the exit. A record is 14
 * bytes: the kind at offset 0, the time in tenths of a second at 1 to 4, the station at 5, the
 * track at 6, the length of the train number at 7 and its characters from 8. createProtocol has to
 * come first, because an append without the file ends the program.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/test_names.h"
#include "tests/support/scratch_dir.h"

namespace {

// A directory of its own for every test, also when test processes run side by side.
std::string freshDir() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterised tests have a slash in their names, which would otherwise split the directory
    // name into nested levels.
    for (char& ch : unique)
        if (ch == '/') ch = '_';
    const std::filesystem::path dir = scratchDir("protocol-" + unique);
    return dir.string();
}

struct Protocol : testing::Test {
    // Declared before w, which is built on it and must be destroyed first.
    HeadlessPlatform pc{freshDir(), CalendarDate{2001, 6, 10}, 0};
    World w{pc};

    void SetUp() override { createProtocol(w); }
    Bytes file() { return w.files().readRecords("PROTOKOL.DAT", protocolRecordSize); }
};

TEST_F(Protocol, ArrivalRecordIsFourteenLittleEndianBytes) {
    // 07:32:15.0 is 271350 tenths after midnight.
    appendProtocolRecord(w, 'P', 271350, 5, "2", "8104");
    // 271350 is 0x000423F6, so the low byte F6 comes first; two zeros pad the four-character
    // number to six.
    EXPECT_EQ(file(), (Bytes{'P', 0xF6, 0x23, 0x04, 0x00, 5, 2, 4, '8', '1', '0', '4', 0, 0}));
}

TEST_F(Protocol, RecordsFollowEachOtherInEventOrder) {
    appendProtocolRecord(w, 'O', 864001, 9, "1", "8041");
    appendProtocolRecord(w, 'P', 864001, 9, "1", "2002");
    Bytes b = file();
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(b[0], 'O');
    EXPECT_EQ(b[14], 'P');
    // 864001 is 0x000D2F01, one tenth past 24 hours: the time is stored running on, not wrapped at
    // midnight.
    EXPECT_EQ(Bytes(b.begin() + 1, b.begin() + 5), (Bytes{0x01, 0x2F, 0x0D, 0x00}));
    EXPECT_EQ(Bytes(b.begin() + 15, b.begin() + 19), (Bytes{0x01, 0x2F, 0x0D, 0x00}));
    EXPECT_EQ(std::string(b.begin() + 22, b.begin() + 26), "2002");
}

struct LabelCase {
    const char* label;
    int trackNumber;
};

class TrackLabel : public testing::TestWithParam<LabelCase> {};

// Only a label that is a whole decimal number, after leading blanks, gives a track number.
TEST_P(TrackLabel, IsReadAsADecimalNumberOrZero) {
    HeadlessPlatform pc(freshDir(), CalendarDate{2001, 6, 10}, 0);
    World w(pc);
    createProtocol(w);
    appendProtocolRecord(w, 'P', 0, 1, GetParam().label, "8101");
    // Offset 6 holds the track in a single byte, so label "300" is kept as 300 - 256 = 44.
    EXPECT_EQ(w.files().readRecords("PROTOKOL.DAT", protocolRecordSize).at(6), GetParam().trackNumber);
}

// The name generator is needed because googletest accepts only unique names of letters, digits and
// underscores, and these labels include blanks and an empty one.
INSTANTIATE_TEST_SUITE_P(Protocol, TrackLabel,
                         testing::Values(LabelCase{"1", 1}, LabelCase{" 12", 12}, LabelCase{"  3", 3},
                                         LabelCase{"9a", 0}, LabelCase{"11a", 0}, LabelCase{"1 ", 0},
                                         LabelCase{"", 0}, LabelCase{"   ", 0}, LabelCase{"a", 0},
                                         LabelCase{"300", 44}),
                         [](const ::testing::TestParamInfo<LabelCase>& i) { return "label_" + exactName(i.param.label); });

TEST_F(Protocol, TrainNumberIsCutToSixCharacters) {
    appendProtocolRecord(w, 'O', 0, 1, "1", "N810234");
    Bytes b = file();
    ASSERT_EQ(b.size(), 14u);
    EXPECT_EQ(b[7], 6);
    EXPECT_EQ(std::string(b.begin() + 8, b.end()), "N81023");
}

// Zeroed padding: a short number after a long one leaves none of the long one's characters.
TEST_F(Protocol, BytesBeyondTheNumberAreZero) {
    appendProtocolRecord(w, 'O', 0, 1, "1", "N81023");
    appendProtocolRecord(w, 'P', 0, 1, "1", "12");
    Bytes b = file();
    // The second record starts at 14, so its length byte is at 14 + 7 = 21.
    EXPECT_EQ(Bytes(b.begin() + 21, b.end()), (Bytes{2, '1', '2', 0, 0, 0, 0}));
}

TEST_F(Protocol, AppendWithoutTheFileEndsTheProgram) {
    std::filesystem::remove(std::filesystem::path(w.files().workDir()) / "PROTOKOL.DAT");
    EXPECT_THROW(appendProtocolRecord(w, 'P', 0, 1, "1", "8101"), ProgramExit);
}

TEST_F(Protocol, FailedWriteEndsTheProgramAndKeepsEarlierRecords) {
    appendProtocolRecord(w, 'P', 10, 1, "1", "8101");
    w.files().injectFailure("write", "PROTOKOL.DAT");
    try {
        appendProtocolRecord(w, 'O', 20, 1, "1", "8101");
        FAIL() << "a refused write was taken for success";
    } catch (const ProgramExit& e) {
        EXPECT_NE(e.code, 0);
    }
    Bytes b = file();
    // Only the first record is pinned down; what the refused write may leave after it is left
    // open.
    ASSERT_GE(b.size(), 14u);
    EXPECT_EQ(b[0], 'P');
}

// Shutdown records every train still standing, in the order of the station-track table.
TEST_F(Protocol, QuitRecordsEveryStandingTrainInTrackOrder) {
    // Filled in the order 40, 3, 17, so that records written in order of filling would fail; the
    // expected order is 3, 17, 40.
    StationTrack* t = w.layout.stationTracks;
    t[40].trainNumber = "8033";
    t[40].stationIndex = 9;
    t[40].trackLabel = "2";
    t[3].trainNumber = "N8102";
    t[3].stationIndex = 1;
    t[3].trackLabel = "3";
    t[17].trainNumber = "8115";
    t[17].stationIndex = 5;
    t[17].trackLabel = "4a";
    w.console.simTime = 612345;
    finalProtocol(w);

    Bytes b = file();
    ASSERT_EQ(b.size(), 3 * protocolRecordSize);
    Bytes expected;
    // Label "4a" is not a whole number, hence track 0 for 8115; the time bytes below are 612345,
    // or 0x000957F9.
    for (auto [station, track, number] : {std::tuple{1, 3, "N8102"}, {5, 0, "8115"}, {9, 2, "8033"}}) {
        std::string n = number;
        Bytes r{'O', 0xF9, 0x57, 0x09, 0x00, uint8_t(station), uint8_t(track), uint8_t(n.size())};
        r.insert(r.end(), n.begin(), n.end());
        r.resize(protocolRecordSize, 0);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(b, expected);
}

TEST_F(Protocol, QuitWithNoTrainsAddsNothing) {
    appendProtocolRecord(w, 'P', 10, 1, "1", "8101");
    finalProtocol(w);
    EXPECT_EQ(file().size(), protocolRecordSize);
}

TEST_F(Protocol, CreationEmptiesAnEarlierRunsFile) {
    appendProtocolRecord(w, 'P', 10, 1, "1", "8101");
    createProtocol(w);
    EXPECT_TRUE(file().empty());
}

}  // namespace
