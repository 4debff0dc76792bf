// The screen as the window shows it: the framebuffer scaled by a whole factor into the window
// surface, the mouse pointer laid over it, and at each present only the rectangles that
// changed since the last one sent to the display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The largest whole factor by which 640 x 480 fits into the given area, at least 1.
int fitScale(int width, int height);

class SdlPicture {
public:
    SdlPicture();

    // The window the picture is shown in, or none.
    void attach(SDL_Window* window);
    void detach() { attach(nullptr); }
    // Where the picture lies in the window surface, taken afresh from its size.
    void updateLayout(const SDL_Surface* surface);
    // The whole window is drawn again at the next present (after an expose or a resize).
    void invalidate() { dirty_ = true; }

    // Shows what changed in `framebuffer` and the pointer (its hot spot at x, y) since the last
    // present, at most about 60 times a second unless `force`; everything after invalidate()
    // or a lost window surface.
    void present(const uint8_t* framebuffer, bool pointerVisible, int pointerX, int pointerY, bool force);
    // A present was held back to keep the frame rate, and how long until it may go.
    bool held() const { return held_; }
    int msUntilHeldMayGo() const;

    // Window coordinates (as SDL's mouse events give them) to the screen's, and back.
    int screenX(int windowX) const;
    int screenY(int windowY) const;
    int windowX(int screenX) const;
    int windowY(int screenY) const;

private:
    // A rectangle of the 640 x 480 screen, half-open: x0 <= x < x1, y0 <= y < y1.
    struct Area {
        int x0, y0, x1, y1;
    };
    struct Pointer {
        bool visible = false;
        int x = -1, y = -1;
    };

    // Converts and scales one area of the screen, the pointer laid over it, into the surface.
    void drawArea(SDL_Surface* surface, const uint8_t* framebuffer, const Pointer& pointer, const Area& a);

    SDL_Window* window_ = nullptr;
    // The picture in the window surface: its whole factor and top left corner in surface
    // pixels, and the sizes that turn window coordinates into surface pixels.
    int picScale_ = 1, picX_ = 0, picY_ = 0;
    int surfaceW_ = 0, surfaceH_ = 0, windowW_ = 0, windowH_ = 0;
    const SDL_Surface* shownSurface_ = nullptr;
    uint32_t colours_[16] = {};

    uint64_t lastPresentMs_ = 0;
    bool held_ = false;
    bool dirty_ = true;  // the whole window must be drawn again
    std::vector<uint8_t> shown_;  // the framebuffer as last presented
    Pointer shownPointer_;
    std::vector<uint32_t> line_;  // one scaled row on its way into the surface
};
