/*
 * Turns script text into checked commands and queues them as input events on the headless PC.
 * parseScript cuts the text into lines and words, and parseCommand fills one command per line with
 * the small parsers, each of which returns false on bad input; a bad line becomes an error and
 * parsing goes on. queueScript then pushes the commands in script order and returns without
 * running them. The events for `until` and `snapshot` carry callbacks that run later, when the
 * platform reaches them.
 */
#include "platform/script.h"

#include <cctype>
#include <charconv>
#include <memory>

#include "common/printable.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace {

// The words are views into the line, so they last only as long as the script text. None is empty,
// which lets callers read a word's first character unchecked. A carriage return counts as white
// space, so lines ending in CR LF need no special care.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole non-negative decimal number, nothing else; at most nine digits.
bool parseNumber(std::string_view s, int64_t& value) {
    // Nine digits keep later arithmetic in range: the longest duration, 999999999h, is about
    // 3.6e15 ms and fits in 64 bits.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return true;
}

// Splits at the first non-digit and compares the whole rest with each unit, so "5m" and "5ms" stay
// apart: "2m" gives 2 * 60000 = 120000 ms. A bare number or a bare unit is refused.
bool parseDuration(std::string_view s, int64_t& ms) {
    static const struct { std::string_view unit; int64_t ms; } units[] = {
        {"ms", 1}, {"s", 1000}, {"m", 60000}, {"h", 3600000}};
    std::size_t digits = 0;
    while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) ++digits;
    int64_t n = 0;
    if (!parseNumber(s.substr(0, digits), n)) return false;
    for (const auto& u : units) {
        if (s.substr(digits) == u.unit) {
            ms = n * u.ms;
            return true;
        }
    }
    return false;
}

bool parseCoordinate(std::string_view s, int max, int& value) {
    int64_t n = 0;
    if (!parseNumber(s, n) || n > max) return false;
    value = int(n);
    return true;
}

bool parseButton(std::string_view s, int& buttons) {
    if (s == "left") buttons = 1;
    else if (s == "right") buttons = 2;
    else return false;
    return true;
}

// HH:MM or HH:MM:SS; the hour may have one digit, minutes and seconds have two.
bool parseTimeOfDay(std::string_view s, SimTime& tenths) {
    int64_t parts[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        std::size_t colon = s.find(':');
        std::string_view part = s.substr(0, colon);
        // Only the hour may be short: "7:05" passes, "7:5" does not.
        if (count > 0 && part.size() != 2) return false;
        if (!parseNumber(part, parts[count]) || part.size() > 2) return false;
        ++count;
        if (colon == std::string_view::npos) break;
        s.remove_prefix(colon + 1);
        // A colon after the third part means a fourth one follows, as in 1:02:03:04.
        if (count == 3) return false;
    }
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    // For example, 07:30 gives (7 * 3600 + 30 * 60) * 10 = 270000 tenths.
    tenths = SimTime((parts[0] * 3600 + parts[1] * 60 + parts[2]) * 10);
    return true;
}

// A key as the PC's keyboard gives it; extended keys are 0 followed by their code.
bool parseKey(std::string_view s, std::vector<int>& keys) {
    // A single printable character is taken before any name is tried and keeps its case, so "f" is
    // the letter and "F1" the function key. Key names are matched in lower case.
    if (s.size() == 1 && s[0] > ' ' && s[0] < 127) {
        keys = {static_cast<unsigned char>(s[0])};
        return true;
    }
    const std::string name = lower(s);
    if (name == "enter") keys = {pcKeys::enter};
    else if (name == "esc") keys = {pcKeys::esc};
    else if (name == "alt+x") keys = {0, pcKeys::altX};
    else if (name.size() >= 2 && name[0] == 'f') {
        int64_t n = 0;
        if (!parseNumber(std::string_view(name).substr(1), n) || n < 1 || n > 10) return false;
        // The codes run on from F1's 59, so F10 gives 59 + 10 - 1 = 68.
        keys = {0, pcKeys::f1 + int(n) - 1};
    } else {
        return false;
    }
    return true;
}

