/*
 * Keeps an RGBA picture in step with the framebuffer by comparing each row with a copy of the one
 * last composed. Rows that differ, or that the pointer left or entered, are converted through the
 * palette and the pointer is drawn over them. The caller gets one span that encloses them.
 */
#include "platform/backend/web_frame.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/pointer_shape.h"

namespace {

constexpr int screenW = Graphics::width;
constexpr int screenH = Graphics::height;

}  // namespace

WebFrame::WebFrame() : shown_(std::size_t(screenW) * screenH, 0), rgba_(std::size_t(screenW) * screenH * 4, 0) {}

void WebFrame::composeRow(const uint8_t* framebuffer, int y) {
    const uint8_t(*palette)[3] = egaPalette();
    const uint8_t* in = framebuffer + std::size_t(y) * screenW;
    uint8_t* out = rgba_.data() + std::size_t(y) * screenW * 4;
    for (int x = 0; x < screenW; ++x) {
        const uint8_t* rgb = palette[in[x] & 15];
        out[4 * x] = rgb[0];
        out[4 * x + 1] = rgb[1];
        out[4 * x + 2] = rgb[2];
        out[4 * x + 3] = 255;
    }
    if (!pointerVisible_) return;
    // Three bytes only, so the alpha of 255 written above stays.
    mousePointer::forRow(pointerX_, pointerY_, y, 0, screenW,
                         [&](int x, int colour) { std::memcpy(out + 4 * x, palette[colour], 3); });
}

WebFrame::Rows WebFrame::update(const uint8_t* framebuffer, bool pointerVisible, int pointerX, int pointerY) {
    const bool pointerMoved = pointerVisible != pointerVisible_ ||
                              (pointerVisible && (pointerX != pointerX_ || pointerY != pointerY_));
    // The rows the pointer covered and now covers are composed again, whatever the framebuffer did.
    int pointerRows[2][2] = {{0, 0}, {0, 0}};
    if (pointerMoved) {
        if (pointerVisible_) pointerRows[0][0] = pointerY_, pointerRows[0][1] = pointerY_ + mousePointer::height;
        if (pointerVisible) pointerRows[1][0] = pointerY, pointerRows[1][1] = pointerY + mousePointer::height;
    }
    // Stored before the loop because composeRow() draws the pointer from these fields; the old
    // place lives on in pointerRows.
    pointerVisible_ = pointerVisible;
    pointerX_ = pointerX;
    pointerY_ = pointerY;

    // Starts inside out, so it counts as empty until a row is composed. Changes in rows 10 and 200
    // alone give 10 to 201, unchanged rows between included.
    Rows changed{screenH, 0};
    for (int y = 0; y < screenH; ++y) {
        const uint8_t* row = framebuffer + std::size_t(y) * screenW;
        uint8_t* shownRow = shown_.data() + std::size_t(y) * screenW;
        bool compose = whole_ || std::memcmp(row, shownRow, screenW) != 0;
        for (const auto& r : pointerRows) compose = compose || (r[0] <= y && y < r[1]);
        if (!compose) continue;
        std::memcpy(shownRow, row, screenW);
        composeRow(framebuffer, y);
        changed.y0 = std::min(changed.y0, y);
        changed.y1 = y + 1;
    }
    whole_ = false;
    // Nothing composed: hand back 0, 0 instead of the inside-out start.
    if (changed.empty()) return {};
    return changed;
}
