// The browser's keyboard as the PC's: a key press, as the page's KeyboardEvent reports it,
// becomes the key codes the program reads. Kept apart from the browser backend so that the
// translation builds and is tested natively.
#pragma once

#include <string_view>
#include <vector>

// The modifier keys held, as the page reports them.
enum WebModifier : int { WebShift = 1, WebCtrl = 2, WebAlt = 4, WebAltGraph = 8 };

// The key codes for a press of the key whose KeyboardEvent.key is `key` and .code is `code`:
// extended keys as 0 and a second code (F1..F10 = 59..68, Alt+X = 0, 45), characters as
// themselves (keypad + and - included), nothing for keys the PC's keyboard would not give.
std::vector<int> webKeyCodes(std::string_view key, std::string_view code, int modifiers);
