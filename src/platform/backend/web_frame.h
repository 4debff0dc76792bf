// The picture a page shows: the framebuffer's colour numbers as RGBA pixels in the EGA
// palette with the mouse pointer laid over them, brought up to date only where something
// changed. Kept apart from the browser backend so that it builds and is tested natively.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

class WebFrame {
public:
    // Rows y0 <= y < y1 of the picture.
    struct Rows {
        int y0 = 0, y1 = 0;
        bool empty() const { return y0 >= y1; }
    };

    WebFrame();

    // Brings the pixels up to date with the framebuffer and the pointer (its hot spot at x, y)
    // and returns the rows that differ from the last update; all of them the first time and
    // after invalidate().
    Rows update(const uint8_t* framebuffer, bool pointerVisible, int pointerX, int pointerY);
    // The whole picture is composed afresh on the next update.
    void invalidate() { whole_ = true; }

    // Graphics::width x Graphics::height pixels, four bytes each: red, green, blue, 255.
    const uint8_t* rgba() const { return rgba_.data(); }

private:
    void composeRow(const uint8_t* framebuffer, int y);

    std::vector<uint8_t> shown_;  // the framebuffer as last composed
    std::vector<uint8_t> rgba_;
    bool whole_ = true;
    bool pointerVisible_ = false;
    int pointerX_ = 0, pointerY_ = 0;
};
