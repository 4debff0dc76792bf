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
    void pumpEvents();
    void handle(const SDL_Event& e);
    void closeRequested();
    // Shows the framebuffer and the pointer when either changed, at most about 60 times a
    // second unless `force`.
    void present(bool force = false);
    // Waits about a millisecond (or until an event), keeping the window alive.
    void idle();
    void openAudio();

    WindowOptions options_;
    int scale_ = 1;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;

    std::deque<int> keys_;
    int buttons_ = 0;  // held now
    int clicked_ = 0;  // pressed since the last reading, so a quick click is never missed
    int mouseX_ = 320, mouseY_ = 240;
    int minY_ = 0, maxY_ = 479;
    // The mouse driver's show counter: visible at 0, hidden below; starts hidden.
    int pointerCounter_ = -1;

    uint64_t lastPresentMs_ = 0;
    bool dirty_ = true;
    std::vector<uint8_t> shown_;  // the framebuffer as last presented
    int shownPointerX_ = -1, shownPointerY_ = -1;
    bool shownPointerVisible_ = false;
    std::vector<uint32_t> rgba_;
};
