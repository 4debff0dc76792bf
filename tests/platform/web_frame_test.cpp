// The picture the page shows: the palette's colours, the pointer laid over them as the driver
// draws it, and only the rows that changed handed on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/pointer_shape.h"
#include "platform/backend/web_frame.h"

namespace {

constexpr int W = Graphics::width, H = Graphics::height;

std::vector<uint8_t> pixelAt(const WebFrame& f, int x, int y) {
    const uint8_t* p = f.rgba() + (std::size_t(y) * W + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> colour(int c) { return {egaPalette()[c][0], egaPalette()[c][1], egaPalette()[c][2], 255}; }

TEST(WebFrame, FirstUpdateGivesTheWholePictureInThePalette) {
    Graphics g;
    g.putPixel(0, 0, LightGreen);
    g.putPixel(639, 479, Brown);
    WebFrame f;
    const WebFrame::Rows rows = f.update(g.pixels(), false, 0, 0);
    EXPECT_EQ(rows.y0, 0);
    EXPECT_EQ(rows.y1, H);
    EXPECT_EQ(pixelAt(f, 0, 0), colour(LightGreen));
    EXPECT_EQ(pixelAt(f, 639, 479), colour(Brown));
    EXPECT_EQ(pixelAt(f, 1, 0), colour(Black));
    EXPECT_TRUE(f.update(g.pixels(), false, 0, 0).empty()) << "nothing changed";
}

TEST(WebFrame, OnlyTheChangedRowsAreHandedOn) {
    Graphics g;
    WebFrame f;
    f.update(g.pixels(), false, 0, 0);
    g.putPixel(10, 100, Yellow);
    g.putPixel(600, 140, Red);
    const WebFrame::Rows rows = f.update(g.pixels(), false, 0, 0);
    EXPECT_EQ(rows.y0, 100);
    EXPECT_EQ(rows.y1, 141);
    EXPECT_EQ(pixelAt(f, 600, 140), colour(Red));
    // The canvas lost its picture: everything again.
    f.invalidate();
    const WebFrame::Rows again = f.update(g.pixels(), false, 0, 0);
    EXPECT_EQ(again.y0, 0);
    EXPECT_EQ(again.y1, H);
}

TEST(WebFrame, PointerIsTheDriversArrowAndLeavesNothingBehind) {
    Graphics g;
    g.setFillStyle(SolidFill, Blue);
    g.bar(0, 0, 639, 479);
    WebFrame f;
    f.update(g.pixels(), true, 200, 300);
    for (int row = 0; row < mousePointer::height; ++row)
        for (int col = 0; col < mousePointer::width; ++col) {
            const char s = mousePointer::shape[row][col];
            const int expected = s == 'X' ? Black : s == '.' ? White : Blue;
            EXPECT_EQ(pixelAt(f, 200 + col, 300 + row), colour(expected)) << col << ", " << row;
        }

    // Moved away: the old place shows the picture again, the new one the arrow.
    const WebFrame::Rows rows = f.update(g.pixels(), true, 630, 470);
    EXPECT_EQ(rows.y0, 300);
    EXPECT_EQ(rows.y1, H);
    EXPECT_EQ(pixelAt(f, 200, 300), colour(Blue));
    EXPECT_EQ(pixelAt(f, 630, 470), colour(Black)) << "the tip";
    EXPECT_EQ(pixelAt(f, 631, 472), colour(White));

    // Hidden: its rows are composed without it.
    EXPECT_EQ(f.update(g.pixels(), false, 630, 470).y0, 470);
    EXPECT_EQ(pixelAt(f, 630, 470), colour(Blue));
}

}  // namespace
