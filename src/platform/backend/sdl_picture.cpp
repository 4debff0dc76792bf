#include "platform/backend/sdl_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/pointer_shape.h"
#include "platform/graphics.h"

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

}  // namespace

int fitScale(int width, int height) { return std::max(1, std::min(width / screenW, height / screenH)); }

SdlPicture::SdlPicture() : shown_(std::size_t(screenW) * screenH, 0) {}

void SdlPicture::attach(SDL_Window* window) {
    window_ = window;
    shownSurface_ = nullptr;
}

int SdlPicture::msUntilHeldMayGo() const {
    return int(presentEveryMs - std::min<uint64_t>(SDL_GetTicks64() - lastPresentMs_, presentEveryMs));
}

void SdlPicture::updateLayout(const SDL_Surface* surface) {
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
int SdlPicture::screenX(int windowX) const {
    const int px = windowW_ > 0 ? int(int64_t(windowX) * surfaceW_ / windowW_) : windowX;
    return floorDiv(px - picX_, picScale_);
}

int SdlPicture::screenY(int windowY) const {
    const int py = windowH_ > 0 ? int(int64_t(windowY) * surfaceH_ / windowH_) : windowY;
    return floorDiv(py - picY_, picScale_);
}

int SdlPicture::windowX(int x) const {
    const int px = picX_ + x * picScale_ + picScale_ / 2;
    return surfaceW_ > 0 ? int(int64_t(px) * windowW_ / surfaceW_) : px;
}

int SdlPicture::windowY(int y) const {
    const int py = picY_ + y * picScale_ + picScale_ / 2;
    return surfaceH_ > 0 ? int(int64_t(py) * windowH_ / surfaceH_) : py;
}

void SdlPicture::drawArea(SDL_Surface* surface, const uint8_t* fb, const Pointer& pointer, const Area& a) {
    const int k = picScale_;
    // The area in surface pixels, cut to the surface.
    const int dx0 = std::max(picX_ + a.x0 * k, 0), dx1 = std::min(picX_ + a.x1 * k, surface->w);
    const int dy0 = std::max(picY_ + a.y0 * k, 0), dy1 = std::min(picY_ + a.y1 * k, surface->h);
    if (dx0 >= dx1 || dy0 >= dy1) return;
    const int sx0 = (dx0 - picX_) / k, sx1 = (dx1 - 1 - picX_) / k + 1;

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
            if (pointer.visible)
                mousePointer::forRow(pointer.x, pointer.y, sy, sx0, sx1, [&row](int x, int colour) { row[x] = uint8_t(colour); });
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

void SdlPicture::present(const uint8_t* fb, bool pointerVisible, int pointerX, int pointerY, bool force) {
    if (!window_) return;
    const Pointer pointer{pointerVisible, pointerX, pointerY};
    const bool pointerSame = pointer.visible == shownPointer_.visible &&
                             (!pointer.visible || (pointer.x == shownPointer_.x && pointer.y == shownPointer_.y));
    held_ = false;
    if (!dirty_ && pointerSame && std::memcmp(fb, shown_.data(), shown_.size()) == 0) return;
    const uint64_t now = SDL_GetTicks64();
    held_ = !force && now - lastPresentMs_ < presentEveryMs;
    if (held_) return;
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
            const Pointer& was = shownPointer_;
            if (was.visible) areas.push_back({was.x, was.y, was.x + pointerW, was.y + pointerH});
            if (pointer.visible) areas.push_back({pointer.x, pointer.y, pointer.x + pointerW, pointer.y + pointerH});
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
        drawArea(surface, fb, pointer, {0, 0, screenW, screenH});
    } else {
        for (const Area& a : areas) drawArea(surface, fb, pointer, a);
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
    shownPointer_ = pointer;
    // A surface the display did not take is drawn whole next time.
    dirty_ = sent != 0;
}

