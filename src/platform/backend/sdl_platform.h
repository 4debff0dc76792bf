// The window PC: SDL2 shows the framebuffer in a window scaled by a whole factor, turns
// keyboard and mouse events into the PC's key codes and the mouse driver's view, plays tones
// as a square wave and reads the local clock. Every blocking wait keeps pumping events, so the
// window stays responsive and can be closed at any time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/backend/sdl_keys.h"
#include "platform/backend/sdl_picture.h"
#include "platform/backend/sdl_speaker.h"
#include "platform/platform.h"

struct WindowOptions {
    int scale = 0;  // 0: the largest whole factor that fits the display
    bool fullscreen = false;
};

// SDL could not start its video: usually there is no display.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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

    MouseReading readMouseOnce() override;
    void setPointer(int x, int y) override;

    void tone(int hz, int ms) override;
    RealTime now() override;
    CalendarDate today() override;
    void pass(bool busy) override;

    int scale() const { return scale_; }

private:
    void pumpEvents();
    void handle(const SDL_Event& e);
    void closeRequested();
    // The shown page and the pointer into the window, at most about 60 times a second
    // unless `force`.
    void present(bool force = false);
    // A mouse event at window coordinates x, y: the pointer goes there.
    void pointerAt(int windowX, int windowY);
    // Presents, then waits until an event, the next change of now()'s hundredths, the end of
    // a held-back present or `limitMs`, whichever comes first.
    void idle(int limitMs = 10);

    WindowOptions options_;
    int scale_ = 1;
    SDL_Window* window_ = nullptr;
    SdlPicture picture_;
    SdlSpeaker speaker_;

    std::deque<int> keys_;
    bool closing_ = false;            // the window was closed while the main loop ran
    bool pauseLeftForClose_ = false;  // and a waiting pause has been given F10 for it
};
