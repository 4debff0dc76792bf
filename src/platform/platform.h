// The seam between the railway's code and the PC it runs on: graphics on one software
// framebuffer, keyboard, the mouse driver, the speaker, the real-time clock, random numbers,
// text-mode output and files. The window backend and the headless backend implement it; the
// railway's code includes nothing else from the outside world.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

struct RealTime {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct CalendarDate {
    int year = 2001, month = 1, day = 1;
};

class Platform {
public:
    explicit Platform(std::string workDir) : files_(std::move(workDir)) {}
    virtual ~Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Graphics& gfx() { return gfx_; }
    Files& files() { return files_; }

    // How many times the PC has run code from outside the program between its passes (a
    // test's action, a hook after a pass), which may have changed the run's state behind the
    // program's back: what the program worked out from that state at the end of a pass holds
    // while this count stays the same.
    uint32_t outsideActions() const { return outsideActions_; }

    // A second screen page, as video memory has room for: a full-screen view (the live train
    // graph) is drawn there while the railway goes on drawing on the first page, which stays
    // whole underneath. While the second page is shown, the display and snapshots show it.
    Graphics& secondPage() {
        if (!secondPage_) secondPage_ = std::make_unique<Graphics>();
        return *secondPage_;
    }
    void showSecondPage(bool shown) { secondPageShown_ = shown && secondPage_; }
    bool secondPageShown() const { return secondPageShown_; }
    // The page the display shows.
    const Graphics& shownPage() const { return secondPageShown_ ? *secondPage_ : gfx_; }

    // Opens the graphics screen: the framebuffer becomes visible. Text-mode output before it.
    virtual void openGraphics() = 0;
    virtual void closeGraphics() = 0;
    // Text mode: white on black; clears the screen, then writes lines.
    virtual void textClear() = 0;
    virtual void textWriteLine(std::string_view line) = 0;

    // Keyboard: a key pressed? (never waits) and read one key code (waits). Extended keys
    // arrive as 0 followed by a second code: F1..F10 = 59..68, Alt+X = 45.
    virtual bool keyPressed() = 0;
    virtual int readKey() = 0;

    // Mouse driver functions 1, 2, 3, 4 and 8. The pointer has the driver's show counter:
    // each hide needs one show before the pointer is visible again. Every backend keeps the
    // one driver below; a reading is the backend's, as it waits in its own way while a button
    // is held, and so is a move, which a window also makes with the system's mouse.
    void showPointer() { mouse_.show(); }
    void hidePointer() { mouse_.hide(); }
    bool pointerVisible() const { return mouse_.visible(); }
    virtual MouseReading readMouseOnce() = 0;
    virtual void setPointer(int x, int y) { mouse_.moveTo(x, y); }
    void setVerticalRange(int minY, int maxY) { mouse_.setVerticalRange(minY, maxY); }
    int pointerX() const { return mouse_.x(); }
    int pointerY() const { return mouse_.y(); }
    int pointerMinY() const { return mouse_.minY(); }
    int pointerMaxY() const { return mouse_.maxY(); }

    // Speaker: tone at `hz` for `ms` milliseconds, then silence; waits its whole length.
    virtual void tone(int hz, int ms) = 0;

    // The PC's real-time clock and date.
    virtual RealTime now() = 0;
    virtual CalendarDate today() = 0;
    // The same clock read as hundredths since midnight, as the main loop's clock reads it on
    // every pass.
    virtual int32_t hundredthsOfDay() {
        const RealTime t = now();
        return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    }

    // Called once per pass of every polling loop (main loop, title, parameters, profile):
    // the window presents the framebuffer and pumps events, the headless runner advances its
    // virtual clock and feeds its script. `busy` is false when the pass found nothing to do,
    // so a window backend may yield the processor for about a millisecond.
    virtual void pass(bool busy) = 0;

    // The main loop's promise, made just before pass(), that none of its passes has anything to
    // do before the real-time clock reads `hundredthsOfDay` (hundredths since midnight) unless
    // input comes: a window may sleep until then instead of polling, the headless PC may run
    // those passes without the program. 0 promises nothing. It holds for that pass() only.
    void promiseQuietUntil(int32_t hundredthsOfDay) { quietUntil_ = hundredthsOfDay; }

    // Start-up says when the main loop begins: closing the window means Alt+X from then on,
    // and "< KONIEC >" on the screens before it.
    void setMainLoopRunning(bool running) { mainLoopRunning_ = running; }
    bool mainLoopRunning() const { return mainLoopRunning_; }

    // The clock as a saved session records it and a resumed one sets it back: a date and the
    // milliseconds since its midnight. The real clock of a window cannot be set; the headless
    // PC's virtual one is, so that a resumed run ticks as the saved one did.
    virtual void clockState(CalendarDate& date, int64_t& ms) {
        date = today();
        const RealTime t = now();
        ms = ((t.hour * 60 + t.minute) * 60 + t.second) * int64_t(1000) + t.hundredths * 10;
    }
    virtual void setClockState(CalendarDate, int64_t) {}

protected:
    // For pass(): the promise made for it, which is gone once taken.
    int32_t takeQuietPromise() { return std::exchange(quietUntil_, 0); }
    // For the backends: what the mouse does goes into the driver.
    MouseDriver& mouse() { return mouse_; }
    const MouseDriver& mouse() const { return mouse_; }
    // For the backends: code from outside the program is about to run between passes.
    void noteOutsideAction() { ++outsideActions_; }

public:
    // Random numbers, seeded from the clock: uniform 0..n-1.
    void seedRandom(uint32_t seed) { rng_.seed(seed); }
    // The generator's whole state as text, and set back from such a text (false: not one).
    std::string randomState() const;
    bool setRandomState(const std::string& state);
    int random(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

private:
    Graphics gfx_;
    std::unique_ptr<Graphics> secondPage_;
    bool secondPageShown_ = false;
    Files files_;
    MouseDriver mouse_;
    std::mt19937 rng_{1};
    bool mainLoopRunning_ = false;
    int32_t quietUntil_ = 0;
    uint32_t outsideActions_ = 0;
};
