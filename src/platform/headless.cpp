#include "platform/headless.h"

#include "common/types.h"

#include <algorithm>
#include <cstdio>

HeadlessPlatform::HeadlessPlatform(std::string workDir, CalendarDate date, int64_t startMs, int stepMs)
    : Platform(std::move(workDir)), date_(date), ms_(startMs), stepMs_(stepMs) {}

void HeadlessPlatform::textWriteLine(std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void HeadlessPlatform::advance(int64_t ms) {
    ms_ += ms;
    if (waitLeftMs_ > 0) waitLeftMs_ = std::max<int64_t>(0, waitLeftMs_ - ms);
    if (holdLeftMs_ >= 0) {
        holdLeftMs_ -= ms;
        if (holdLeftMs_ < 0) buttons_ = 0;
    }
}

void HeadlessPlatform::feed() {
    while (!events_.empty() && waitLeftMs_ <= 0 && holdLeftMs_ < 0) {
        InputEvent e = events_.front();
        events_.pop_front();
        switch (e.kind) {
        case InputEvent::Key: keys_.push_back(e.key); break;
        case InputEvent::Move: setPointer(e.x, e.y); break;
        case InputEvent::Press:
            setPointer(e.x, e.y);
            buttons_ = e.buttons;
            holdLeftMs_ = e.ms;  // 0: released after one reading
            return;              // the press must be seen before anything else happens
        case InputEvent::WaitMs: waitLeftMs_ = e.ms; break;
        }
    }
}

bool HeadlessPlatform::keyPressed() {
    feed();
    return !keys_.empty();
}

int HeadlessPlatform::readKey() {
    for (;;) {
        feed();
        if (!keys_.empty()) {
            int k = keys_.front();
            keys_.pop_front();
            return k;
        }
        if (events_.empty() && waitLeftMs_ <= 0 && holdLeftMs_ < 0) {
            if (onInputExhausted) onInputExhausted();
            throw ProgramExit{3};
        }
        advance(stepMs_);
    }
}

MouseReading HeadlessPlatform::readMouseOnce() {
    feed();
    MouseReading r{buttons_, mouseX_, mouseY_};
    if (holdLeftMs_ == 0) {  // a click: pressed for exactly one reading
        holdLeftMs_ = -1;
        buttons_ = 0;
    } else if (holdLeftMs_ > 0) {
        advance(stepMs_);  // reading a held button is a blocking wait in virtual time
    }
    return r;
}

void HeadlessPlatform::setPointer(int x, int y) {
    mouseX_ = std::clamp(x, 0, 639);
    mouseY_ = std::clamp(y, minY_, maxY_);
}

void HeadlessPlatform::setVerticalRange(int minY, int maxY) {
    minY_ = minY;
    maxY_ = maxY;
    mouseY_ = std::clamp(mouseY_, minY_, maxY_);
}

void HeadlessPlatform::tone(int hz, int ms) {
    tones_.push_back({hz, ms, ms_});
    advance(ms);
}

RealTime HeadlessPlatform::now() {
    int64_t t = ms_ % 86400000;
    return RealTime{int(t / 3600000), int(t / 60000 % 60), int(t / 1000 % 60), int(t / 10 % 100)};
}

void HeadlessPlatform::pass(bool) {
    advance(stepMs_);
    feed();
    if (afterPass) afterPass();
    if (inputExhausted() && onInputExhausted) onInputExhausted();
}
