// The window's speaker: tones as a square wave on SDL's audio device. Without a device the
// tones are silent; the waiting for them is the window's own.
#pragma once

#include <SDL.h>

class SdlSpeaker {
public:
    SdlSpeaker() = default;
    ~SdlSpeaker() { close(); }
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void open();
    void close();
    // Exactly `ms` of tone at `hz`, so that it ends by itself when its time is up; whatever
    // still sounded is cut off.
    void play(int hz, int ms);

private:
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
};
