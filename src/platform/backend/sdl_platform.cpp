#include "platform/backend/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/types.h"

namespace {

constexpr int screenW = Graphics::width;
constexpr int screenH = Graphics::height;

// About 60 frames a second is all a person sees; presenting more often only burns time.
constexpr uint64_t presentEveryMs = 15;

// The PC keyboard's scan codes of the letters, which Alt+letter gives as its second code.
constexpr int altLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The mouse pointer as the driver draws it: a white arrow outlined in black, hot spot at the
// tip. 'X' black, '.' white, ' ' transparent.
constexpr const char* pointerShape[] = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      XX   ",
};

bool altHeld(Uint16 mod) { return (mod & KMOD_ALT) && !(mod & KMOD_MODE); }
bool ctrlHeld(Uint16 mod) { return (mod & KMOD_CTRL) != 0; }

}  // namespace

std::vector<int> pcKeyCodes(SDL_Keycode key, Uint16 mod) {
    const bool alt = altHeld(mod), ctrl = ctrlHeld(mod), shift = (mod & KMOD_SHIFT) != 0;
    if (SDLK_F1 <= key && key <= SDLK_F10) {
        const int n = int(key - SDLK_F1);
        if (alt) return {0, 104 + n};
        if (ctrl) return {0, 94 + n};
        if (shift) return {0, 84 + n};
        return {0, 59 + n};
    }
    if (SDLK_a <= key && key <= SDLK_z) {
        if (alt) return {0, altLetterCodes[key - SDLK_a]};
        if (ctrl) return {int(key - SDLK_a) + 1};
        return {};  // typed text
    }
    switch (key) {
    case SDLK_F11: return {0, 133};
    case SDLK_F12: return {0, 134};
    case SDLK_RETURN: case SDLK_KP_ENTER: return {13};
    case SDLK_ESCAPE: return {27};
    case SDLK_BACKSPACE: return {8};
    case SDLK_TAB: return shift ? std::vector<int>{0, 15} : std::vector<int>{9};
    case SDLK_UP: return {0, 72};
    case SDLK_DOWN: return {0, 80};
    case SDLK_LEFT: return {0, 75};
    case SDLK_RIGHT: return {0, 77};
    case SDLK_HOME: return {0, 71};
    case SDLK_END: return {0, 79};
    case SDLK_PAGEUP: return {0, 73};
    case SDLK_PAGEDOWN: return {0, 81};
    case SDLK_INSERT: return {0, 82};
    case SDLK_DELETE: return {0, 83};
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
    : Platform(std::move(workDir)), options_(options), shown_(std::size_t(screenW) * screenH, 0),
      rgba_(std::size_t(screenW) * screenH, 0) {
    // Ctrl+C in the terminal ends the program as usual instead of becoming a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_) {
        // The picture keeps its whole factor; in full screen the rest of the display stays black.
        SDL_RenderSetLogicalSize(renderer_, screenW, screenH);
        SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenW,
                                     screenH);
    }
    if (!texture_) {
        std::string why = SDL_GetError();
        closeGraphics();
        throw NoDisplay("cannot open the window: " + why);
    }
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
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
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
        keys_.push_back(45);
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
        mouseX_ = std::clamp(e.motion.x, 0, screenW - 1);
        mouseY_ = std::clamp(e.motion.y, minY_, maxY_);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        mouseX_ = std::clamp(e.button.x, 0, screenW - 1);
        mouseY_ = std::clamp(e.button.y, minY_, maxY_);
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

void SdlPlatform::present(bool force) {
    if (!texture_) return;
    const uint64_t now = SDL_GetTicks64();
    if (!force && now - lastPresentMs_ < presentEveryMs) return;
    lastPresentMs_ = now;

    const uint8_t* fb = gfx().pixels();
    const std::size_t n = shown_.size();
    const bool pointer = pointerVisible();
    const bool pointerSame =
        pointer == shownPointerVisible_ && (!pointer || (mouseX_ == shownPointerX_ && mouseY_ == shownPointerY_));
    if (!force && !dirty_ && pointerSame && std::memcmp(fb, shown_.data(), n) == 0) return;

    std::memcpy(shown_.data(), fb, n);
    const uint8_t(*palette)[3] = egaPalette();
    uint32_t colours[16];
    for (int c = 0; c < 16; ++c)
        colours[c] = 0xFF000000u | uint32_t(palette[c][0]) << 16 | uint32_t(palette[c][1]) << 8 | palette[c][2];
    for (std::size_t i = 0; i < n; ++i) rgba_[i] = colours[fb[i] & 15];
    if (pointer) {
        for (int row = 0; row < int(std::size(pointerShape)); ++row) {
            for (int col = 0; pointerShape[row][col] != 0; ++col) {
                const char p = pointerShape[row][col];
                const int x = mouseX_ + col, y = mouseY_ + row;
                if (p == ' ' || x >= screenW || y >= screenH) continue;
                rgba_[std::size_t(y) * screenW + x] = p == 'X' ? colours[Black] : colours[White];
            }
        }
    }
    shownPointerVisible_ = pointer;
    shownPointerX_ = mouseX_;
    shownPointerY_ = mouseY_;
    dirty_ = false;

    SDL_UpdateTexture(texture_, nullptr, rgba_.data(), screenW * int(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlPlatform::idle() {
    present();
    SDL_Delay(1);
}

bool SdlPlatform::keyPressed() {
    pumpEvents();
    return !keys_.empty();
}

int SdlPlatform::readKey() {
    for (;;) {
        pumpEvents();
        if (!keys_.empty()) break;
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
    if (window_ && renderer_ && SDL_GetMouseFocus() == window_) {
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);  // older motion would move the pointer back
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(renderer_, float(mouseX_) + 0.5f, float(mouseY_) + 0.5f, &wx, &wy);
        SDL_WarpMouseInWindow(window_, wx, wy);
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
    while (SDL_GetTicks64() < end) {
        pumpEvents();
        idle();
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

void SdlPlatform::pass(bool busy) {
    pumpEvents();
    present();
    if (!busy) SDL_Delay(1);
}
