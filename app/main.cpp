// Entry point: options, the chosen backend, and the program.
#include <cstdio>

#include "common/world.h"
#include "platform/headless.h"

int main() {
    HeadlessPlatform pc(".", CalendarDate{2001, 6, 10}, 5 * 3600 * 1000);
    World w(pc);
    try {
        return runProgram(w, StartOptions{true, 10, 6, 2001, 5});
    } catch (const ProgramExit& e) {
        return e.code;
    }
}
