// Placeholder primitives so that the tree links; the full library replaces this file.
#include "platform/graphics.h"

Graphics::Graphics() = default;
void Graphics::clear() { pixels_.fill(0); penX_ = penY_ = 0; }
void Graphics::setColor(int c) { colour_ = c & 15; }
void Graphics::setFillStyle(int pattern, int colour) { fillPattern_ = pattern; fillColour_ = colour & 15; }
void Graphics::setLineStyle(LineStyle s) { lineStyle_ = s; }
void Graphics::setTextStyle(int font, int size) { font_ = font; fontSize_ = size; }
void Graphics::putPixel(int x, int y, int c) { if (x >= 0 && x < width && y >= 0 && y < height) pixels_[y * width + x] = uint8_t(c & 15); }
int Graphics::getPixel(int x, int y) const { return (x >= 0 && x < width && y >= 0 && y < height) ? pixels_[y * width + x] : 0; }
void Graphics::moveTo(int x, int y) { penX_ = x; penY_ = y; }
void Graphics::lineTo(int x, int y) { line(penX_, penY_, x, y); penX_ = x; penY_ = y; }
void Graphics::line(int, int, int, int) {}
void Graphics::rectangle(int, int, int, int) {}
void Graphics::bar(int, int, int, int) {}
void Graphics::circle(int, int, int) {}
void Graphics::pieSlice(int, int, int, int, int) {}
void Graphics::floodFill(int, int, int) {}
void Graphics::outText(int, int, std::string_view) {}
int Graphics::textWidth(std::string_view t) const { return int(t.size()) * 8; }
int Graphics::textHeight(std::string_view) const { return 8; }
