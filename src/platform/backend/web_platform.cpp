#include "platform/backend/web_platform.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/backend/local_clock.h"
#include "platform/backend/web_input.h"

namespace {

// About 60 pictures a second is all a person sees, and all the browser paints.
constexpr int64_t presentEveryMs = 15;
// A run of busy passes still hands the browser its event loop this often, so that the page
// paints and its events arrive.
constexpr int64_t yieldEveryMs = 16;

// The events the page queues, as web/page.js numbers them.
enum EventKind { NoEvent = 0, KeyDown = 1, MouseMove = 2, ButtonDown = 3, ButtonUp = 4, FocusLost = 5 };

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
        case MouseMove: mouse().moveTo(numbers[0], numbers[1]); break;
        case ButtonDown:
        case ButtonUp:
            mouse().moveTo(numbers[0], numbers[1]);
            if (kind == ButtonDown) mouse().press(numbers[2]);
            else mouse().release(numbers[2]);
            break;
        case FocusLost:
            // A button let go outside the page would otherwise hold the program for ever.
            mouse().releaseAll();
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
    const WebFrame::Rows rows = frame_.update(shownPage().pixels(), mouse().visible(), mouse().x(), mouse().y());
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

MouseReading WebPlatform::readMouseOnce() {
    pumpEvents();
    const MouseReading r = mouse().read();
    // Whoever reads a pressed button usually waits for its release: do not spin meanwhile.
    if (r.buttons != 0) idle();
    return r;
}

void WebPlatform::tone(int hz, int ms) {
    if (hz > 0 && ms > 0) web_tone(hz, ms);
    const int64_t end = wallMs() + std::max(ms, 0);
    for (int64_t t = wallMs(); t < end; t = wallMs()) {
        pumpEvents();
        idle(int(end - t));
    }
}

RealTime WebPlatform::now() { return localTime(); }

CalendarDate WebPlatform::today() { return localDate(); }

void WebPlatform::pass(bool busy) {
    const int32_t quietUntil = takeQuietPromise();
    pumpEvents();
    // As in the window: nothing to do before the clock reads `quietUntil` unless an event
    // comes, so the page sleeps until then, waking only for a picture held back.
    const int first = quietUntil == 0 ? 0 : msUntilLocalTime(quietUntil);
    if (first > 0 && first <= 2000 && keys_.empty() && !mouse().anyButton()) {
        present();
        for (int left = first; left > 0 && left <= 2000; left = msUntilLocalTime(quietUntil)) {
            int timeout = left + 1;
            if (presentPending_)
                timeout = std::min(timeout, int(presentEveryMs - std::min(wallMs() - lastPresentMs_, presentEveryMs)));
            web_wait_for_input(std::max(timeout, 1));
            lastSleepMs_ = wallMs();
            web_slept();
            const int x = mouse().x(), y = mouse().y();
            pumpEvents();
            // The program takes a key or a button, and a moved pointer is drawn.
            if (!keys_.empty() || mouse().anyButton() || mouse().x() != x || mouse().y() != y) return;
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
