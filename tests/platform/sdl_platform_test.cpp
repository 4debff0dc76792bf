// The window backend's translation of SDL's events into the PC's key codes and the mouse
// driver's view, run on SDL's dummy video driver so that no display is needed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/types.h"
#include "console/world.h"
#include "platform/backend/sdl_platform.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"

namespace {

// An empty list means that the key press itself gives no code and the character is left to the
// text event. Extended keys give 0 and then their second code, which Shift changes: F1 is 59 alone
// and 84 with Shift.
TEST(SdlKeys, KeyPressesGiveThePcCodes) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        std::vector<int> codes;
    } cases[] = {
        {SDLK_F1, KMOD_NONE, {0, 59}},  {SDLK_F7, KMOD_NONE, {0, 65}},   {SDLK_F10, KMOD_NONE, {0, 68}},
        {SDLK_x, KMOD_LALT, {0, 45}},   {SDLK_x, KMOD_RALT, {0, 45}},    {SDLK_q, KMOD_LALT, {0, 16}},
        {SDLK_F1, KMOD_LSHIFT, {0, 84}}, {SDLK_RETURN, KMOD_NONE, {13}}, {SDLK_KP_ENTER, KMOD_NONE, {13}},
        {SDLK_ESCAPE, KMOD_NONE, {27}}, {SDLK_c, KMOD_LCTRL, {3}},       {SDLK_UP, KMOD_NONE, {0, 72}},
        // Characters come as typed text, so "+" is "+" on every keyboard layout.
        {SDLK_x, KMOD_NONE, {}},        {SDLK_PLUS, KMOD_NONE, {}},      {SDLK_x, KMOD_MODE, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcKeyCodes(c.key, c.mod), c.codes) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    EXPECT_EQ(pcCharacterCode("+"), 43);
    EXPECT_EQ(pcCharacterCode("K"), 75);
    EXPECT_EQ(pcCharacterCode(" "), 32);
    // The two bytes are one accented letter in UTF-8. Codes are taken over for plain characters
    // only, so this one is turned down with -1.
    EXPECT_EQ(pcCharacterCode("\xc3\xa1"), -1) << "a letter the PC's code page would give differently";
}

// The picture is 640 x 480 and the tighter side decides: 1920 x 1050 would take 3 across but only
// 2 down, and 1279 misses the second 640 by one pixel. The scale never drops below 1, even at 800
// x 400, where the height does not fit once.
TEST(SdlWindow, ScaleIsTheLargestWholeFactorThatFits) {
    struct Case {
        int w, h, scale;
    } cases[] = {{1920, 1050, 2}, {1920, 1080, 2}, {2560, 1440, 3}, {1280, 960, 2}, {1279, 960, 1}, {800, 400, 1}};
    for (const Case& c : cases) EXPECT_EQ(fitScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

class SdlDummy : public testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when it is initialised, so both variables must be set before the
        // platform is created.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pc = std::make_unique<SdlPlatform>(scratchDir("sdl").string(), WindowOptions{});
        pc->openGraphics();
        // Opening the window can queue events of its own. They are collected and thrown away here,
        // so that a test finds only what it pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The platform goes first, while the dummy drivers are still the chosen ones.
        pc.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }

    // SDL copies the event into its queue, so a local one will do. A result of 1 means queued; 0
    // would mean that a filter dropped it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        push(e);
    }
    static void text(const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, t, sizeof e.text.text);
        push(e);
    }
    static void button(Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        push(e);
    }

    std::unique_ptr<SdlPlatform> pc;
};

TEST_F(SdlDummy, KeysArriveInOrderAsTheKeyboardBufferGivesThem) {
    key(SDLK_F3);
    text("+");
    // One text event may carry several characters, and each must become a key of its own.
    text("vK");
    EXPECT_TRUE(pc->keyPressed());
    for (int expected : {0, 61, int('+'), int('v'), int('K')}) EXPECT_EQ(pc->readKey(), expected);
    EXPECT_FALSE(pc->keyPressed());
}

