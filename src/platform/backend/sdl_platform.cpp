#include "platform/backend/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/types.h"
#include "platform/backend/pointer_shape.h"
#include "platform/keys.h"

namespace {

constexpr int screenW = Graphics::width;
constexpr int screenH = Graphics::height;

// About 60 frames a second is all a person sees; presenting more often only burns time.
constexpr uint64_t presentEveryMs = 15;

// Changed rows closer than this are sent as one rectangle: each rectangle costs a request to
// the display, a few unchanged rows cost next to nothing.
constexpr int mergeGapRows = 8;
// Beyond this many rectangles one bounding rectangle is cheaper to send.
constexpr std::size_t maxAreas = 24;

constexpr int pointerW = mousePointer::width;
constexpr int pointerH = mousePointer::height;

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool altHeld(Uint16 mod) { return (mod & KMOD_ALT) && !(mod & KMOD_MODE); }
bool ctrlHeld(Uint16 mod) { return (mod & KMOD_CTRL) != 0; }

}  // namespace

std::vector<int> pcKeyCodes(SDL_Keycode key, Uint16 mod) {
    const bool alt = altHeld(mod), ctrl = ctrlHeld(mod), shift = (mod & KMOD_SHIFT) != 0;
    if (SDLK_F1 <= key && key <= SDLK_F10) {
        const int n = int(key - SDLK_F1);
        if (alt) return {0, pcKeys::altF1 + n};
        if (ctrl) return {0, pcKeys::ctrlF1 + n};
        if (shift) return {0, pcKeys::shiftF1 + n};
        return {0, pcKeys::f1 + n};
    }
    if (SDLK_a <= key && key <= SDLK_z) {
        if (alt) return {0, pcKeys::altLetterCodes[key - SDLK_a]};
        if (ctrl) return {int(key - SDLK_a) + 1};
        return {};  // typed text
    }
    switch (key) {
    case SDLK_F11: return {0, pcKeys::f11};
    case SDLK_F12: return {0, pcKeys::f12};
    case SDLK_RETURN: case SDLK_KP_ENTER: return {pcKeys::enter};
    case SDLK_ESCAPE: return {pcKeys::esc};
    case SDLK_BACKSPACE: return {pcKeys::backspace};
    case SDLK_TAB: return shift ? std::vector<int>{0, pcKeys::shiftTab} : std::vector<int>{pcKeys::tab};
    case SDLK_UP: return {0, pcKeys::up};
    case SDLK_DOWN: return {0, pcKeys::down};
    case SDLK_LEFT: return {0, pcKeys::left};
    case SDLK_RIGHT: return {0, pcKeys::right};
    case SDLK_HOME: return {0, pcKeys::home};
    case SDLK_END: return {0, pcKeys::end};
    case SDLK_PAGEUP: return {0, pcKeys::pageUp};
    case SDLK_PAGEDOWN: return {0, pcKeys::pageDown};
    case SDLK_INSERT: return {0, pcKeys::insert};
    case SDLK_DELETE: return {0, pcKeys::del};
    default: return {};
    }
}

int pcCharacterCode(const char* utf8) {
    if (utf8 == nullptr || utf8[0] == 0 || utf8[1] != 0) return -1;
    const unsigned char c = static_cast<unsigned char>(utf8[0]);
    return c >= 32 && c < 127 ? c : -1;
}

int fitScale(int width, int height) { return std::max(1, std::min(width / screenW, height / screenH)); }

SdlPlatform::SdlPlatform(std::string workDir, WindowOptions options)
    : Platform(std::move(workDir)), options_(options), shown_(std::size_t(screenW) * screenH, 0) {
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
    SDL_Rect area{0, 0, screenW, screenH};
    if (options_.fullscreen) SDL_GetDisplayBounds(0, &area);
    else SDL_GetDisplayUsableBounds(0, &area);
    scale_ = options_.scale > 0 && !options_.fullscreen ? options_.scale : fitScale(area.w, area.h);

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Elektronicke stavadlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               screenW * scale_, screenH * scale_, flags);
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) {
        std::string why = SDL_GetError();
        closeGraphics();
        throw NoDisplay("cannot open the window: " + why);
    }
    updateLayout(surface);
    // The pointer is drawn into the picture, where the program says it is, so the system's
    // own cursor stays out of the window.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    openAudio();
    dirty_ = true;
    present(true);
}

void SdlPlatform::closeGraphics() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    shownSurface_ = nullptr;
}

