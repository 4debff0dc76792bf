// The headless PC: no window, a virtual real-time clock that advances by a fixed step on every
// pass and by the length of every blocking wait, and input fed from a queue of events (the
// script runner fills it; tests push events directly). Deterministic: the same input gives
// the same run.
//
// Input reaches the program at pass boundaries, one action per pass (a key, a move, a press),
// so that a key typed after a move acts at the new pointer position, as a person's would.
// Blocking waits (a key wait, a held button) count as passes of their own.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

// One input event.
struct InputEvent {
    enum Kind {
        Key,        // `key`: a code into the keyboard buffer; 0 brings the code after it along
        Move,       // the pointer to x, y
        Press,      // `buttons` down at x, y (x < 0: where the pointer is) for `ms` of virtual
                    // time, then released; 0 ms: a click, down for one reading
        WaitMs,     // let `ms` of virtual time pass before the next event
        WaitUntil,  // hold the next events back until `ready` returns true (checked every pass)
        Call,       // run `action` when reached, e.g. to take a snapshot
    } kind = Key;
    int key = 0;
    int x = 0, y = 0;
    int buttons = 0;
    int64_t ms = 0;
    std::function<bool()> ready{};
    std::function<void()> action{};
};

class HeadlessPlatform : public Platform {
public:
    // startMs: virtual real time in milliseconds since midnight of `date`.
    HeadlessPlatform(std::string workDir, CalendarDate date, int64_t startMs, int stepMs = 10);

    void openGraphics() override { graphicsOpen_ = graphicsEverOpened_ = true; }
    void closeGraphics() override { graphicsOpen_ = false; }
    void textClear() override {}
    // Text mode is standard output.
    void textWriteLine(std::string_view line) override;

    bool keyPressed() override { return !keys_.empty(); }
    int readKey() override;

    MouseReading readMouseOnce() override;

    void tone(int hz, int ms) override;
    RealTime now() override;
    int32_t hundredthsOfDay() override;
    CalendarDate today() override;
    void clockState(CalendarDate& date, int64_t& ms) override {
        date = date_;
        ms = ms_;
    }
    void setClockState(CalendarDate date, int64_t ms) override {
        date_ = date;
        ms_ = ms;
    }
    void pass(bool busy) override;

    // --- for the script runner and tests ---
    void push(const InputEvent& e) { events_.push_back(e); }
    void pushKey(int code) { push({InputEvent::Key, code}); }
    void pushExtendedKey(int code) { pushKey(0); pushKey(code); }
    void pushClick(int x, int y, int buttons = 1) { push({InputEvent::Press, 0, x, y, buttons, 0}); }
    void pushWait(int64_t ms) { push({InputEvent::WaitMs, 0, 0, 0, 0, ms}); }
    // True once nothing is queued, waited for or held: no further input will come.
    bool inputExhausted() const { return events_.empty() && waitLeftMs_ <= 0 && holdLeftMs_ < 0; }
    // Called when the program wants input that will never come: the run then ends with
    // ProgramExit{3}. The app reports it; tests may leave it empty.
    std::function<void()> onInputExhausted;
    // Called after every pass; tests use it to count passes and to act on the run.
    std::function<void()> afterPass;
    // Called after every pass, like afterPass, by a test that only looks at the run: the
    // program may go on trusting what it worked out before the pass.
    std::function<void()> watchPass;

    int64_t virtualMs() const { return ms_; }
    void advance(int64_t ms);
    int64_t passes() const { return passes_; }
    bool graphicsOpen() const { return graphicsOpen_; }
    bool graphicsEverOpened() const { return graphicsEverOpened_; }
    const std::string& textOutput() const { return text_; }
    struct Tone { int hz, ms; int64_t atMs; };
    const std::vector<Tone>& tones() const { return tones_; }

private:
    // Applies queued events whose time has come, up to and including one action.
    // Returns true when it applied an action.
    bool feed();
    [[noreturn]] void endOfInput();
    // What pass() does for one pass of the program's loop: the clock, the input, the hooks.
    void onePass();

    CalendarDate date_;
    int64_t ms_;
    int stepMs_;
    std::deque<InputEvent> events_;
    std::deque<int> keys_;
    int64_t waitLeftMs_ = 0;
    // >= 0 while a press is down: the milliseconds it has left, after which the buttons are
    // let go and the press is gone, read or not.
    int64_t holdLeftMs_ = -1;
    bool graphicsOpen_ = false;
    bool graphicsEverOpened_ = false;
    int quietPasses_ = 0;
    bool lastFeedApplied_ = false;
    int64_t passes_ = 0;
    std::string text_;
    std::vector<Tone> tones_;
};
