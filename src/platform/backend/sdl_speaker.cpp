/*
 * Queues each tone whole as 16-bit mono samples, so play() returns at once and SDL sounds it in
 * the background.
 */
#include "platform/backend/sdl_speaker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

void SdlSpeaker::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: tones are silent waits
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return;
    rate_ = have.freq;
    // SDL opens a device paused; without this queued tones would never sound.
    SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlSpeaker::play(int hz, int ms) {
    if (!device_ || hz <= 0 || ms <= 0) return;
    const int samples = int(int64_t(rate_) * ms / 1000);
    std::vector<int16_t> wave(std::size_t(std::max(samples, 0)));
    // Counts half periods, odd ones high: at 44100 samples a second, 441 Hz flips the sign every
    // 50 samples.
    for (int i = 0; i < samples; ++i) wave[std::size_t(i)] = (int64_t(i) * hz * 2 / rate_) % 2 ? 3000 : -3000;
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, wave.data(), Uint32(wave.size() * sizeof(int16_t)));
}
