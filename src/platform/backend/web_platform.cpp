#include "platform/backend/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/backend/web_input.h"

namespace {

constexpr int screenW = Graphics::width;
constexpr int screenH = Graphics::height;

// About 60 pictures a second is all a person sees, and all the browser paints.
constexpr int64_t presentEveryMs = 15;
// A run of busy passes still hands the browser its event loop this often, so that the page
// paints and its events arrive.
constexpr int64_t yieldEveryMs = 16;

// The events the page queues, as web/page.js numbers them.
enum EventKind { NoEvent = 0, KeyDown = 1, MouseMove = 2, ButtonDown = 3, ButtonUp = 4, FocusLost = 5 };

int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The page's side of the seam. Each takes what it needs from the module's memory and hands
// the rest to the page script's object, which exists before the module starts.

// The next queued event: its kind, numbers[0..2] (x, y, button bit or modifiers) and for a
// key its KeyboardEvent.key and .code.
EM_JS(int, web_next_event, (int* numbers, char* key, char* code, int textSize), {
    var e = stavadloPage.nextEvent();
    if (!e) return 0;
    HEAP32[numbers >> 2] = e.a | 0;
    HEAP32[(numbers >> 2) + 1] = e.b | 0;
    HEAP32[(numbers >> 2) + 2] = e.c | 0;
    stringToUTF8(e.key || "", key, textSize);
    stringToUTF8(e.code || "", code, textSize);
    return e.kind;
});

EM_JS(void, web_present, (const uint8_t* rgba, int y0, int y1, int simTime, int mainLoop), {
    stavadloPage.present(HEAPU8, rgba, y0, y1, simTime, mainLoop);
});

EM_JS(void, web_open_graphics, (), { stavadloPage.openGraphics(); });
EM_JS(void, web_text_clear, (), { stavadloPage.textClear(); });
EM_JS(void, web_text_line, (const char* line), { stavadloPage.textLine(UTF8ToString(line)); });
EM_JS(void, web_tone, (int hz, int ms), { stavadloPage.tone(hz, ms); });
// Each time the program hands the browser its event loop; the page stores the output files
// from there when they have changed.
EM_JS(void, web_slept, (), { stavadloPage.slept(); });
// Hands the browser its event loop until `ms` have passed or an event has come.
EM_ASYNC_JS(void, web_wait_for_input, (int ms), { await stavadloPage.waitForInput(ms); });
EM_JS(void, web_store_files, (), { stavadloPage.storeFiles(true); });
EM_JS(void, web_ended, (int code), { stavadloPage.ended(code); });

WebPlatform::WebPlatform(std::string workDir) : Platform(std::move(workDir)) {}

void WebPlatform::openGraphics() {
    graphicsOpen_ = true;
    web_open_graphics();
    frame_.invalidate();
    present(true);
}

void WebPlatform::textClear() { web_text_clear(); }

void WebPlatform::textWriteLine(std::string_view line) { web_text_line(std::string(line).c_str()); }

// Takes the queued events up to the next key or button, which is left as the last: the page
// may queue a click and the move after it before the program looks, and the click belongs
// where it was made, as a key belongs where the pointer was when it was typed.
void WebPlatform::pumpEvents() {
    int numbers[3];
    char key[32], code[32];
    for (int kind = NoEvent; kind != KeyDown && kind != ButtonDown && kind != ButtonUp;) {
        kind = web_next_event(numbers, key, code, int(sizeof key));
        if (kind == NoEvent) return;
        switch (kind) {
        case KeyDown:
            for (int c : webKeyCodes(key, code, numbers[0])) keys_.push_back(c);
            break;
        case MouseMove:
            mouseX_ = std::clamp(numbers[0], 0, screenW - 1);
            mouseY_ = std::clamp(numbers[1], minY_, maxY_);
            break;
        case ButtonDown:
        case ButtonUp:
            mouseX_ = std::clamp(numbers[0], 0, screenW - 1);
            mouseY_ = std::clamp(numbers[1], minY_, maxY_);
            if (kind == ButtonDown) {
                buttons_ |= numbers[2];
                clicked_ |= numbers[2];
            } else {
                buttons_ &= ~numbers[2];
            }
            break;
        case FocusLost:
            // A button let go outside the page would otherwise hold the program for ever.
            buttons_ = 0;
            break;
        default: break;
        }
    }
}

void WebPlatform::present(bool force) {
    if (!graphicsOpen_) return;
    const int64_t now = wallMs();
    presentPending_ = !force && now - lastPresentMs_ < presentEveryMs;
    if (presentPending_) return;
    const bool mainLoop = mainLoopRunning();
    const WebFrame::Rows rows = frame_.update(shownPage().pixels(), pointerVisible(), mouseX_, mouseY_);
    // The page learns that the main loop runs with the first picture of it, so whoever waits
    // for the diagram sees it drawn.
    if (rows.empty() && mainLoop == mainLoopShown_) return;
    lastPresentMs_ = now;
    mainLoopShown_ = mainLoop;
    web_present(frame_.rgba(), rows.y0, rows.y1, shownTime ? shownTime() : -1, mainLoop ? 1 : 0);
}

void WebPlatform::sleep(int ms) {
    emscripten_sleep(unsigned(std::max(ms, 0)));
    lastSleepMs_ = wallMs();
    web_slept();
}

void WebPlatform::idle(int limitMs) {
    present();
    // As in the window: the program's work between events depends only on now(), whose
    // hundredths move on at every tenth millisecond, so waking just after that sees every
    // reading a busier loop would.
    const int64_t ms = wallMs();
    int timeout = std::min(limitMs, int(10 - ms % 10) + 1);
    if (presentPending_) timeout = std::min(timeout, int(presentEveryMs - std::min(ms - lastPresentMs_, presentEveryMs)));
    sleep(std::max(timeout, 1));
}

bool WebPlatform::keyPressed() {
    pumpEvents();
    return !keys_.empty();
}

int WebPlatform::readKey() {
    for (;;) {
        pumpEvents();
        if (!keys_.empty()) break;
        idle();
    }
    const int k = keys_.front();
    keys_.pop_front();
    return k;
}

void WebPlatform::showPointer() {
    if (pointerCounter_ < 0) ++pointerCounter_;
}

MouseReading WebPlatform::readMouseOnce() {
    pumpEvents();
    MouseReading r{buttons_ | clicked_, mouseX_, mouseY_};
    clicked_ = 0;
    // Whoever reads a pressed button usually waits for its release: do not spin meanwhile.
    if (r.buttons != 0) idle();
    return r;
}

// The browser's own pointer cannot be moved by a page: ours jumps back to it with its next move.
void WebPlatform::setPointer(int x, int y) {
    mouseX_ = std::clamp(x, 0, screenW - 1);
    mouseY_ = std::clamp(y, minY_, maxY_);
}

void WebPlatform::setVerticalRange(int minY, int maxY) {
    minY_ = std::clamp(std::min(minY, maxY), 0, screenH - 1);
    maxY_ = std::clamp(std::max(minY, maxY), 0, screenH - 1);
    mouseY_ = std::clamp(mouseY_, minY_, maxY_);
}

void WebPlatform::tone(int hz, int ms) {
    if (hz > 0 && ms > 0) web_tone(hz, ms);
    const int64_t end = wallMs() + std::max(ms, 0);
    for (int64_t t = wallMs(); t < end; t = wallMs()) {
        pumpEvents();
        idle(int(end - t));
    }
}

RealTime WebPlatform::now() {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm lt{};
    localtime_r(&t, &lt);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return RealTime{lt.tm_hour, lt.tm_min, lt.tm_sec, int(ms / 10)};
}

CalendarDate WebPlatform::today() {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return CalendarDate{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday};
}

int WebPlatform::msUntil(int32_t hundredthsOfDay) const {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm lt{};
    localtime_r(&t, &lt);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    const int64_t now = ((lt.tm_hour * 60 + lt.tm_min) * 60 + lt.tm_sec) * int64_t(1000) + ms;
    return int(int64_t(hundredthsOfDay) * 10 - now);
}

void WebPlatform::pass(bool busy) {
    const int32_t quietUntil = takeQuietPromise();
    pumpEvents();
    // As in the window: nothing to do before the clock reads `quietUntil` unless an event
    // comes, so the page sleeps until then, waking only for a picture held back.
    const int first = quietUntil == 0 ? 0 : msUntil(quietUntil);
    if (first > 0 && first <= 2000 && keys_.empty() && buttons_ == 0 && clicked_ == 0) {
        present();
        for (int left = first; left > 0 && left <= 2000; left = msUntil(quietUntil)) {
            int timeout = left + 1;
            if (presentPending_)
                timeout = std::min(timeout, int(presentEveryMs - std::min(wallMs() - lastPresentMs_, presentEveryMs)));
            web_wait_for_input(std::max(timeout, 1));
            lastSleepMs_ = wallMs();
            web_slept();
            const int x = mouseX_, y = mouseY_;
            pumpEvents();
            // The program takes a key or a button, and a moved pointer is drawn.
            if (!keys_.empty() || buttons_ != 0 || clicked_ != 0 || mouseX_ != x || mouseY_ != y) return;
            if (presentPending_) present();
        }
        return;
    }
    if (!busy) {
        idle();
        return;
    }
    present();
    if (wallMs() - lastSleepMs_ >= yieldEveryMs) sleep(0);
}

void WebPlatform::finish(int code) {
    pumpEvents();
    present(true);
    web_store_files();
    web_ended(code);
}
