// Start-up and shutdown: the order in which the console, the layout, the interlocking, the
// output files, the trainsets, the depot runs and the board come to life.
#include <memory>
#include <string>

#include "common/data_files.h"
#include "console/world.h"
#include "platform/fonts.h"

namespace {


}  // namespace

const char* const missingDataFileLines[2] = {"! Pozor ! Chyba niektory z datovych suborov !",
                                              "Program RZ nemoze v tomto stave korektne pracovat."};

bool checkDataFiles(const Files& files) {
    int found = 0;
    for (const std::string& name : files.list("KVA.*"))
        for (const char* required : dataFiles::railway)
            if (name == required) ++found;
    return found == 6;
}

namespace {

struct CheckedData {
    std::vector<RouteDefinition> routes;
    std::vector<TimetableRecord> timetable;
};

CheckedData readCheckedData(Files& files) {
    // The route table names signals, tracks and sections of the layout, so it is checked
    // against the layout as the files give it.
    auto layout = std::make_unique<LayoutTables>();
    readLayoutFiles(files, *layout);
    CheckedData d;
    d.routes = readRouteTable(files, layout.get());
    d.timetable = readTimetable(files);
    // Without a single route or train the railway would start and nothing would ever move,
    // with no word why.
    if (d.routes.empty()) files.fail("read", dataFiles::routes, "the file holds no routes");
    if (d.timetable.empty()) files.fail("read", dataFiles::timetable, "the file holds no trains");
    return d;
}

}  // namespace

void checkDataContents(Files& files) { readCheckedData(files); }

void checkDataContents(World& w) {
    CheckedData d = readCheckedData(w.files());
    w.ilk.routeTable = std::move(d.routes);
    w.ilk.routeTableRead = true;
    w.tt.fileRecords = std::move(d.timetable);
    w.tt.fileRead = true;
}

void clearInterlockingTables(World& w) {
    for (int i = 1; i <= setRouteSlots; ++i) w.ilk.setRoutes[i] = SetRoute{};
    for (int i = 1; i <= releaseTimerSlots; ++i) w.ilk.releaseTimers[i] = ReleaseTimer{};
}

namespace {

// A fresh shift: the date and hour, the layout, the outputs, the trains of the start hour.
void startAfresh(World& w, const StartOptions& options) {
    Platform& pc = *w.pc;
    Graphics& g = w.gfx();
    // The operator chooses the date and hour, unless the command line gave them.
    if (options.haveDate) {
        w.console.simDay = uint16_t(options.day);
        w.console.simMonth = uint16_t(options.month);
        w.console.simYear = uint16_t(options.year);
        w.console.startHour = uint16_t(options.hour);
    } else {
        showTitle(w);
        chooseParameters(w);
    }

    // The layout is read and drawn with the start date known, then the buttons beside it.
    loadLayout(*w.pc, w.layout);
    drawButtonPanel(w);

    // A fresh shift: speed 1, nothing selected, every line without a direction, no prompt
    // open, and the clock readouts forced to draw on the first pass.
    ConsoleState& c = w.console;
    c.quitRequested = false;
    c.speedFactor = 1;
    c.dayNumber = 1;
    c.simTime = SimTime(c.startHour) * tenthsPerHour;
    c.lastDrawnSecond = 65;
    c.lastDrawnMinute = 65;
    w.ilk.clickCount = w.ilk.selectedStart = w.ilk.selectedEnd = 0;
    for (int i = 1; i <= lineCount; ++i) w.ilk.lineDirections[i] = LineDirection::Unclaimed;
    for (DepotState& d : w.traffic.depots) d.depotPromptOpen = false;
    c.messages.soundEnabled = false;
    c.messages.messageBarClearTime = 0;
    c.messages.infoBoxClearTime = 0;
    c.elementId = 0;
    pc.setPointer(320, 240);
    pc.setVerticalRange(80, 479);

    // Frame around the clock and date readouts.
    g.setColor(DarkGray);
    g.rectangle(1, 1, 72, 67);

    // The protocol and the journal start afresh with every run.
    createProtocol(w);
    w.files().create(dataFiles::journal);
    writeJournalHeading(w.files(), c.simDay, c.simMonth, c.simYear, c.startHour);
    // An exercise brings its own speed and starts its log with the other outputs.
    if (options.exercise) {
        c.speedFactor = uint8_t(options.exercise->speed);
        startExercise(w, *options.exercise, options.exerciseName);
    }

    // Speed indicator.
    drawSpeed(w);

    // The trains come after the layout and the files: placing one draws it and may write to
    // the protocol, and the board lists the trains placed.
    placeTrainsets(w, c.simDay, c.simMonth, c.simYear, c.startHour);
    initDepotRuns(w);
    buildBoard(w);
    drawBoard(w);

    if (options.autoDispatch) w.autoDispatch.enabled = true;

    // Date readout.
    drawDate(w);
}

}  // namespace

int runProgram(World& w, const StartOptions& options) {
    Platform& pc = *w.pc;
    Graphics& g = w.gfx();

    // The display driver and the fonts are compiled into the program; a font table that came
    // out empty from the build ends the program without a word.
    if (!registerFonts()) throw ProgramExit{1};
    // Random numbers come from the PC clock also when the parameters screen is skipped; in
    // headless runs that clock is virtual, so the run stays repeatable.
    RealTime t = pc.now();
    pc.seedRandom(uint32_t(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths));

    // Without all six data files the program cannot work correctly, nor with a damaged one;
    // either is told while the screen is still in text mode.
    if (!checkDataFiles(w.files())) {
        pc.textClear();
        for (const char* line : missingDataFileLines) pc.textWriteLine(line);
        throw ProgramExit{1};
    }
    checkDataContents(w);

    // Only now the graphics screen, with no route set and no release timer running.
    pc.openGraphics();
    g.clear();
    // The reference run that scans everything draws everything whole too, so the run that
    // redraws only what changed is compared with it.
    g.trustKeptAreas(w.console.scanMode != ScanMode::Full);
    clearInterlockingTables(w);

    if (options.resume) {
        takeUpSession(w, *options.resume, options.autoDispatch);
        w.pc->showPointer();
        pc.setMainLoopRunning(true);
        // The session was saved at the end of a pass, before the PC's own part of it.
        pc.pass(true);
    } else {
        startAfresh(w, options);
        w.pc->showPointer();
        w.console.elementId = 0;
        pc.setMainLoopRunning(true);
    }
    mainLoop(w);

    // Shutdown after an orderly quit.
    finalProtocol(w);
    w.pc->hidePointer();
    pc.closeGraphics();
    pc.setMainLoopRunning(false);
    return 0;
}