void SdlPlatform::openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: tones are silent waits
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) return;
    audioRate_ = have.freq;
    SDL_PauseAudioDevice(audio_, 0);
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
        const Uint16 mod = Uint16(SDL_GetModState());
        if (altHeld(mod) || ctrlHeld(mod)) break;
        for (const char* p = e.text.text; *p != 0; ++p) {
            const char one[2] = {*p, 0};
            if (int code = pcCharacterCode(one); code >= 0) keys_.push_back(code);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        mouseX_ = std::clamp(screenX(e.motion.x), 0, screenW - 1);
        mouseY_ = std::clamp(screenY(e.motion.y), minY_, maxY_);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        mouseX_ = std::clamp(screenX(e.button.x), 0, screenW - 1);
        mouseY_ = std::clamp(screenY(e.button.y), minY_, maxY_);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            buttons_ |= bit;
            clicked_ |= bit;
        } else {
            buttons_ &= ~bit;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // A button let go outside the window would otherwise hold the program for ever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) buttons_ = 0;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) dirty_ = true;
        break;
    default: break;
    }
}

void SdlPlatform::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlPlatform::updateLayout(const SDL_Surface* surface) {
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // The picture keeps its whole factor; in full screen the rest of the display stays black.
    picScale_ = fitScale(surfaceW_, surfaceH_);
    picX_ = (surfaceW_ - screenW * picScale_) / 2;
    picY_ = (surfaceH_ - screenH * picScale_) / 2;
    const uint8_t(*palette)[3] = egaPalette();
    for (int c = 0; c < 16; ++c) colours_[c] = SDL_MapRGB(surface->format, palette[c][0], palette[c][1], palette[c][2]);
}

// With a high-density display the surface has more pixels than the window has coordinates.
int SdlPlatform::screenX(int windowX) const {
    const int px = windowW_ > 0 ? int(int64_t(windowX) * surfaceW_ / windowW_) : windowX;
    return floorDiv(px - picX_, picScale_);
}

int SdlPlatform::screenY(int windowY) const {
    const int py = windowH_ > 0 ? int(int64_t(windowY) * surfaceH_ / windowH_) : windowY;
    return floorDiv(py - picY_, picScale_);
}

int SdlPlatform::windowX(int x) const {
    const int px = picX_ + x * picScale_ + picScale_ / 2;
    return surfaceW_ > 0 ? int(int64_t(px) * windowW_ / surfaceW_) : px;
}

int SdlPlatform::windowY(int y) const {
    const int py = picY_ + y * picScale_ + picScale_ / 2;
    return surfaceH_ > 0 ? int(int64_t(py) * windowH_ / surfaceH_) : py;
}

void SdlPlatform::drawArea(SDL_Surface* surface, const Area& a) {
    const int k = picScale_;
    // The area in surface pixels, cut to the surface.
    const int dx0 = std::max(picX_ + a.x0 * k, 0), dx1 = std::min(picX_ + a.x1 * k, surface->w);
    const int dy0 = std::max(picY_ + a.y0 * k, 0), dy1 = std::min(picY_ + a.y1 * k, surface->h);
    if (dx0 >= dx1 || dy0 >= dy1) return;
    const int sx0 = (dx0 - picX_) / k, sx1 = (dx1 - 1 - picX_) / k + 1;

    const uint8_t* fb = shownPage().pixels();
    const bool pointer = pointerVisible();
    uint8_t row[screenW];
    const int bpp = surface->format->BytesPerPixel;
    line_.resize(std::size_t(dx1 - dx0));
    int composedY = -1;
    for (int dy = dy0; dy < dy1; ++dy) {
        const int sy = (dy - picY_) / k;
        if (sy != composedY) {
            composedY = sy;
            std::memcpy(row + sx0, fb + std::size_t(sy) * screenW + sx0, std::size_t(sx1 - sx0));
            for (int x = sx0; x < sx1; ++x) row[x] &= 15;
            if (pointer && sy >= mouseY_ && sy < mouseY_ + pointerH) {
                const char* shape = mousePointer::shape[sy - mouseY_];
                for (int col = 0; shape[col] != 0; ++col) {
                    const int x = mouseX_ + col;
                    if (shape[col] == ' ' || x < sx0 || x >= sx1) continue;
                    row[x] = shape[col] == 'X' ? Black : White;
                }
            }
            int sx = sx0, phase = (dx0 - picX_) % k;
            for (std::size_t i = 0; i < line_.size(); ++i) {
                line_[i] = colours_[row[sx]];
                if (++phase == k) {
                    phase = 0;
                    ++sx;
                }
            }
        }
        uint8_t* out = static_cast<uint8_t*>(surface->pixels) + std::size_t(dy) * surface->pitch + std::size_t(dx0) * bpp;
        switch (bpp) {
        case 4: std::memcpy(out, line_.data(), line_.size() * 4); break;
        case 2:
            for (std::size_t i = 0; i < line_.size(); ++i) {
                const uint16_t v = uint16_t(line_[i]);
                std::memcpy(out + 2 * i, &v, 2);
            }
            break;
        case 3:
            for (std::size_t i = 0; i < line_.size(); ++i) {
                const uint32_t v = line_[i];
                // The mapped value's low three bytes in the machine's byte order.
                if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                    out[3 * i] = uint8_t(v);
                    out[3 * i + 1] = uint8_t(v >> 8);
                    out[3 * i + 2] = uint8_t(v >> 16);
                } else {
                    out[3 * i] = uint8_t(v >> 16);
                    out[3 * i + 1] = uint8_t(v >> 8);
                    out[3 * i + 2] = uint8_t(v);
                }
            }
            break;
        default:
            for (std::size_t i = 0; i < line_.size(); ++i) out[i] = uint8_t(line_[i]);
            break;
        }
    }
}

