// Placeholders for the title, parameters and reference screens; each moves to its own file when written.
#include "common/world.h"

void showTitle(World&) {}
void chooseParameters(World&) {}
void showLineProfile(World&) {}
std::string_view describePlace(World&, int) { return {}; }
void showKeyHelp(World&) {}
