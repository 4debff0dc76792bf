#include "platform/headless.h"

#include <algorithm>
#include <cstdio>

#include "common/types.h"

namespace {

constexpr int64_t msPerDay = 86400000;

// Days since 1970-01-01 of a Gregorian date, and back (H. Hinnant's civil-date algorithms).
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate civilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return CalendarDate{int(yoe + era * 400 + (m <= 2)), m, d};
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::string workDir, CalendarDate date, int64_t startMs, int stepMs)
    : Platform(std::move(workDir)), date_(date), ms_(startMs), stepMs_(stepMs) {}

void HeadlessPlatform::textWriteLine(std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void HeadlessPlatform::advance(int64_t ms) {
    ms_ += ms;
    if (waitLeftMs_ > 0) waitLeftMs_ = std::max<int64_t>(0, waitLeftMs_ - ms);
    if (holdLeftMs_ >= 0) {
        // A click nobody read before time moved on is gone, as a quick click is on a PC.
        holdLeftMs_ -= ms;
        if (holdLeftMs_ <= 0) {
            holdLeftMs_ = -1;
            mouse().forgetButtons();
        }
    }
}

bool HeadlessPlatform::feed() {
    bool applied = false;
    bool prefix = false;  // the last key was 0: the code after it belongs to the same key
    while (!events_.empty() && waitLeftMs_ <= 0 && holdLeftMs_ < 0) {
        InputEvent& e = events_.front();
        if (applied && !(prefix && e.kind == InputEvent::Key)) break;
        switch (e.kind) {
        case InputEvent::WaitUntil:
            if (!e.ready()) return applied;
            events_.pop_front();
            break;
        case InputEvent::WaitMs:
            waitLeftMs_ = e.ms;
            events_.pop_front();
            break;
        case InputEvent::Call: {
            std::function<void()> action = std::move(e.action);
            events_.pop_front();
            if (action) {
                noteOutsideAction();
                action();
            }
            break;
        }
        case InputEvent::Key:
            keys_.push_back(e.key);
            prefix = e.key == 0;
            applied = true;
            events_.pop_front();
            break;
        case InputEvent::Move:
            setPointer(e.x, e.y);
            applied = true;
            events_.pop_front();
            break;
        case InputEvent::Press:
            if (e.x >= 0) setPointer(e.x, e.y);
            mouse().press(e.buttons);
            holdLeftMs_ = e.ms;
            applied = true;
            events_.pop_front();
            break;
        }
    }
    return applied;
}

void HeadlessPlatform::endOfInput() {
    if (onInputExhausted) onInputExhausted();
    throw ProgramExit{3};
}

int HeadlessPlatform::readKey() {
    // Waiting for a key is a blocking wait: virtual time runs on and input keeps arriving.
    while (keys_.empty()) {
        if (inputExhausted()) endOfInput();
        advance(stepMs_);
        feed();
    }
    int k = keys_.front();
    keys_.pop_front();
    quietPasses_ = 0;
    return k;
}

MouseReading HeadlessPlatform::readMouseOnce() {
    const MouseReading r = mouse().read();
    if (holdLeftMs_ == 0) {  // a click: down for exactly one reading
        holdLeftMs_ = -1;
        mouse().forgetButtons();
    } else if (holdLeftMs_ > 0) {
        advance(stepMs_);  // reading a held button is a blocking wait in virtual time
    }
    return r;
}

void HeadlessPlatform::tone(int hz, int ms) {
    tones_.push_back({hz, ms, ms_});
    advance(ms);
}

RealTime HeadlessPlatform::now() {
    int64_t t = ms_ % msPerDay;
    return RealTime{int(t / 3600000), int(t / 60000 % 60), int(t / 1000 % 60), int(t / 10 % 100)};
}

int32_t HeadlessPlatform::hundredthsOfDay() { return int32_t(ms_ % msPerDay / 10); }

CalendarDate HeadlessPlatform::today() {
    return civilFromDays(daysFromCivil(date_.year, date_.month, date_.day) + ms_ / msPerDay);
}

void HeadlessPlatform::pass(bool) {
    const int32_t quietUntil = takeQuietPromise();
    onePass();
    // The passes the program has promised to do nothing in are run here, without it: as long as
    // no input has come for it and the clock has not reached the promised reading. (A reading
    // more than two seconds ahead is taken for one across midnight and not trusted.)
    for (;;) {
        const int64_t ofDay = ms_ % msPerDay;
        const int32_t clock = int32_t(ofDay / 10);
        if (clock >= quietUntil || quietUntil - clock > 200 || !keys_.empty() || mouse().anyButton() || holdLeftMs_ >= 0 ||
            lastFeedApplied_)
            break;
        // Within a wait and without a hook to call, the passes up to the promised reading or the
        // last one before the wait ends change nothing but the clock and the count: all at once.
        const int64_t untilReading = (int64_t(quietUntil) * 10 - ofDay + stepMs_ - 1) / stepMs_;
        const int64_t withinWait = (waitLeftMs_ - 1) / stepMs_;
        const int64_t n = std::min(untilReading, withinWait);
        if (!afterPass && !watchPass && n > 1) {
            passes_ += n;
            ms_ += n * stepMs_;
            waitLeftMs_ -= n * stepMs_;
            quietPasses_ = 0;
            continue;
        }
        onePass();
    }
}

void HeadlessPlatform::onePass() {
    ++passes_;
    advance(stepMs_);
    const bool applied = feed();
    lastFeedApplied_ = applied;
    // The script has ended once a whole pass has gone by with nothing left to give: the pass
    // after the last action still belongs to it, so that the program can act on that action.
    quietPasses_ = applied || !inputExhausted() ? 0 : quietPasses_ + 1;
    if (afterPass) {
        noteOutsideAction();
        afterPass();
    }
    if (watchPass) watchPass();
    if (quietPasses_ >= 2) endOfInput();
}
