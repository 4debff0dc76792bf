/*
 * Turns the command line into an Options, or into an exit code when the program should not run.
 * CLI11 checks each value by itself through validators that only judge the text. Rules between
 * options are tested after the parse, and the texts are converted and stored last, when nothing
 * can be refused any more. Options bound directly to a field of o are written during the parse, so
 * after a refusal o may be partly filled and the caller must end with the returned code.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "common/printable.h"
#include "sim_date.h"

namespace {

constexpr const char* versionText = "stavadlo 1.64";

// Nothing checks this text against the code: the search order it gives is carried out by
// chooseDataDir and has to be changed in both places. The empty line at its end separates it from
// scriptHelp, which is appended to it in the footer.
constexpr const char* filesHelp = R"(Files: the railway's data files KVA.STU, KVA.TRU, KVA.NAV, KVA.DOK, KVA.ZTB and KVA.GVD
are read, and KVA.SUP, PROTOKOL.DAT, DENIK.TXT and the snapshots are written, in one directory:
  -C DIR                    when given;
  the working directory     when it holds any of the six data files;
  $XDG_DATA_HOME/stavadlo   otherwise (without XDG_DATA_HOME: ~/.local/share/stavadlo), which is
                            filled on first use from the data installed with the program
                            (share/stavadlo beside the program's bin directory).

)";

// The exit code 2 promised here for a refused command line is produced at the end of parseOptions,
// where CLI11's own codes are replaced.
constexpr const char* scriptHelp = R"(Script commands for --headless, one a line (# starts a comment):
  wait DURATION             let real time pass: 250ms, 5s, 2m, 1h
  until HH:MM[:SS]          run until the simulated time of day next reaches it
  move X Y                  move the pointer (640 x 480 screen coordinates)
  click X Y [left|right]    press a button at X Y for one mouse reading
  hold left|right DURATION  hold a button down where the pointer is
  key K                     a character (+ - v K ...), F1..F10, alt+x, enter, esc
  snapshot FILE.png         write the screen as a 16-colour palette PNG (beside the outputs)
Exit codes: 0 orderly quit, 1 every other end of the program, 2 refused command line or
script, 3 the script ended before the program did.
)";

bool gregorianLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// --now YYYY-MM-DDTHH:MM:SS, any real moment.
std::string checkNow(const std::string& text, Options* out) {
    // The shape is checked first because digitsAt does not test what it reads: it needs a text of
    // full length with digits at the given places.
    if (!fitsDigitPattern(text, "9999-99-99T99:99:99"))
        return "expected a moment as YYYY-MM-DDTHH:MM:SS, e.g. 2001-06-10T05:00:00";
    const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    // timetableMonthDays gives February 28 days in every year, so the leap day is added here.
    // 2000-02-29 passes because 2000 divides by 400; 1900-02-29 is refused, since 1900 divides by
    // 100 but not by 400.
    const int monthDays = mo == 2 && gregorianLeap(y) ? 29 : timetableMonthDays(mo);
    // A month such as 13 gets 31 days from timetableMonthDays, so the month needs its own range
    // test. Year 0000 is refused, and so are hour 24 and second 60.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > monthDays || h > 23 || mi > 59 || s > 59)
        return text + " is no moment of the calendar";
    // A null out means check only. Otherwise the time becomes milliseconds since midnight:
    // 05:00:00 gives (5 * 60 + 0) * 60 + 0 = 18000 seconds, stored as 18000000.
    if (out) {
        out->haveNow = true;
        out->nowDate = CalendarDate{y, mo, d};
        out->nowMs = ((h * 60 + mi) * 60 + s) * int64_t(1000);
    }
    return {};
}

// Whole numbers on the command line are plain decimal as people write them: leading zeros are
// allowed (08 is 8, 010 is 10); no sign, no octal, no hexadecimal.
CLI::Validator decimalIn(int lo, int hi, std::string why = "") {
    // CLI11 takes an empty return as acceptance and any other text as the reason for refusal. The
    // bounds and the extra explanation are captured by value, because the validator is used after
    // this function has returned.
    return CLI::Validator(
        [lo, hi, why](std::string& s) -> std::string {
            // Leading zeros are dropped before the length is judged, so 0000000016 counts as two
            // digits and is read as 16. A text of zeros alone becomes "0".
            const std::size_t digits = s.find_first_not_of('0');
            const std::string significant = digits == std::string::npos ? "0" : s.substr(digits);
            if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
                return s + " is not a decimal number";
            const long v = significant.size() > 9 ? 1000000000L : std::stol(significant);
            if (v < lo || v > hi) return s + " is not in " + std::to_string(lo) + ".." + std::to_string(hi) + why;
            return {};
        },
        std::to_string(lo) + ".." + std::to_string(hi));
}

// The value of an option that decimalIn has let through.
int decimalValue(const std::string& s, int fallback) { return s.empty() ? fallback : int(std::stol(s, nullptr, 10)); }

}  // namespace

int parseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Elektronicke stavadlo: training simulator of the remote-controlled interlocking of a "
                 "narrow-gauge mountain railway. Without options it opens its window and starts with the title "
                 "and parameters screens.",
                 "stavadlo"};
    app.footer(std::string(filesHelp) + scriptHelp);
    app.set_version_flag("--version", versionText);
    // A refusal quotes what was typed; bytes that would not show as themselves are escaped.
    app.failure_message([](const CLI::App* a, const CLI::Error& e) {
        return printableText(CLI::FailureMessage::simple(a, e), true);
    });

    // These stay text until the parse is over. An empty string then means that the option was not
    // given, because the validators refuse an empty value, and decimalIn settles which spellings
    // of a number are allowed.
    std::string simDate, now, hourText, stepText, scaleText;
    app.add_option("-C", o.workDir, "Work in DIR: the data files are read and the outputs written there")
        ->option_text("DIR")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--headless", o.headless, "No window: a virtual clock and input from a script");
    // The returned Option pointers are kept so that count() can tell after the parse which options
    // were really typed; a default value in o could not show that.
    CLI::Option* script = app.add_option("--script", o.scriptFile, "The input of a --headless run, one command a "
                                                                   "line (below)")
                              ->option_text("FILE")
                              ->check(CLI::ExistingFile);
    // The validator passes null, so it only judges the text. The same function is called again
    // with &o once the whole command line has been accepted.
    CLI::Option* nowOption = app.add_option("--now", now, "The virtual PC clock's start in a --headless run "
                                                          "(default: the real time)")
                                 ->option_text("YYYY-MM-DDTHH:MM:SS")
                                 ->check([](const std::string& s) { return checkNow(s, nullptr); });
    CLI::Option* step = app.add_option("--step-ms", stepText, "Virtual milliseconds per main-loop pass in a "
                                                              "--headless run, 1..100 (default 10)")
                            ->option_text("MS")
                            ->check(decimalIn(1, 100, ": the clock moves on at most one tick (100 ms) a pass, "
                                                      "so a longer pass would slow simulated time down"));
    CLI::Option* scale = app.add_option("--scale", scaleText, "Window size as a whole multiple of 640 x 480 "
                                                            "(default: the largest that fits the display)")
                             ->option_text("N")
                             ->check(decimalIn(1, 16));
    CLI::Option* fullscreen = app.add_flag("--fullscreen", o.fullscreen, "Full screen, the picture at the largest "
                                                                         "whole factor");
    app.add_flag("--aids", o.aids, "Training aids: the reason of every refused route in the message bar, a "
                                   "blinking box at a pending start signal, countdowns in the release-delay "
                                   "boxes, train delays in F3 and F5, KONIEC asks first, more pages of key help");
    // The two scan options exclude each other, so at most one of these flags is true after a
    // successful parse and the order in which they are applied below does not matter.
    bool fullScan = false, checkScans = false;
    CLI::Option* full = app.add_flag("--full-scan", fullScan, "Every scan of the railway on every pass of the main loop, "
                                                              "as the reference the usual run is measured and compared against");
    app.add_flag("--check-scans", checkScans, "Scans only when due, as usual, and every pass checks that no scan left "
                                              "out had anything due (for testing)")
        ->excludes(full);
    app.add_flag("--auto", o.start.autoDispatch, "The automatic dispatcher sets the routes and answers the depot "
                                                 "prompts; a person's clicks and keys still work beside it");
    CLI::Option* date = app.add_option("--date", simDate, "Simulated date, 10.06.2001 .. 14.12.2002; with --hour it "
                                                          "skips the title and parameters screens")
                            ->option_text("DD.MM.YYYY")
                            ->check([](const std::string& s) { return checkSimDate(s, nullptr); });
    CLI::Option* hourOption = app.add_option("--hour", hourText, "Start hour 0..23, together with --date")
                                  ->option_text("H")
                                  ->check(decimalIn(0, 23));

    CLI::Option* exercise = app.add_option("--exercise", o.exerciseFile, "An instructor's exercise (TOML): its date, "
                                                                         "start hour, speed and events; its log goes "
                                                                         "to CVICENIE.LOG")
                                ->option_text("FILE")
                                ->check(CLI::ExistingFile);
    CLI::Option* resume = app.add_option("--resume", o.resumeFile, "Take up the session saved with F9 (STAVADLO.SAV) "
                                                                   "where it was saved; PROTOKOL.DAT, DENIK.TXT and "
                                                                   "CVICENIE.LOG are cut back to what they held then")
                              ->option_text("FILE")
                              ->check(CLI::ExistingFile);

    try {
        // --help and --version also leave parse by an exception, so the checks below are not
        // reached for them. The checks must follow the parse, as they need o.headless and the
        // counts. A ValidationError is a ParseError, so these refusals end in the same handler as
        // CLI11's own.
        app.parse(argc, argv);
        // The pairs are checked here rather than declared, which keeps them out of --help.
        if (!o.headless)
            for (CLI::Option* only : {script, nowOption, step})
                if (only->count() > 0) throw CLI::ValidationError(only->get_name(), "only with --headless");
        if (o.headless)
            for (CLI::Option* only : {scale, fullscreen})
                if (only->count() > 0) throw CLI::ValidationError(only->get_name(), "only with a window, not with --headless");
        if (scale->count() > 0 && fullscreen->count() > 0)
            throw CLI::ValidationError("--scale", "not with --fullscreen, which takes the largest whole factor");
        // Exactly one of the two being present is the error, and the message is filed under the
        // one that was typed: --hour 5 alone is reported for --hour.
        if ((date->count() > 0) != (hourOption->count() > 0))
            throw CLI::ValidationError(date->count() > 0 ? "--date" : "--hour", "--date and --hour go together");
        // Testing --date is enough to cover --hour here and in the next check, because the check
        // above has already refused one without the other.
        if (resume->count() > 0 && (date->count() > 0 || exercise->count() > 0))
            throw CLI::ValidationError("--resume", "not with --date, --hour or --exercise: the saved session has its own");
        if (exercise->count() > 0 && date->count() > 0)
            throw CLI::ValidationError("--exercise", "not with --date and --hour: the exercise gives its own");
    } catch (const CLI::ParseError& e) {
        // exit prints the help, the version or the refusal and returns CLI11's code. Zero is kept
        // for --help and --version; every other code becomes 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (!now.empty()) checkNow(now, &o);
    if (fullScan) o.scans = ScanMode::Full;
    if (checkScans) o.scans = ScanMode::Checked;
    // An option that was not given leaves the default from Options in place: 10 for the step and 0
    // for the scale.
    o.stepMs = decimalValue(stepText, o.stepMs);
    o.scale = decimalValue(scaleText, o.scale);
    if (!simDate.empty()) {
        // checkSimDate stores only day, month and year, so haveDate and the hour are set here. The
        // pair check guarantees that hourText is filled whenever simDate is.
        checkSimDate(simDate, &o.start);
        o.start.haveDate = true;
        o.start.hour = decimalValue(hourText, 0);
    }
    // A negative value cannot be confused with an exit code: main ends at once for anything from 0
    // up.
    return -1;
}