TEST_F(SdlDummy, AltXTypesNoLetterBesideIt) {
    // A text event has no modifier field, so Alt is set in SDL's keyboard state as well as in the
    // key event. That state is global to the process and is put back at the end.
    SDL_SetModState(KMOD_LALT);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_x;
    e.key.keysym.mod = KMOD_LALT;
    push(e);
    text("x");
    EXPECT_EQ(pc->readKey(), 0);
    EXPECT_EQ(pc->readKey(), 45);
    EXPECT_FALSE(pc->keyPressed());
    SDL_SetModState(KMOD_NONE);
}

TEST_F(SdlDummy, QuickClickIsSeenOnceAndTheRangeHoldsThePointer) {
    pc->setVerticalRange(80, 479);
    // The press comes at y 30, above the range, and is read at 80, while x stays as it was.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 30);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 200, 30);
    MouseReading r = pc->readMouseOnce();
    EXPECT_EQ(r.buttons, 2) << "pressed and let go between two readings";
    EXPECT_EQ(r.x, 200);
    EXPECT_EQ(r.y, 80);
    EXPECT_EQ(pc->readMouseOnce().buttons, 0);

    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 300);
    EXPECT_EQ(pc->readMouseOnce().buttons, 1);
    EXPECT_EQ(pc->readMouseOnce().buttons, 1) << "still held";
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 300);
    EXPECT_EQ(pc->readMouseOnce().buttons, 0);
}

TEST_F(SdlDummy, PointerFollowsTheDriversShowCounter) {
    EXPECT_FALSE(pc->pointerVisible());
    pc->showPointer();
    pc->showPointer();
    EXPECT_TRUE(pc->pointerVisible());
    pc->hidePointer();
    EXPECT_FALSE(pc->pointerVisible());
}

TEST_F(SdlDummy, ClosingTheWindowBeforeTheMainLoopIsKoniec) {
    // A white pixel on the screen beforehand makes the clearing visible; on a black screen the
    // last check would prove nothing.
    pc->gfx().putPixel(5, 5, White);
    quit();
    try {
        pc->pass(false);
        FAIL() << "the program went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
    }
    EXPECT_EQ(pc->gfx().getPixel(5, 5), Black) << "the screen is cleared, as by < KONIEC >";
}

TEST_F(SdlDummy, ClosingTheWindowInTheMainLoopIsAltX) {
    // This flag alone makes the difference from the test before: the close now arrives as the two
    // codes of Alt+X, and pass() returns instead of throwing.
    pc->setMainLoopRunning(true);
    quit();
    pc->pass(false);
    ASSERT_TRUE(pc->keyPressed());
    EXPECT_EQ(pc->readKey(), 0);
    EXPECT_EQ(pc->readKey(), 45);
}

TEST_F(SdlDummy, ToneWaitsItsWholeLength) {
    const Uint64 before = SDL_GetTicks64();
    pc->tone(440, 30);
    // Real time is measured, so only the lower bound is checked; a busy machine may take longer.
    EXPECT_GE(SDL_GetTicks64() - before, 30u);
}

}  // namespace

namespace {

// F10 and a close of the window in one go: the pause swallows the Alt+X the close gives, and
// the program still ends in order, with the quit records of the standing trains.
TEST(SdlWindowClose, DuringThePauseEndsTheProgramInOrder) {
    namespace fs = std::filesystem;
    const std::filesystem::path dir = withRailwayData(scratchDir("sdl-pause-close"));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int code = -1;
    {
        // The inner block ends the World and then the platform before the variables are unset and
        // the record file is looked at.
        SdlPlatform pc(dir.string(), WindowOptions{});
        World w(pc);
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F10;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // The event is a union, so it is cleared before reuse. Both events are queued before the
        // program starts, which puts the close right behind F10.
        e = SDL_Event{};
        e.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        try {
            code = runProgram(w, StartOptions{true, 10, 6, 2001, 5});
        } catch (const ProgramExit& x) {
            // Adding 100 keeps an end by exception apart from a normal return: even ProgramExit
            // with code 0 would give 100 and fail the check for 0.
            code = 100 + x.code;
        }
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(code, 0);
    const auto size = fs::file_size(dir / "PROTOKOL.DAT");
    EXPECT_GT(size, 0u);
    // A record is 14 bytes long, so a remainder would mean one was cut short.
    EXPECT_EQ(size % 14, 0u);
    fs::remove_all(dir);
}

}  // namespace
