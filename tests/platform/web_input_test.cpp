// The browser's key presses as the PC's key codes: the keys the console acts on, the
// modifiers, and what a browser reports differently from a PC keyboard.
#include <gtest/gtest.h>

#include "platform/backend/web_input.h"

namespace {

TEST(WebKeys, KeyPressesGiveThePcCodes) {
    struct Case {
        const char* key;
        const char* code;
        int mods;
        std::vector<int> codes;
    } cases[] = {
        {"F1", "F1", 0, {0, 59}},
        {"F5", "F5", 0, {0, 63}},
        {"F10", "F10", 0, {0, 68}},
        {"F1", "F1", WebShift, {0, 84}},
        {"F2", "F2", WebCtrl, {0, 95}},
        {"F3", "F3", WebAlt, {0, 106}},
        {"F12", "F12", 0, {0, 134}},
        // A laptop's Fn layer may report the key's other meaning; its place is still F7.
        {"AudioVolumeUp", "F7", 0, {0, 65}},
        {"x", "KeyX", WebAlt, {0, 45}},
        {"X", "KeyX", WebAlt | WebShift, {0, 45}},
        // A Mac's Option key types a character; the key's place still names the letter.
        {"\xe2\x89\x88", "KeyX", WebAlt, {0, 45}},
        // On a German layout the key labelled Z lies where a US keyboard has its Y.
        {"z", "KeyY", WebAlt, {0, 44}},
        {"q", "KeyQ", WebAlt, {0, 16}},
        {"c", "KeyC", WebCtrl, {3}},
        {"+", "NumpadAdd", 0, {'+'}},
        {"-", "NumpadSubtract", 0, {'-'}},
        {"+", "BracketRight", WebShift, {'+'}},
        {"v", "KeyV", 0, {'v'}},
        {"K", "KeyK", WebShift, {'K'}},
        {" ", "Space", 0, {' '}},
        {"Enter", "NumpadEnter", 0, {13}},
        {"Escape", "Escape", 0, {27}},
        {"Tab", "Tab", WebShift, {0, 15}},
        {"ArrowUp", "ArrowUp", 0, {0, 72}},
        // AltGr types characters: browsers add Ctrl and Alt to it.
        {"@", "KeyQ", WebCtrl | WebAlt | WebAltGraph, {'@'}},
        // What the PC's code page would give differently, and keys that give nothing.
        {"\xc3\xa1", "KeyA", 0, {}},
        {"Dead", "BracketLeft", 0, {}},
        {"Shift", "ShiftLeft", WebShift, {}},
        {"+", "NumpadAdd", WebAlt, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(webKeyCodes(c.key, c.code, c.mods), c.codes) << c.key << " " << c.code << " mods " << c.mods;
}

}  // namespace
