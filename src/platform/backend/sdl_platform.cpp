#include "platform/backend/sdl_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/types.h"
#include "platform/backend/local_clock.h"
#include "platform/keys.h"

SdlPlatform::SdlPlatform(std::string workDir, WindowOptions options)
    : Platform(std::move(workDir)), options_(options) {
    // Ctrl+C in the terminal ends the program as usual instead of becoming a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a display SDL falls back to drivers that draw into memory, and the program would
    // wait in a window nobody can see. Unless SDL_VIDEODRIVER names a driver, only the drivers
    // of a real display are tried, the desktop ones only when their display is announced
    // (which also keeps their complaints about a missing one off the terminal).
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        std::string drivers;
        if (SDL_getenv("DISPLAY") != nullptr) drivers += "x11,";
        if (SDL_getenv("WAYLAND_DISPLAY") != nullptr || SDL_getenv("XDG_RUNTIME_DIR") != nullptr) drivers += "wayland,";
        drivers += "kmsdrm";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw NoDisplay(SDL_GetError());
    // On X the window surface would otherwise be a GL texture redrawn whole on every update,
    // which without a GPU means software GL for every change of the clock readout; X's own
    // shared-memory images send only the rectangles that changed. Other drivers have no
    // surface of their own and keep SDL's texture.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlPlatform::~SdlPlatform() {
    closeGraphics();
    SDL_Quit();
}

void SdlPlatform::openGraphics() {
    if (window_) return;
    SDL_Rect area{0, 0, Graphics::width, Graphics::height};
    if (options_.fullscreen) SDL_GetDisplayBounds(0, &area);
    else SDL_GetDisplayUsableBounds(0, &area);
    scale_ = options_.scale > 0 && !options_.fullscreen ? options_.scale : fitScale(area.w, area.h);

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Elektronicke stavadlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               Graphics::width * scale_, Graphics::height * scale_, flags);
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) {
        std::string why = SDL_GetError();
        closeGraphics();
        throw NoDisplay("cannot open the window: " + why);
    }
    picture_.attach(window_);
    picture_.updateLayout(surface);
    // The pointer is drawn into the picture, where the program says it is, so the system's
    // own cursor stays out of the window.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    speaker_.open();
    picture_.invalidate();
    present(true);
}

void SdlPlatform::closeGraphics() {
    speaker_.close();
    picture_.detach();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void SdlPlatform::textWriteLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SdlPlatform::closeRequested() {
    if (mainLoopRunning()) {
        keys_.push_back(0);
        keys_.push_back(pcKeys::altX);
        closing_ = true;
        return;
    }
    gfx().clear();
    present(true);
    throw ProgramExit{1};
}

void SdlPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: closeRequested(); break;
    case SDL_KEYDOWN:
        for (int code : pcKeyCodes(e.key.keysym.sym, e.key.keysym.mod)) keys_.push_back(code);
        break;
    case SDL_TEXTINPUT: {
        // With Alt or Ctrl down the key press itself gave the codes.
        if (keyPressGivesCodes(Uint16(SDL_GetModState()))) break;
        for (const char* p = e.text.text; *p != 0; ++p) {
            const char one[2] = {*p, 0};
            if (int code = pcCharacterCode(one); code >= 0) keys_.push_back(code);
        }
        break;
    }
    case SDL_MOUSEMOTION: pointerAt(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        pointerAt(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) mouse().press(bit);
        else mouse().release(bit);
        break;
    }
    case SDL_WINDOWEVENT:
        // A button let go outside the window would otherwise hold the program for ever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) mouse().releaseAll();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            picture_.invalidate();
        break;
    default: break;
    }
}

void SdlPlatform::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlPlatform::present(bool force) {
    picture_.present(shownPage().pixels(), mouse().visible(), mouse().x(), mouse().y(), force);
}

void SdlPlatform::pointerAt(int windowX, int windowY) {
    mouse().moveTo(picture_.screenX(windowX), picture_.screenY(windowY));
}

void SdlPlatform::idle(int limitMs) {
    present();
    // Nothing the program does between events depends on anything but now(): waking just
    // after its hundredths move on sees every reading a pass each millisecond would see, at a
    // tenth of the passes.
    int timeout = std::min(limitMs, msPastNextHundredth());
    if (picture_.held()) timeout = std::min(timeout, picture_.msUntilHeldMayGo());
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(timeout, 1))) handle(e);
}

bool SdlPlatform::keyPressed() {
    pumpEvents();
    return !keys_.empty();
}

int SdlPlatform::readKey() {
    for (;;) {
        pumpEvents();
        if (!keys_.empty()) break;
        // The window was closed, and the program took its Alt+X and still waits for a key: it
        // is in the pause, which swallows every key but F10. F10 ends the pause, and the Alt+X
        // after it ends the program in order, as in any other pass.
        if (closing_ && !pauseLeftForClose_) {
            pauseLeftForClose_ = true;
            for (int code : {0, pcKeys::f10, 0, pcKeys::altX}) keys_.push_back(code);
            break;
        }
        idle();
    }
    int k = keys_.front();
    keys_.pop_front();
    return k;
}

MouseReading SdlPlatform::readMouseOnce() {
    pumpEvents();
    const MouseReading r = mouse().read();
    // Whoever reads a pressed button usually waits for its release: do not spin meanwhile.
    if (r.buttons != 0) idle();
    return r;
}

void SdlPlatform::setPointer(int x, int y) {
    mouse().moveTo(x, y);
    // The system's mouse follows, but only while it is over the window: another program's
    // pointer is not ours to move.
    if (window_ && SDL_GetMouseFocus() == window_) {
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);  // older motion would move the pointer back
        SDL_WarpMouseInWindow(window_, picture_.windowX(mouse().x()), picture_.windowY(mouse().y()));
    }
}

void SdlPlatform::tone(int hz, int ms) {
    const uint64_t end = SDL_GetTicks64() + uint64_t(std::max(ms, 0));
    speaker_.play(hz, ms);
    for (uint64_t t = SDL_GetTicks64(); t < end; t = SDL_GetTicks64()) {
        pumpEvents();
        idle(int(end - t));
    }
}

RealTime SdlPlatform::now() { return localTime(); }

CalendarDate SdlPlatform::today() { return localDate(); }

void SdlPlatform::pass(bool busy) {
    const int32_t quietUntil = takeQuietPromise();
    pumpEvents();
    // The program has nothing to do before the clock reads `quietUntil` unless an event comes:
    // the window sleeps until then, waking only for a frame held back by the frame rate.
    // (A promise more than two seconds ahead is taken for one across midnight.)
    const int first = quietUntil == 0 ? 0 : msUntilLocalTime(quietUntil);
    if (first <= 0 || first > 2000 || !keys_.empty() || mouse().anyButton() || closing_) {
        if (busy) present();
        else idle();
        return;
    }
    present();
    for (int left = first; left > 0 && left <= 2000; left = msUntilLocalTime(quietUntil)) {
        int timeout = left + 1;  // SDL's timer counts whole milliseconds
        if (picture_.held()) timeout = std::min(timeout, picture_.msUntilHeldMayGo());
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(timeout, 1))) {
            handle(e);
            return;
        }
        if (picture_.held()) present();
    }
}
