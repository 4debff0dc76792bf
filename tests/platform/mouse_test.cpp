// The mouse driver every backend keeps: the range and the screen hold the pointer, and a press
// counts until it is read, whatever the button did meanwhile.
#include <gtest/gtest.h>

#include "platform/mouse.h"

namespace {

TEST(MouseDriver, TheRangeMayComeEitherWayRoundAndStaysOnTheScreen) {
    struct Case {
        int minY, maxY;    // as the program gives them
        int toY;           // where the pointer is then sent
        int wantMin, wantMax, wantY;
    } cases[] = {
        {80, 479, 20, 80, 479, 80},    {479, 80, 20, 80, 479, 80},   {-50, 600, 700, 0, 479, 479},
        {100, 100, 300, 100, 100, 100}, {500, 900, 0, 479, 479, 479},
    };
    for (const Case& c : cases) {
        MouseDriver m;
        m.setVerticalRange(c.minY, c.maxY);
        EXPECT_EQ(m.minY(), c.wantMin) << c.minY << ".." << c.maxY;
        EXPECT_EQ(m.maxY(), c.wantMax) << c.minY << ".." << c.maxY;
        m.moveTo(-5, c.toY);
        EXPECT_EQ(m.x(), 0);
        EXPECT_EQ(m.y(), c.wantY) << c.minY << ".." << c.maxY << " to " << c.toY;
    }
    MouseDriver m;
    m.moveTo(320, 20);
    m.setVerticalRange(80, 479);
    EXPECT_EQ(m.y(), 80) << "a new range takes the pointer along";
}

TEST(MouseDriver, APressCountsUntilItIsRead) {
    MouseDriver m;
    m.press(2);
    m.release(2);
    EXPECT_TRUE(m.anyButton());
    EXPECT_EQ(m.read().buttons, 2) << "pressed and let go between two readings";
    EXPECT_EQ(m.read().buttons, 0);
    EXPECT_FALSE(m.anyButton());

    m.press(1);
    EXPECT_EQ(m.read().buttons, 1);
    EXPECT_EQ(m.read().buttons, 1) << "still held";
    m.press(2);
    m.releaseAll();  // the window lost the mouse with both down
    EXPECT_EQ(m.read().buttons, 2) << "the press not yet read still counts";
    EXPECT_EQ(m.read().buttons, 0);

    m.press(1);
    m.forgetButtons();  // a click that went by unread
    EXPECT_FALSE(m.anyButton());
    EXPECT_EQ(m.read().buttons, 0);
}

}  // namespace
