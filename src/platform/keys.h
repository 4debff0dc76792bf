// What the PC's keyboard gives: a character as its own code, a key without one (a function
// key, an arrow, Alt with a letter) as 0 followed by a second code. Shared by the program,
// which reads the codes, and the backends and the script, which make them.
#pragma once

namespace pcKeys {

// Characters.
inline constexpr int backspace = 8, tab = 9, enter = 13, esc = 27;

// The scan codes of the letters a..z, which Alt+letter gives as its second code.
inline constexpr int altLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
inline constexpr int altX = altLetterCodes['x' - 'a'];

// The second code of F1 alone and with Shift, Ctrl or Alt; F2..F10 follow in order.
inline constexpr int f1 = 59, shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
inline constexpr int f7 = f1 + 6, f8 = f1 + 7, f9 = f1 + 8, f10 = f1 + 9;
inline constexpr int f11 = 133, f12 = 134;

// Second codes of the cursor block.
inline constexpr int shiftTab = 15;
inline constexpr int up = 72, down = 80, left = 75, right = 77, home = 71, end = 79;
inline constexpr int pageUp = 73, pageDown = 81, insert = 82, del = 83;

}  // namespace pcKeys