// Parses one line that holds a command; returns an empty text or what is wrong with it.
std::string parseCommand(const std::vector<std::string_view>& w, ScriptCommand& c) {
    // The caller passes at least one word. Each branch tests the argument count first, and the
    // short-circuit keeps w[1] to w[3] from being read when absent. On an error the command may be
    // half filled; parseScript then drops it.
    const std::string_view op = w[0];
    const std::size_t args = w.size() - 1;
    if (op == "wait") {
        c.op = ScriptCommand::Wait;
        if (args != 1 || !parseDuration(w[1], c.ms)) return "wait takes one duration such as 250ms, 5s, 2m or 1h";
    } else if (op == "until") {
        c.op = ScriptCommand::Until;
        if (args != 1 || !parseTimeOfDay(w[1], c.timeOfDay)) return "until takes a time of day HH:MM or HH:MM:SS";
    } else if (op == "move") {
        c.op = ScriptCommand::Move;
        if (args != 2 || !parseCoordinate(w[1], 639, c.x) || !parseCoordinate(w[2], 479, c.y))
            return "move takes X 0..639 and Y 0..479";
    } else if (op == "click") {
        c.op = ScriptCommand::Click;
        // Stands when no button is named; parseButton overwrites it otherwise.
        c.buttons = 1;
        if (args < 2 || args > 3 || !parseCoordinate(w[1], 639, c.x) || !parseCoordinate(w[2], 479, c.y) ||
            (args == 3 && !parseButton(w[3], c.buttons)))
            return "click takes X 0..639, Y 0..479 and optionally left or right";
    } else if (op == "hold") {
        c.op = ScriptCommand::Hold;
        if (args != 2 || !parseButton(w[1], c.buttons) || !parseDuration(w[2], c.ms))
            return "hold takes left or right and a duration such as 250ms, 5s, 2m or 1h";
    } else if (op == "key") {
        c.op = ScriptCommand::Key;
        if (args != 1) return "key takes one key: a character, F1..F10, alt+x, enter or esc";
        if (!parseKey(w[1], c.keys)) return "unknown key '" + printableText(w[1]) + "'";
    } else if (op == "snapshot") {
        c.op = ScriptCommand::Snapshot;
        if (args != 1) return "snapshot takes one file name";
        c.file = std::string(w[1]);
    } else {
        return "unknown command '" + printableText(op) + "'";
    }
    return {};
}

}  // namespace

Script parseScript(std::string_view text) {
    Script script;
    int lineNumber = 0;
    // Editors that save UTF-8 may begin the file with a byte-order mark; it is no command.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark) text.remove_prefix(byteOrderMark.size());
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;

        std::vector<std::string_view> words = splitWords(line);
        // A word that starts with '#' begins a comment, except the key '#' itself.
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i][0] == '#' && !(i == 1 && words[0] == "key")) {
                words.resize(i);
                break;
            }
        }
        if (words.empty()) continue;

        ScriptCommand command;
        command.line = lineNumber;
        std::string problem = parseCommand(words, command);
        if (problem.empty()) script.commands.push_back(std::move(command));
        else script.errors.push_back({lineNumber, std::move(problem)});
    }
    return script;
}

namespace {

// The state of one `until` while it waits: the moment it aims at, fixed when it begins.
struct UntilWait {
    bool started = false;
    SimTime target = 0;
    // The simulated time at the last check that saw it change, and below it the virtual time of
    // that check; together they show when the simulation stands still.
    SimTime lastSeen = 0;
    int64_t lastChangeMs = 0;
};

}  // namespace

void queueScript(HeadlessPlatform& pc, const Script& script, const ScriptHooks& hooks) {
    for (const ScriptCommand& c : script.commands) {
        switch (c.op) {
        case ScriptCommand::Wait: pc.pushWait(c.ms); break;
        case ScriptCommand::Until: {
            // Copying a std::function copies its captures, so the state sits behind a shared
            // pointer: all copies of this event see the same target and stall timer.
            auto state = std::make_shared<UntilWait>();
            InputEvent e{InputEvent::WaitUntil};
            // Hooks and command are captured by value because the callback runs after queueScript
            // has returned. The target is worked out on the first call, not when queueing, since
            // earlier commands still let simulated time pass.
            e.ready = [&pc, hooks, c, state]() {
                // Without a simulated clock the wait is over at once.
                if (!hooks.simTime) return true;
                const SimTime t = hooks.simTime();
                UntilWait& u = *state;
                if (!u.started) {
                    // simTime keeps growing past midnight; aim at the next moment, today's or
                    // tomorrow's, whose time of day is the one asked for.
                    const SimTime midnight = t - t % tenthsPerDay;
                    u.target = midnight + c.timeOfDay;
                    // At 08:00 on the second day t is 1152000; `until 07:30` first gives 864000 +
                    // 270000 = 1134000, already past, so a day is added: 1998000. An equal time is
                    // left alone and ends the wait at once.
                    if (u.target < t) u.target += tenthsPerDay;
                    u.started = true;
                    u.lastSeen = t;
                    u.lastChangeMs = pc.virtualMs();
                }
                if (t >= u.target) return true;
                if (t != u.lastSeen) {
                    u.lastSeen = t;
                    u.lastChangeMs = pc.virtualMs();
                } else if (pc.virtualMs() - u.lastChangeMs >= untilStallMs) {
                    if (hooks.onStalled) hooks.onStalled(c);
                    throw ProgramExit{3};
                }
                return false;
            };
            pc.push(e);
            break;
        }
        case ScriptCommand::Move: pc.push({InputEvent::Move, 0, c.x, c.y}); break;
        case ScriptCommand::Click: pc.pushClick(c.x, c.y, c.buttons); break;
        // The negative x means the press happens where the pointer already is.
        case ScriptCommand::Hold: pc.push({InputEvent::Press, 0, -1, 0, c.buttons, c.ms}); break;
        case ScriptCommand::Key:
            // An extended key becomes two events in a row, 0 and then its code: alt+x queues 0 and
            // 45.
            for (int k : c.keys) pc.pushKey(k);
            break;
        case ScriptCommand::Snapshot: {
            InputEvent e{InputEvent::Call};
            e.action = [hooks, file = c.file]() {
                if (hooks.snapshot) hooks.snapshot(file);
            };
            pc.push(e);
            break;
        }
        }
    }
}
