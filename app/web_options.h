// The page's options, from the query of its address: ?date=DD.MM.YYYY&hour=H skips the title
// and parameters screens as --date and --hour do, &auto=1 is --auto, &aids=1 is --aids, &scale=N
// draws the picture at N times 640 x 480 instead of the largest whole factor that fits.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

struct WebOptions {
    StartOptions start;
    int scale = 0;  // 0: the largest whole factor that fits the page
    bool aids = false;  // the console's training aids
};

// Fills `options` from the query (the address's part after '?', which may be empty). Returns
// what is wrong, one line, or an empty text when the options are accepted.
std::string parseWebQuery(std::string_view query, WebOptions& options);
