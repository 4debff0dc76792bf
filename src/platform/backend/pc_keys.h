// What the PC's keyboard gives for the keys that have no character of their own, shared by the
// backends that read a real keyboard.
#pragma once

namespace pcKeys {

// The scan codes of the letters a..z, which Alt+letter gives as its second code.
inline constexpr int altLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The second code of F1 alone and with Shift, Ctrl or Alt; F2..F10 follow in order.
inline constexpr int f1 = 59, shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
inline constexpr int f11 = 133, f12 = 134;

}  // namespace pcKeys
