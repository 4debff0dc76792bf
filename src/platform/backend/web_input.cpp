#include "platform/backend/web_input.h"

#include <string>

#include "platform/keys.h"

namespace {

// F1..F12 as 1..12, 0 for anything else.
int functionKeyNumber(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

// The letter a key stands for with Alt or Ctrl held: the one it types where that is a plain
// letter, else the one at its place on the keyboard (a Mac's Option key types other
// characters). 0 for keys that are no letter.
char letterOf(std::string_view key, std::string_view code) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return char(code[3] - 'A' + 'a');
    return 0;
}

}  // namespace

std::vector<int> webKeyCodes(std::string_view key, std::string_view code, int modifiers) {
    // AltGr types characters on many layouts, and browsers report it as Ctrl and Alt as well.
    const bool altGraph = (modifiers & WebAltGraph) != 0;
    const bool alt = (modifiers & WebAlt) != 0 && !altGraph;
    const bool ctrl = (modifiers & WebCtrl) != 0 && !altGraph;
    const bool shift = (modifiers & WebShift) != 0;

    // Function keys by their place, which does not depend on the layout.
    int f = functionKeyNumber(code);
    if (f == 0) f = functionKeyNumber(key);
    if (f >= 1 && f <= 10) {
        const int n = f - 1;
        if (alt) return {0, pcKeys::altF1 + n};
        if (ctrl) return {0, pcKeys::ctrlF1 + n};
        if (shift) return {0, pcKeys::shiftF1 + n};
        return {0, pcKeys::f1 + n};
    }
    if (f == 11) return {0, pcKeys::f11};
    if (f == 12) return {0, pcKeys::f12};

    if (alt || ctrl) {
        if (const char letter = letterOf(key, code); letter != 0) {
            if (alt) return {0, pcKeys::altLetterCodes[letter - 'a']};
            return {letter - 'a' + 1};
        }
    }

    if (key == "Enter") return {pcKeys::enter};
    if (key == "Escape") return {pcKeys::esc};
    if (key == "Backspace") return {pcKeys::backspace};
    if (key == "Tab") return shift ? std::vector<int>{0, pcKeys::shiftTab} : std::vector<int>{pcKeys::tab};
    if (key == "ArrowUp") return {0, pcKeys::up};
    if (key == "ArrowDown") return {0, pcKeys::down};
    if (key == "ArrowLeft") return {0, pcKeys::left};
    if (key == "ArrowRight") return {0, pcKeys::right};
    if (key == "Home") return {0, pcKeys::home};
    if (key == "End") return {0, pcKeys::end};
    if (key == "PageUp") return {0, pcKeys::pageUp};
    if (key == "PageDown") return {0, pcKeys::pageDown};
    if (key == "Insert") return {0, pcKeys::insert};
    if (key == "Delete") return {0, pcKeys::del};

    // A character the key typed; with Alt or Ctrl the key press alone counts, as on the PC.
    if (!alt && !ctrl && key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        if (c >= 32 && c < 127) return {c};
    }
    return {};
}
