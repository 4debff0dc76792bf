// The headless PC: no window, a virtual real-time clock that advances by a fixed step on every
// pass and by the length of every blocking wait, and input fed from a queue of events (the
// script runner fills it; tests push events directly). Deterministic: the same input gives
// the same run.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/platform.h"

// One input event. Mouse events replace the mouse state; a "press" lasts `holdMs` of virtual
// time (one reading when 0), then the buttons are released.
struct InputEvent {
    enum Kind { Key, Move, Press, WaitMs } kind = Key;
    int key = 0;        // Key: the code (an extended key is pushed as two events 0 and code)
    int x = 0, y = 0;   // Move, Press
    int buttons = 0;    // Press
    int64_t ms = 0;     // Press: hold time; WaitMs: virtual time to let pass before the next event
};

class HeadlessPlatform : public Platform {
public:
    // startMs: virtual real time in milliseconds since midnight of `date`.
    HeadlessPlatform(std::string workDir, CalendarDate date, int64_t startMs, int stepMs = 10);

    void openGraphics() override { graphicsOpen_ = true; }
    void closeGraphics() override { graphicsOpen_ = false; }
    void textClear() override {}
    void textWriteLine(std::string_view line) override;

    bool keyPressed() override;
    int readKey() override;

    void showPointer() override { ++pointerCounter_; }
    void hidePointer() override { --pointerCounter_; }
    MouseReading readMouseOnce() override;
    void setPointer(int x, int y) override;
    void setVerticalRange(int minY, int maxY) override;

    void tone(int hz, int ms) override;
    RealTime now() override;
    CalendarDate today() override { return date_; }
    void pass(bool busy) override;

    // --- for the script runner and tests ---
    void push(const InputEvent& e) { events_.push_back(e); }
    void pushKey(int code) { push({InputEvent::Key, code}); }
    void pushExtendedKey(int code) { pushKey(0); pushKey(code); }
    void pushClick(int x, int y, int buttons = 1) { push({InputEvent::Press, 0, x, y, buttons, 0}); }
    void pushWait(int64_t ms) { push({InputEvent::WaitMs, 0, 0, 0, 0, ms}); }
    bool inputExhausted() const { return events_.empty() && waitLeftMs_ <= 0 && holdLeftMs_ < 0; }
    // Called when a blocking read finds no more input: the runner ends the run (exit code 3).
    std::function<void()> onInputExhausted;
    // Called after every pass, with the virtual time; the script runner uses it for snapshots.
    std::function<void()> afterPass;

    int64_t virtualMs() const { return ms_; }
    void advance(int64_t ms);
    bool graphicsOpen() const { return graphicsOpen_; }
    bool pointerVisible() const { return pointerCounter_ > 0; }
    int pointerX() const { return mouseX_; }
    int pointerY() const { return mouseY_; }
    const std::string& textOutput() const { return text_; }
    struct Tone { int hz, ms; int64_t atMs; };
    const std::vector<Tone>& tones() const { return tones_; }

private:
    void feed();  // applies queued events whose time has come

    CalendarDate date_;
    int64_t ms_;
    int stepMs_;
    std::deque<InputEvent> events_;
    std::deque<int> keys_;
    int64_t waitLeftMs_ = 0;
    int64_t holdLeftMs_ = -1;  // >= 0 while a press is held
    int buttons_ = 0;
    int mouseX_ = 320, mouseY_ = 240;
    int minY_ = 0, maxY_ = 479;
    int pointerCounter_ = 0;
    bool graphicsOpen_ = false;
    std::string text_;
    std::vector<Tone> tones_;
};
