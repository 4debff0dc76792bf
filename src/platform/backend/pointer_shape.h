// The mouse pointer as the driver draws it, shared by every backend that shows the screen:
// a white arrow outlined in black, hot spot at the tip.
#pragma once

namespace mousePointer {

inline constexpr int width = 11;
inline constexpr int height = 17;

// 'X' black, '.' white, ' ' transparent; row 0 holds the hot spot in its first column.
inline constexpr const char* shape[height] = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     X..X  ", "      XX   ",
};

}  // namespace mousePointer