void SdlPlatform::present(bool force) {
    if (!window_) return;
    const uint8_t* fb = shownPage().pixels();
    const bool pointer = pointerVisible();
    const bool pointerSame =
        pointer == shownPointerVisible_ && (!pointer || (mouseX_ == shownPointerX_ && mouseY_ == shownPointerY_));
    presentPending_ = false;
    if (!dirty_ && pointerSame && std::memcmp(fb, shown_.data(), shown_.size()) == 0) return;
    const uint64_t now = SDL_GetTicks64();
    presentPending_ = !force && now - lastPresentMs_ < presentEveryMs;
    if (presentPending_) return;
    lastPresentMs_ = now;

    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;  // tried again on the next present
    // A new surface (after a resize, or one SDL threw away) holds nothing of ours yet.
    if (surface != shownSurface_ || surface->w != surfaceW_ || surface->h != surfaceH_) dirty_ = true;

    std::vector<Area> areas;
    if (!dirty_) {
        // The rows that changed, each with the columns from its first to its last change;
        // rows close together go into one area.
        for (int y = 0; y < screenH; ++y) {
            const uint8_t* a = fb + std::size_t(y) * screenW;
            const uint8_t* b = shown_.data() + std::size_t(y) * screenW;
            if (std::memcmp(a, b, screenW) == 0) continue;
            int x0 = 0, x1 = screenW;
            while (a[x0] == b[x0]) ++x0;
            while (a[x1 - 1] == b[x1 - 1]) --x1;
            if (!areas.empty() && y - areas.back().y1 < mergeGapRows) {
                Area& last = areas.back();
                last.x0 = std::min(last.x0, x0);
                last.x1 = std::max(last.x1, x1);
                last.y1 = y + 1;
            } else {
                areas.push_back({x0, y, x1, y + 1});
            }
        }
        if (!pointerSame) {
            // Where the pointer was, the picture comes back; where it is now, it is laid over.
            if (shownPointerVisible_) areas.push_back({shownPointerX_, shownPointerY_, shownPointerX_ + pointerW, shownPointerY_ + pointerH});
            if (pointer) areas.push_back({mouseX_, mouseY_, mouseX_ + pointerW, mouseY_ + pointerH});
        }
        for (Area& a : areas) {
            a.x1 = std::min(a.x1, screenW);
            a.y1 = std::min(a.y1, screenH);
        }
        if (areas.size() > maxAreas) {
            Area all = areas.front();
            for (const Area& a : areas) all = {std::min(all.x0, a.x0), std::min(all.y0, a.y0), std::max(all.x1, a.x1), std::max(all.y1, a.y1)};
            areas.assign(1, all);
        }
    }

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (dirty_) {
        updateLayout(surface);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        drawArea(surface, {0, 0, screenW, screenH});
    } else {
        for (const Area& a : areas) drawArea(surface, a);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    int sent = 0;
    if (dirty_) {
        sent = SDL_UpdateWindowSurface(window_);
    } else {
        std::vector<SDL_Rect> rects;
        for (const Area& a : areas) {
            SDL_Rect r{picX_ + a.x0 * picScale_, picY_ + a.y0 * picScale_, (a.x1 - a.x0) * picScale_,
                       (a.y1 - a.y0) * picScale_};
            const SDL_Rect bounds{0, 0, surface->w, surface->h};
            SDL_Rect cut;
            if (SDL_IntersectRect(&r, &bounds, &cut)) rects.push_back(cut);
        }
        if (!rects.empty()) sent = SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    }

    std::memcpy(shown_.data(), fb, shown_.size());
    shownSurface_ = surface;
    shownPointerVisible_ = pointer;
    shownPointerX_ = mouseX_;
    shownPointerY_ = mouseY_;
    // A surface the display did not take is drawn whole next time.
    dirty_ = sent != 0;
}

void SdlPlatform::idle(int limitMs) {
    present();
    // Nothing the program does between events depends on anything but now(), whose hundredths
    // move on at every tenth millisecond of the system clock: waking just after that (the
    // millisecond added covers SDL's whole-millisecond timer) sees every reading a pass each
    // millisecond would see, at a tenth of the passes.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    int timeout = std::min(limitMs, int(10 - ms % 10) + 1);
    if (presentPending_) timeout = std::min(timeout, int(presentEveryMs - std::min<uint64_t>(SDL_GetTicks64() - lastPresentMs_, presentEveryMs)));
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

void SdlPlatform::showPointer() {
    if (pointerCounter_ < 0) ++pointerCounter_;
}

MouseReading SdlPlatform::readMouseOnce() {
    pumpEvents();
    MouseReading r{buttons_ | clicked_, mouseX_, mouseY_};
    clicked_ = 0;
    // Whoever reads a pressed button usually waits for its release: do not spin meanwhile.
    if (r.buttons != 0) idle();
    return r;
}

void SdlPlatform::setPointer(int x, int y) {
    mouseX_ = std::clamp(x, 0, screenW - 1);
    mouseY_ = std::clamp(y, minY_, maxY_);
    // The system's mouse follows, but only while it is over the window: another program's
    // pointer is not ours to move.
    if (window_ && SDL_GetMouseFocus() == window_) {
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);  // older motion would move the pointer back
        SDL_WarpMouseInWindow(window_, windowX(mouseX_), windowY(mouseY_));
    }
}

void SdlPlatform::setVerticalRange(int minY, int maxY) {
    minY_ = std::clamp(std::min(minY, maxY), 0, screenH - 1);
    maxY_ = std::clamp(std::max(minY, maxY), 0, screenH - 1);
    mouseY_ = std::clamp(mouseY_, minY_, maxY_);
}

void SdlPlatform::tone(int hz, int ms) {
    const uint64_t end = SDL_GetTicks64() + uint64_t(std::max(ms, 0));
    if (audio_ && hz > 0 && ms > 0) {
        // Exactly `ms` of square wave is queued, so the tone ends by itself when its time is up.
        const int samples = int(int64_t(audioRate_) * ms / 1000);
        std::vector<int16_t> wave(std::size_t(std::max(samples, 0)));
        for (int i = 0; i < samples; ++i) wave[std::size_t(i)] = (int64_t(i) * hz * 2 / audioRate_) % 2 ? 3000 : -3000;
        SDL_ClearQueuedAudio(audio_);
        SDL_QueueAudio(audio_, wave.data(), Uint32(wave.size() * sizeof(int16_t)));
    }
    for (uint64_t t = SDL_GetTicks64(); t < end; t = SDL_GetTicks64()) {
        pumpEvents();
        idle(int(end - t));
    }
}

RealTime SdlPlatform::now() {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm lt{};
    localtime_r(&t, &lt);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return RealTime{lt.tm_hour, lt.tm_min, lt.tm_sec, int(ms / 10)};
}

CalendarDate SdlPlatform::today() {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return CalendarDate{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday};
}

int SdlPlatform::msUntil(int32_t hundredthsOfDay) const {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm lt{};
    localtime_r(&t, &lt);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    const int64_t now = ((lt.tm_hour * 60 + lt.tm_min) * 60 + lt.tm_sec) * int64_t(1000) + ms;
    return int(int64_t(hundredthsOfDay) * 10 - now);
}

void SdlPlatform::pass(bool busy) {
    const int32_t quietUntil = takeQuietPromise();
    pumpEvents();
    // The program has nothing to do before the clock reads `quietUntil` unless an event comes:
    // the window sleeps until then, waking only for a frame held back by the frame rate.
    // (A promise more than two seconds ahead is taken for one across midnight.)
    const int first = quietUntil == 0 ? 0 : msUntil(quietUntil);
    if (first <= 0 || first > 2000 || !keys_.empty() || buttons_ != 0 || clicked_ != 0 || closing_) {
        if (busy) present();
        else idle();
        return;
    }
    present();
    for (int left = first; left > 0 && left <= 2000; left = msUntil(quietUntil)) {
        int timeout = left + 1;  // SDL's timer counts whole milliseconds
        if (presentPending_)
            timeout = std::min(timeout, int(presentEveryMs - std::min<uint64_t>(SDL_GetTicks64() - lastPresentMs_, presentEveryMs)));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(timeout, 1))) {
            handle(e);
            return;
        }
        if (presentPending_) present();
    }
}
