// The window PC: SDL2 shows the framebuffer in a window scaled by a whole factor, turns
// keyboard and mouse events into the PC's key codes and the mouse driver's view, plays tones
// as a square wave and reads the local clock. Every blocking wait keeps pumping events, so the
// window stays responsive and can be closed at any time.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

struct WindowOptions {
    int scale = 0;  // 0: the largest whole factor that fits the display
    bool fullscreen = false;
};

// SDL could not start its video: usually there is no display.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The key codes a PC's keyboard gives for a key press, or none for keys it leaves to the
// character input (printable characters arrive as text, whatever the keyboard layout).
std::vector<int> pcKeyCodes(SDL_Keycode key, Uint16 mod);
// The character code for text typed, or -1 for text the PC's keyboard would not give.
int pcCharacterCode(const char* utf8);
// The largest whole factor by which 640 x 480 fits into the given area, at least 1.
int fitScale(int width, int height);

class SdlPlatform : public Platform {
public:
    // Starts SDL's video; throws NoDisplay when it cannot. The window opens with the graphics.
    SdlPlatform(std::string workDir, WindowOptions options);
    ~SdlPlatform() override;

    void openGraphics() override;
    void closeGraphics() override;
    // Text mode is the terminal the program was started from.
    void textClear() override {}
    void textWriteLine(std::string_view line) override;

    bool keyPressed() override;
    int readKey() override;

    void showPointer() override;
    void hidePointer() override { --pointerCounter_; }
    MouseReading readMouseOnce() override;
    void setPointer(int x, int y) override;
    void setVerticalRange(int minY, int maxY) override;

    void tone(int hz, int ms) override;
    RealTime now() override;
    CalendarDate today() override;
    void pass(bool busy) override;

    int scale() const { return scale_; }
    bool pointerVisible() const { return pointerCounter_ == 0; }

private:
    // A rectangle of the 640 x 480 screen, half-open: x0 <= x < x1, y0 <= y < y1.
    struct Area {
        int x0, y0, x1, y1;
    };

    void pumpEvents();
    void handle(const SDL_Event& e);
    void closeRequested();
    // Shows what changed in the framebuffer and the pointer since the last present, at most
    // about 60 times a second unless `force`; everything after an expose, a resize or a lost
    // window surface.
    void present(bool force = false);
    // Where the picture lies in the window surface, taken afresh from its size.
    void updateLayout(const SDL_Surface* surface);
    // Converts and scales one area of the screen, the pointer laid over it, into the surface.
    void drawArea(SDL_Surface* surface, const Area& a);
    // Window coordinates (as SDL's mouse events give them) to the screen's, and back.
    int screenX(int windowX) const;
    int screenY(int windowY) const;
    int windowX(int screenX) const;
    int windowY(int screenY) const;
    // Presents, then waits until an event, the next change of now()'s hundredths, the end of
    // a held-back present or `limitMs`, whichever comes first.
    void idle(int limitMs = 10);
    // Milliseconds until the local clock reads `hundredthsOfDay` (hundredths since midnight).
    int msUntil(int32_t hundredthsOfDay) const;
    void openAudio();

    WindowOptions options_;
    int scale_ = 1;
    SDL_Window* window_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;

    std::deque<int> keys_;
    bool closing_ = false;            // the window was closed while the main loop ran
    bool pauseLeftForClose_ = false;  // and a waiting pause has been given F10 for it
    int buttons_ = 0;  // held now
    int clicked_ = 0;  // pressed since the last reading, so a quick click is never missed
    int mouseX_ = 320, mouseY_ = 240;
    int minY_ = 0, maxY_ = 479;
    // The mouse driver's show counter: visible at 0, hidden below; starts hidden.
    int pointerCounter_ = -1;

    // The picture in the window surface: its whole factor and top left corner in surface
    // pixels, and the sizes that turn window coordinates into surface pixels.
    int picScale_ = 1, picX_ = 0, picY_ = 0;
    int surfaceW_ = 0, surfaceH_ = 0, windowW_ = 0, windowH_ = 0;
    const SDL_Surface* shownSurface_ = nullptr;
    uint32_t colours_[16] = {};

    uint64_t lastPresentMs_ = 0;
    bool presentPending_ = false;  // a present was held back to keep the frame rate
    bool dirty_ = true;  // the whole window must be drawn again
    std::vector<uint8_t> shown_;  // the framebuffer as last presented
    int shownPointerX_ = -1, shownPointerY_ = -1;
    bool shownPointerVisible_ = false;
    std::vector<uint32_t> line_;  // one scaled row on its way into the surface
};
