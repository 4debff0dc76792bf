// The mouse driver's own state, the same whichever backend feeds it: the show counter, the
// pointer's position held on the screen and within the vertical range, and the buttons. The
// backends tell it what the mouse did; the program asks it through the platform's functions.
#pragma once

#include <algorithm>

#include "platform/graphics.h"

struct MouseReading {
    int buttons = 0;  // bit 0 left, bit 1 right
    int x = 0;
    int y = 0;
};

class MouseDriver {
public:
    // The show counter: the pointer is visible at 0, hidden below; it starts hidden and a show
    // never takes it above 0, so each hide needs one show before the pointer is seen again.
    void show() {
        if (counter_ < 0) ++counter_;
    }
    void hide() { --counter_; }
    bool visible() const { return counter_ == 0; }

    // The pointer goes where it is told, held on the screen and within the vertical range.
    void moveTo(int x, int y) {
        x_ = std::clamp(x, 0, Graphics::width - 1);
        y_ = std::clamp(y, minY_, maxY_);
    }
    // Either bound may come first; both are held on the screen, and so is the pointer.
    void setVerticalRange(int minY, int maxY) {
        minY_ = std::clamp(std::min(minY, maxY), 0, Graphics::height - 1);
        maxY_ = std::clamp(std::max(minY, maxY), 0, Graphics::height - 1);
        y_ = std::clamp(y_, minY_, maxY_);
    }
    int x() const { return x_; }
    int y() const { return y_; }
    int minY() const { return minY_; }
    int maxY() const { return maxY_; }

    // A press counts until it has been read, even when the button is let go before: a quick
    // click is never missed.
    void press(int bits) {
        held_ |= bits;
        pressed_ |= bits;
    }
    void release(int bits) { held_ &= ~bits; }
    // No button is held any longer (the window or page lost the mouse); presses not yet read
    // still count.
    void releaseAll() { held_ = 0; }
    // Held and pressed alike are gone, unread: the click went by before anybody looked.
    void forgetButtons() { held_ = pressed_ = 0; }
    // A button is held or a press waits to be read.
    bool anyButton() const { return (held_ | pressed_) != 0; }

    // The buttons held and those pressed since the last reading, where the pointer is.
    MouseReading read() {
        const MouseReading r{held_ | pressed_, x_, y_};
        pressed_ = 0;
        return r;
    }

private:
    int counter_ = -1;
    int x_ = Graphics::width / 2, y_ = Graphics::height / 2;
    int minY_ = 0, maxY_ = Graphics::height - 1;
    int held_ = 0;
    int pressed_ = 0;
};
