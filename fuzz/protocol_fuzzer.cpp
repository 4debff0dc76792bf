// The punctuality report's reader of PROTOKOL.DAT: the input is the protocol of a run, read
// against the real timetable and written out as text and as CSV, as stavadlo-report does.
#include "fuzz/fuzz_support.h"
#include "report/report.h"

namespace {

const std::vector<TimetableRecord>& timetable() {
    static const std::vector<TimetableRecord> records = [] {
        const Bytes gvd = fuzz::railwayFile("KVA.GVD");
        std::vector<TimetableRecord> r;
        for (std::size_t o = 0; o + timetableRecordSize <= gvd.size(); o += timetableRecordSize)
            r.push_back(decodeTimetable(&gvd[o]));
        return r;
    }();
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    timetable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file of partial records never reaches the reader: reading the file refuses it.
    if (size % protocolRecordSize != 0) return 0;
    const PunctualityReport r = buildReport(decodeProtocol(Bytes(data, data + size)), timetable());
    const std::string text = reportText(r);
    const std::string csv = reportCsv(r);
    if (text.empty() && csv.empty()) std::abort();  // keeps both from being optimised away
    return 0;
}
