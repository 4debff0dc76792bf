// The random-number generator's state as text: the standard stream form of the Mersenne
// twister, which holds all of it, so that a resumed session draws the numbers the saved one would.
#include <sstream>

#include "platform/platform.h"

std::string Platform::randomState() const {
    std::ostringstream out;
    out << rng_;
    return out.str();
}

bool Platform::setRandomState(const std::string& state) {
    std::istringstream in(state);
    std::mt19937 restored;
    in >> restored;
    if (in.fail()) return false;
    rng_ = restored;
    return true;
}
