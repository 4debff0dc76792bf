// The window's keyboard as the PC's: SDL's key presses and typed text become the key codes the
// program reads.
#pragma once

#include <SDL.h>

#include <vector>

// The key codes a PC's keyboard gives for a key press, or none for keys it leaves to the
// character input (printable characters arrive as text, whatever the keyboard layout).
std::vector<int> pcKeyCodes(SDL_Keycode key, Uint16 mod);
// The character code for text typed, or -1 for text the PC's keyboard would not give.
int pcCharacterCode(const char* utf8);
// With Alt or Ctrl held the key press alone gives the codes, and the text it types is not one.
bool keyPressGivesCodes(Uint16 mod);
