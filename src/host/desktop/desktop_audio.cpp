#include "host/desktop/desktop_audio.h"

#include <algorithm>
#include <cstring>

#include "host/desktop/volume.h"

namespace {
constexpr size_t PutPiece = 256;
}

DesktopAudio::DesktopAudio() {
  // The name the desktop's sound mixer shows for the game.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zarn");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem_ = SDL_GetError();
    return;
  }
  DeviceFormat wanted{};
  wanted.freq = DeviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = DeviceFrames;
  wanted.callback = &DesktopAudio::fill;
  wanted.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &output_,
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
    next = SDL_NewAudioStream(AUDIO_S16SYS, 1, static_cast<int>(rate), output_.format,
                              output_.channels, output_.freq);
    if (next != nullptr) {
      // The card's 8-bit unsigned samples, centred on 80h, as signed 16-bit: SDL 2.26 pads
      // an 8-bit stream's end with a full-scale low value when it is flushed, a click at the
      // end of every sound. And its resampler drops about 46 ms of output when one put holds
      // more than about 512 samples (SDL issue 8036), so the block goes in small pieces.
      int16_t piece[PutPiece];
      for (size_t at = 0; at < samples.size(); at += PutPiece) {
        size_t count = std::min(PutPiece, samples.size() - at);
        for (size_t i = 0; i < count; ++i) {
          piece[i] = static_cast<int16_t>((samples[at + i] - 0x80) * 256);
        }
        SDL_AudioStreamPut(next, piece, static_cast<int>(count * sizeof piece[0]));
      }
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
    // The device was opened for signed 16-bit samples and may not change that.
    applyVolume({reinterpret_cast<int16_t*>(stream), static_cast<size_t>(got) / 2},
                audio.volume_.load(std::memory_order_relaxed));
  }
  if (got < length)
    std::memset(stream + got, audio.output_.silence, static_cast<size_t>(length - got));
}
