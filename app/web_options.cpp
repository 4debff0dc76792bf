/*
 * Reads the options of the page's address into a WebOptions. The query is cut at '&' and '=' while
 * still encoded, each piece is then decoded and kept as text, and only afterwards are the values
 * checked and converted. The first problem ends the work with a message, and an empty return means
 * success.
 */
#include "web_options.h"

#include <optional>
#include <vector>

#include "sim_date.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query component as the browser sends it: %XX escapes and '+' for a space.
std::string decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // %41 gives 4 * 16 + 1 = 65, the letter A; the loop's own step passes the third
            // character. An incomplete or non-hexadecimal escape such as %4 or %zz stays as
            // written.
            out.push_back(char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// A whole number lo..hi written in decimal digits only.
std::optional<int> number(const std::string& text, int lo, int hi) {
    // Three digits are enough for both ranges used here and keep n far from overflow. 05 is read
    // as 5, but 0005 is refused for its length.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

}  // namespace

std::string parseWebQuery(std::string_view query, WebOptions& o) {
    // An optional tells an absent option from one given without a value: "date" and "date=" both
    // store an empty text, which checkSimDate refuses.
    std::optional<std::string> date, hour, autoDispatch, aids, scale;
    while (!query.empty()) {
        // Splitting before decoding keeps an escaped %26 inside its value instead of ending it.
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        const std::string name = decode(part.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string{} : decode(part.substr(eq + 1));
        std::optional<std::string>* slot = name == "date" ? &date
                                         : name == "hour" ? &hour
                                         : name == "auto" ? &autoDispatch
                                         : name == "aids" ? &aids
                                         : name == "scale" ? &scale
                                                           : nullptr;
        if (slot == nullptr) return name + ": no such option (the page knows date, hour, auto, aids and scale)";
        if (slot->has_value()) return name + ": given twice";
        *slot = value;
    }

    if (date.has_value() != hour.has_value())
        return std::string(date ? "date" : "hour") + ": date and hour go together";
    // Values are collected aside, so a refusal leaves o as it was.
    WebOptions result;
    if (date) {
        if (std::string why = checkSimDate(*date, &result.start); !why.empty()) return "date: " + why;
        // The pair check above ensures that hour is present whenever date is.
        const std::optional<int> h = number(*hour, 0, 23);
        if (!h) return "hour: " + *hour + " is no hour 0..23";
        result.start.haveDate = true;
        result.start.hour = *h;
    }
    if (autoDispatch) {
        if (*autoDispatch != "0" && *autoDispatch != "1") return "auto: expected 1 (or 0), not " + *autoDispatch;
        result.start.autoDispatch = *autoDispatch == "1";
    }
    if (aids) {
        if (*aids != "0" && *aids != "1") return "aids: expected 1 (or 0), not " + *aids;
        result.aids = *aids == "1";
    }
    if (scale) {
        const std::optional<int> n = number(*scale, 1, 16);
        if (!n) return "scale: " + *scale + " is no whole factor 1..16";
        result.scale = *n;
    }
    o = result;
    return {};
}
