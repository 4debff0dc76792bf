// Placeholders for layout operations not written yet; each moves to its own file when written.
#include "common/world.h"
#include "layout/diagram.h"
#include "layout/records.h"

const char* const stationCodes[stationCount + 1] = {"", "LH", "NJ", "ZH", "HK", "BJ", "HR", "KL", "OJ", "KO", "dLH", "dKO"};
const char* const stationNames[stationCount + 1] = {"", "Lipovec-Hory", "Nizky Jarabov", "Za Horkou", "Hrebenska Kotlina",
    "Biely Jedlinec", "Hrebenska Rovienka", "Kriva Luka", "Orlie Jazero", "Kosno", "Lipovec-Hory depo", "Kosno depo"};
const char* const stationNamesUpper[stationCount + 1] = {"", "LIPOVEC-HORY", "NIZKY JARABOV", "ZA HORKOU", "HREBENSKA KOTLINA",
    "BIELY JEDLINEC", "HREBENSKA ROVIENKA", "KRIVA LUKA", "ORLIE JAZERO", "KOSNO", "LIPOVEC-HORY depo", "KOSNO depo"};

void loadLayout(World& w) { w.gfx().clear(); }
int findTrackSectionOfStationTrack(const World&, int) { return 0; }
int findStationTrack(const World&, int) { return 0; }
int findSignal(const World&, int) { return 0; }
int findStationTrackIdOfSection(const World&, int) { return 0; }

void drawTrackSection(World&, int) {}
void drawLineSection(World&, int) {}
void drawSignal(World&, int) {}
void drawStandingTrain(World&, int) {}
void showTrackNumber(World&, int, bool) {}
void drawLineTrainList(World&, int) {}
void drawEntryTrainNumber(World&) {}
void drawLineDirections(World&) {}
void drawStaticDiagram(World&) {}
int lineOfSection(int) { return 0; }

void encodeTrackSection(const TrackSection&, Bytes&) {}
void encodeLineSection(const LineSection&, Bytes&) {}
void encodeSignal(const Signal&, Bytes&) {}
void encodeStationTrack(const StationTrack&, Bytes&) {}
TrackSection decodeTrackSection(const uint8_t*) { return {}; }
LineSection decodeLineSection(const uint8_t*) { return {}; }
Signal decodeSignal(const uint8_t*) { return {}; }
StationTrack decodeStationTrack(const uint8_t*) { return {}; }
void putU8(Bytes& out, uint8_t v) { out.push_back(v); }
void putI16(Bytes& out, int16_t v) { putU16(out, uint16_t(v)); }
void putU16(Bytes& out, uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); }
void putI32(Bytes& out, int32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i))); }
int16_t getI16(const uint8_t* p) { return int16_t(getU16(p)); }
uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int32_t getI32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
