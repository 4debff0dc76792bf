// Input quoted in a message: every byte that would not show as itself on a terminal (control
// characters, bytes of 127 and above) and the backslash are written as escapes, so a message
// never carries an invisible character or a terminal control sequence out of a file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string printableText(std::string_view s, bool keepNewlines = false) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\\') {
            out += "\\\\";
        } else if ((b >= 32 && b < 127) || (keepNewlines && b == '\n')) {
            out += ch;
        } else if (b == '\t') {
            out += "\\t";
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}
