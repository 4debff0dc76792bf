// The mouse pointer as the driver draws it, shared by every backend that shows the screen:
// a white arrow outlined in black, hot spot at the tip.
#pragma once

#include "platform/graphics.h"

namespace mousePointer {

inline constexpr int width = 11;
inline constexpr int height = 17;

// 'X' black, '.' white, ' ' transparent; row 0 holds the hot spot in its first column.
inline constexpr const char* shape[height] = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      XX   ",
};

// The pointer with its hot spot at (px, py) laid over row y of the screen: `put(x, colour)`
// for each of its pixels in that row with x0 <= x < x1.
template <class Put>
void forRow(int px, int py, int y, int x0, int x1, Put put) {
    if (y < py || y >= py + height) return;
    const char* row = shape[y - py];
    for (int col = 0; row[col] != 0; ++col) {
        const int x = px + col;
        if (row[col] == ' ' || x < x0 || x >= x1) continue;
        put(x, row[col] == 'X' ? Black : White);
    }
}

}  // namespace mousePointer
