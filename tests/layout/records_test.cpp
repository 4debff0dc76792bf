// The layout records are read byte for byte from files written elsewhere, so these tests pin
// the offsets and the little-endian order rather than only that decode undoes encode.
#include <gtest/gtest.h>

#include "layout/records.h"

namespace {

// Pins the byte layout of the four layout records and of the integer helpers beneath them. The
// record tests fill a struct with distinct values, encode it into an empty buffer, check single
// bytes and fields at literal offsets, then decode the same buffer and compare the fields. A
// mistake made alike in encoder and decoder therefore still fails on the offsets. Two further
// tests cover the bytes behind a string's length, once when writing and once when reading.
TEST(LayoutRecords, TrackSectionFieldsSitAtTheirOffsets) {
    TrackSection r;
    r.state = TrackSectionState::Locked;
    r.occupyTime = idleTime;
    r.freeTime = -2;
    r.length = 0x01020304;
    r.x1 = 566; r.y1 = 262; r.x2 = 615; r.y2 = 262; r.x3 = -1; r.y3 = 479;
    Bytes b;
    encodeTrackSection(r, b);
    // Stops the test on a wrong size, since the checks below index straight into the buffer.
    ASSERT_EQ(b.size(), trackSectionRecordSize);
    EXPECT_EQ(b[0], 'Z');
    // idleTime is 0x7FFFFFFF, stored low byte first.
    EXPECT_EQ(Bytes(b.begin() + 1, b.begin() + 5), (Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(Bytes(b.begin() + 5, b.begin() + 9), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(b.begin() + 9, b.begin() + 13), (Bytes{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(getI16(&b[13]), 566);
    EXPECT_EQ(b[13], 0x36);  // 566 = 0x0236, low byte first
    EXPECT_EQ(getI16(&b[21]), -1);
    EXPECT_EQ(getI16(&b[23]), 479);

    TrackSection d = decodeTrackSection(b.data());
    EXPECT_EQ(d.state, TrackSectionState::Locked);
    EXPECT_EQ(d.occupyTime, idleTime);
    EXPECT_EQ(d.freeTime, -2);
    EXPECT_EQ(d.length, 0x01020304);
    EXPECT_EQ(d.x1, 566); EXPECT_EQ(d.y1, 262); EXPECT_EQ(d.x2, 615);
    EXPECT_EQ(d.y2, 262); EXPECT_EQ(d.x3, -1); EXPECT_EQ(d.y3, 479);
}

TEST(LayoutRecords, LineSectionFieldsSitAtTheirOffsets) {
    LineSection r;
    r.state = LineSectionState::Occupied;
    r.occupyTime = 1234;
    r.freeTime = idleTime;
    r.trainNumber = "N8102";
    r.length = 4700;
    for (int i = 0; i < 6; ++i) {
        r.x[i] = int16_t(100 + i);
        r.y[i] = int16_t(200 + i);
    }
    r.nextP = 2;
    r.nextL = 201;
    Bytes b;
    encodeLineSection(r, b);
    ASSERT_EQ(b.size(), lineSectionRecordSize);
    EXPECT_EQ(getI32(&b[1]), 1234);
    // A string field is a length byte followed by its characters, with unused room filled up with
    // zeros, so the number starts at byte 10.
    EXPECT_EQ(b[9], 5);
    EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 15), "N8102");
    EXPECT_EQ(b[15], 0);
    EXPECT_EQ(getI32(&b[16]), 4700);
    // Coordinates are stored as x, y pairs of 4 bytes each, so x[i] lies at 20 + 4 * i and y[i]
    // two bytes later. The last pair, i = 5, is at 40 and 42.
    EXPECT_EQ(getI16(&b[20]), 100);
    EXPECT_EQ(getI16(&b[22]), 200);
    EXPECT_EQ(getI16(&b[40]), 105);
    EXPECT_EQ(getI16(&b[42]), 205);
    EXPECT_EQ(b[44], 2);
    EXPECT_EQ(b[45], 201);

    LineSection d = decodeLineSection(b.data());
    EXPECT_EQ(d.state, LineSectionState::Occupied);
    EXPECT_EQ(d.freeTime, idleTime);
    EXPECT_EQ(d.trainNumber, "N8102");
    EXPECT_EQ(d.length, 4700);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(d.x[i], 100 + i);
        EXPECT_EQ(d.y[i], 200 + i);
    }
    EXPECT_EQ(d.nextP, 2);
    EXPECT_EQ(d.nextL, 201);
}

TEST(LayoutRecords, SignalFieldsSitAtTheirOffsets) {
    Signal r;
    r.elementId = 216;
    r.direction = Direction::L;
    r.state = SignalState::Proceed;
    r.section = 20;
    r.x = 69;
    r.y = 250;
    Bytes b;
    encodeSignal(r, b);
    // The x and y values fit in one byte, so their high bytes are 0. Comparing the whole buffer
    // also fixes the record at 8 bytes.
    EXPECT_EQ(b, (Bytes{216, 'L', 'V', 20, 69, 0, 250, 0}));
    Signal d = decodeSignal(b.data());
    EXPECT_EQ(d.elementId, 216);
    EXPECT_EQ(d.direction, Direction::L);
    EXPECT_EQ(d.state, SignalState::Proceed);
    EXPECT_EQ(d.section, 20);
    EXPECT_EQ(d.x, 69);
    EXPECT_EQ(d.y, 250);
}

TEST(LayoutRecords, StationTrackFieldsSitAtTheirOffsets) {
    StationTrack r;
    r.section = 122;
    r.elementId = 146;
    r.exitSignalL = 35;
    r.exitSignalP = 36;
    r.stationIndex = 8;
    r.trackKind = 'D';
    r.trackLabel = "11a";
    r.trainNumber = "8013";
    r.departureState = DepartureStage::WithinFiveMinutes;
    // Times count tenths of a second, 36000 to the hour, so this is nine o'clock.
    r.departureTime = 9 * 36000;
    Bytes b;
    encodeStationTrack(r, b);
    ASSERT_EQ(b.size(), stationTrackRecordSize);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{122, 146, 35, 36, 8, 'D'}));
    EXPECT_EQ(b[6], 3);
    EXPECT_EQ(std::string(b.begin() + 7, b.begin() + 10), "11a");
    EXPECT_EQ(b[10], 4);
    EXPECT_EQ(std::string(b.begin() + 11, b.begin() + 15), "8013");
    // The train number has room for 255 characters at bytes 11 to 265, however short it is, so the
    // departure state always follows at 266.
    EXPECT_EQ(b[266], 'C');
    EXPECT_EQ(getI32(&b[267]), 9 * 36000);

    StationTrack d = decodeStationTrack(b.data());
    EXPECT_EQ(d.section, 122);
    EXPECT_EQ(d.elementId, 146);
    EXPECT_EQ(d.exitSignalL, 35);
    EXPECT_EQ(d.exitSignalP, 36);
    EXPECT_EQ(d.stationIndex, 8);
    EXPECT_EQ(d.trackKind, 'D');
    EXPECT_EQ(d.trackLabel, "11a");
    EXPECT_EQ(d.trainNumber, "8013");
    EXPECT_EQ(d.departureState, DepartureStage::WithinFiveMinutes);
    EXPECT_EQ(d.departureTime, 9 * 36000);
}

// Only the first `length` characters count; whatever sits behind them must not reach a file.
TEST(LayoutRecords, StringPaddingIsWrittenAsZeros) {
    StationTrack r;
    r.trainNumber = "8102";
    // Lies far behind the four characters in use. Copied blindly, it would turn up at byte 11 +
    // 200 = 211.
    r.trainNumber.chars[200] = 'X';
    r.trackLabel.length = 1;
    r.trackLabel.chars = {'2', 'Y', 'Z'};
    Bytes b;
    encodeStationTrack(r, b);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], '2');
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[9], 0);
    // Bytes 11 to 14 hold the four digits, so the padding runs from 15 to the last character byte,
    // 265.
    for (std::size_t i = 15; i < 266; ++i) EXPECT_EQ(b[i], 0) << "byte " << i;
}

TEST(LayoutRecords, DecodedStringUsesOnlyItsLengthCharacters) {
    Bytes b(lineSectionRecordSize, 0);
    b[9] = 2;
    b[10] = '8';
    b[11] = '1';
    b[12] = '0';  // left over behind the length: not part of the number
    EXPECT_EQ(decodeLineSection(b.data()).trainNumber, "81");
}

TEST(LayoutRecords, LittleEndianHelpersHandleTheSignBit) {
    Bytes b;
    putI16(b, -32768);
    putU16(b, 0xBEEF);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as a plain negated int literal.
    putI32(b, -2147483647 - 1);
    EXPECT_EQ(b, (Bytes{0x00, 0x80, 0xEF, 0xBE, 0x00, 0x00, 0x00, 0x80}));
    EXPECT_EQ(getI16(&b[0]), -32768);
    // 0xBEEF has its top bit set, so reading it as signed would give a negative number.
    EXPECT_EQ(getU16(&b[2]), 0xBEEF);
    EXPECT_EQ(getI32(&b[4]), -2147483647 - 1);
}

}  // namespace
