// Basic types shared by every subsystem: simulated time, fixed-capacity strings, program exit.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Tenths of a simulated second since midnight of the first simulated day.
using SimTime = int32_t;

// A time field holding this value has nothing pending.
inline constexpr SimTime idleTime = 2147483647;

// One tenth-second count per day; timetable minute m is m * 600.
inline constexpr SimTime tenthsPerDay = 864000;
inline constexpr SimTime tenthsPerSecond = 10;
inline constexpr SimTime tenthsPerMinute = 600;
inline constexpr SimTime tenthsPerHour = 36000;
// Minutes, as the timetable and the depots' plans count them.
inline constexpr int32_t minutesPerDay = 1440;

// A text field of fixed capacity N: a length byte and N character bytes, of which only the
// first `length` count. Assignment cuts longer texts and zeroes the unused bytes, so a record
// written from it never carries stale characters.
template <std::size_t N>
struct FixedString {
    uint8_t length = 0;
    std::array<char, N> chars{};

    FixedString() = default;
    FixedString(std::string_view s) { assign(s); }  // NOLINT: implicit by design

    void assign(std::string_view s) {
        length = static_cast<uint8_t>(std::min(s.size(), N));
        chars.fill(0);
        std::copy_n(s.data(), length, chars.data());
    }
    void clear() { assign({}); }
    bool empty() const { return length == 0; }
    std::string_view view() const { return {chars.data(), std::min<std::size_t>(length, N)}; }
    std::string str() const { return std::string(view()); }

    FixedString& operator=(std::string_view s) { assign(s); return *this; }
    friend bool operator==(const FixedString& a, std::string_view b) { return a.view() == b; }
    template <std::size_t M>
    friend bool operator==(const FixedString& a, const FixedString<M>& b) { return a.view() == b.view(); }
};

using TrainNumber = FixedString<6>;

// Ends the program with an exit code. Thrown instead of calling exit() so that the headless
// runner and the tests can observe how a run ended; main() turns it into the process status.
struct ProgramExit {
    int code;
};
