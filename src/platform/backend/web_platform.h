// The browser PC: the program compiled to WebAssembly, its framebuffer shown on the page's
// canvas, the page's keyboard and mouse events turned into the PC's key codes and the mouse
// driver's view, tones played by Web Audio and the local clock read from the browser. The
// page's script (web/page.js) owns the canvas, the event queue and the stored files; this
// side only asks it for events and hands it pictures.
//
// The program's polling loops and blocking waits keep their shape: whenever they would spin
// or wait, the backend sleeps through emscripten_sleep (ASYNCIFY), which hands the browser
// its event loop back until the next hundredth of a second or the end of the wait.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/backend/web_frame.h"
#include "platform/platform.h"

class WebPlatform : public Platform {
public:
    explicit WebPlatform(std::string workDir);

    void openGraphics() override;
    void closeGraphics() override {}
    // Text mode is a text area of the page, shown instead of the canvas.
    void textClear() override;
    void textWriteLine(std::string_view line) override;

    bool keyPressed() override;
    int readKey() override;

    // The browser's own pointer cannot be moved by a page: ours jumps back to it with its next
    // move, so setPointer() is the driver's alone.
    MouseReading readMouseOnce() override;

    void tone(int hz, int ms) override;
    RealTime now() override;
    CalendarDate today() override;
    void pass(bool busy) override;

    // Shows the last picture and tells the page that the program has ended with `code`; the
    // page stores the files once more.
    void finish(int code);

    // Asked at every present for the simulated time the picture shows, which the page
    // publishes beside it (its tests and benchmarks read it).
    std::function<int32_t()> shownTime;

private:
    void pumpEvents();
    // Hands the page what changed, at most about 60 times a second unless `force`.
    void present(bool force = false);
    // Presents, then sleeps until the next change of now()'s hundredths or `limitMs`,
    // whichever comes first.
    void idle(int limitMs = 10);
    // Gives the browser its event loop for `ms` (0: just once round it).
    void sleep(int ms);

    WebFrame frame_;
    bool graphicsOpen_ = false;
    std::deque<int> keys_;

    int64_t lastPresentMs_ = 0;
    bool presentPending_ = false;  // a present was held back to keep the frame rate
    int64_t lastSleepMs_ = 0;
    bool mainLoopShown_ = false;
};
