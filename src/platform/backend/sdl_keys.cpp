/*
 * Turns SDL key presses and typed text into PC key codes. A press goes through pcKeyCodes, which
 * gives one code, a 0 followed by a second code, or nothing when the key is left to text input;
 * typed text goes through pcCharacterCode. keyPressGivesCodes uses the same modifier tests, which
 * keeps the two paths from both reporting one key.
 */
#include "platform/backend/sdl_keys.h"

#include "platform/keys.h"

namespace {

// KMOD_MODE is AltGr, which types characters on many layouts, so it must not count as Alt.
bool altHeld(Uint16 mod) { return (mod & KMOD_ALT) && !(mod & KMOD_MODE); }
bool ctrlHeld(Uint16 mod) { return (mod & KMOD_CTRL) != 0; }

}  // namespace

// When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift.
std::vector<int> pcKeyCodes(SDL_Keycode key, Uint16 mod) {
    const bool alt = altHeld(mod), ctrl = ctrlHeld(mod), shift = (mod & KMOD_SHIFT) != 0;
    if (SDLK_F1 <= key && key <= SDLK_F10) {
        // Relies on SDL numbering F1 to F10 in sequence: Shift+F3 gives 84 + 2 = 86.
        const int n = int(key - SDLK_F1);
        if (alt) return {0, pcKeys::altF1 + n};
        if (ctrl) return {0, pcKeys::ctrlF1 + n};
        if (shift) return {0, pcKeys::shiftF1 + n};
        return {0, pcKeys::f1 + n};
    }
    if (SDLK_a <= key && key <= SDLK_z) {
        if (alt) return {0, pcKeys::altLetterCodes[key - SDLK_a]};
        // Ctrl+A to Ctrl+Z become 1 to 26, so Ctrl+C gives 3.
        if (ctrl) return {int(key - SDLK_a) + 1};
        return {};  // typed text
    }
    switch (key) {
    case SDLK_F11: return {0, pcKeys::f11};
    case SDLK_F12: return {0, pcKeys::f12};
    case SDLK_RETURN: case SDLK_KP_ENTER: return {pcKeys::enter};
    case SDLK_ESCAPE: return {pcKeys::esc};
    case SDLK_BACKSPACE: return {pcKeys::backspace};
    case SDLK_TAB: return shift ? std::vector<int>{0, pcKeys::shiftTab} : std::vector<int>{pcKeys::tab};
    case SDLK_UP: return {0, pcKeys::up};
    case SDLK_DOWN: return {0, pcKeys::down};
    case SDLK_LEFT: return {0, pcKeys::left};
    case SDLK_RIGHT: return {0, pcKeys::right};
    case SDLK_HOME: return {0, pcKeys::home};
    case SDLK_END: return {0, pcKeys::end};
    case SDLK_PAGEUP: return {0, pcKeys::pageUp};
    case SDLK_PAGEDOWN: return {0, pcKeys::pageDown};
    case SDLK_INSERT: return {0, pcKeys::insert};
    case SDLK_DELETE: return {0, pcKeys::del};
    default: return {};
    }
}

int pcCharacterCode(const char* utf8) {
    // Only single-byte text passes. The empty string is caught before the second byte is read.
    if (utf8 == nullptr || utf8[0] == 0 || utf8[1] != 0) return -1;
    const unsigned char c = static_cast<unsigned char>(utf8[0]);
    return c >= 32 && c < 127 ? c : -1;
}

bool keyPressGivesCodes(Uint16 mod) { return altHeld(mod) || ctrlHeld(mod); }
