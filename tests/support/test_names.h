// Readable, stable names for the cases of parameterised tests: the name says what the case is,
// and it is the same in every build (GoogleTest would otherwise name a case by its index, and
// ctest by the bytes of its parameter).
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// Letters and digits of `text` kept, every other run of characters one underscore, none at
// either end ("wait 250ms" -> "wait_250ms", "click 0 80 right" -> "click_0_80_right").
inline std::string readableName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            if (gap && !name.empty()) name += '_';
            name += char(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "empty" : name;
}

// As readableName, but "+" and "#" spelled out and ":" dropped, so that cases differing only in
// them keep names of their own ("key +" -> "key_plus", "until 05:30" -> "until_0530").
inline std::string spelledName(std::string_view text) {
    std::string spelled;
    for (const char c : text) {
        if (c == '+') spelled += " plus ";
        else if (c == '#') spelled += " hash ";
        else if (c != ':') spelled += c;
    }
    return readableName(spelled);
}

// Every character spelled, spaces too, for cases whose spaces are the point (" 12" -> "sp12").
inline std::string exactName(std::string_view text) {
    std::string name;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) name += char(c);
        else if (c == ' ') name += "sp";
        else name += "x" + std::to_string(int(c));
    }
    return name.empty() ? "empty" : name;
}
