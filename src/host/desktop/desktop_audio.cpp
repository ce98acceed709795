#include "host/desktop/desktop_audio.h"

#include <cstring>

DesktopAudio::DesktopAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem_ = SDL_GetError();
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = DeviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = DeviceFrames;
  wanted.callback = &DesktopAudio::fill;
  wanted.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    problem_ = SDL_GetError();
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

DesktopAudio::~DesktopAudio() {
  close();
}

void DesktopAudio::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (playing_ != nullptr) {
    SDL_FreeAudioStream(playing_);
    playing_ = nullptr;
  }
}

void DesktopAudio::play(uint32_t rate, std::span<const uint8_t> samples) {
  if (device_ == 0) return;
  SDL_AudioStream* next = nullptr;
  if (rate > 0 && !samples.empty()) {
    next = SDL_NewAudioStream(AUDIO_U8, 1, static_cast<int>(rate), spec_.format, spec_.channels,
                              spec_.freq);
    if (next != nullptr) {
      SDL_AudioStreamPut(next, samples.data(), static_cast<int>(samples.size()));
      SDL_AudioStreamFlush(next);
    }
  }
  SDL_LockAudioDevice(device_);
  SDL_AudioStream* cut = playing_;
  playing_ = next;
  SDL_UnlockAudioDevice(device_);
  if (cut != nullptr) SDL_FreeAudioStream(cut);
}

void DesktopAudio::fill(void* self, Uint8* stream, int length) {
  auto& audio = *static_cast<DesktopAudio*>(self);
  int got = 0;
  if (audio.playing_ != nullptr) {
    got = SDL_AudioStreamGet(audio.playing_, stream, length);
    if (got < 0) got = 0;
  }
  if (got < length)
    std::memset(stream + got, audio.spec_.silence, static_cast<size_t>(length - got));
}
