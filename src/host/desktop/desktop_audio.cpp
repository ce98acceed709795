#include "host/desktop/desktop_audio.h"

#include <algorithm>
#include <cstring>

#include "host/desktop/sdl_start_lock.h"
#include "host/desktop/volume.h"

namespace {
constexpr size_t PutPiece = 256;
}

DesktopAudio::DesktopAudio() {
  // The name the desktop's sound mixer shows for the game.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Zarn");
}

bool DesktopAudio::start() {
  std::lock_guard lock(deviceMutex_);
  if (!started_.load(std::memory_order_relaxed)) {
    std::lock_guard starting(sdlStartLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      problem_ = SDL_GetError();
    } else {
      available_ = openDevice();
      if (!available_) problem_ = SDL_GetError();
    }
    started_.store(true, std::memory_order_release);
  }
  return available_;
}

DesktopAudio::~DesktopAudio() {
  close();
}

bool DesktopAudio::openDevice() {
  auto begun = std::chrono::steady_clock::now();
  DeviceFormat wanted{};
  wanted.freq = DeviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = DeviceFrames;
  wanted.callback = &DesktopAudio::fill;
  wanted.userdata = this;
  // Opened again after a rest, the device takes the format it was first given, which the
  // blocks' streams convert to (and which the program's thread reads without the lock); SDL
  // converts to whatever the device now has.
  int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
  if (available_) {
    wanted.freq = output_.freq;
    wanted.channels = output_.channels;
    changes = 0;
  }
  silent_.store(false);
  DeviceFormat obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, changes);
  if (device_ == 0) return false;
  if (!available_) output_ = obtained;
  SDL_PauseAudioDevice(device_, 0);
  lastOpening_ = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begun);
  return true;
}

bool DesktopAudio::playing() const {
  std::lock_guard lock(deviceMutex_);
  return device_ != 0;
}

void DesktopAudio::close() {
  std::lock_guard lock(deviceMutex_);
  available_ = false;
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (playing_ != nullptr) {
    SDL_FreeAudioStream(playing_);
    playing_ = nullptr;
  }
}

void DesktopAudio::restAfter(std::chrono::milliseconds silence) {
  if (!silent_.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(deviceMutex_);
  if (device_ == 0 || !silent_.load()) return;
  if (SDL_GetTicks64() - silentSince_.load() < static_cast<Uint64>(silence.count())) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (playing_ != nullptr) {
    SDL_FreeAudioStream(playing_);
    playing_ = nullptr;
  }
}

void DesktopAudio::wake() {
  std::lock_guard lock(deviceMutex_);
  if (available_ && device_ == 0) openDevice();
}

void DesktopAudio::play(uint32_t rate, std::span<const uint8_t> samples) {
  // A block before the start: the device is had now, and the block plays whole on it.
  if (!started_.load(std::memory_order_acquire)) start();
  if (!available_) return;
  if (samples.empty() || rate == 0) {
    // Silence: nothing to open a device at rest for.
    std::lock_guard lock(deviceMutex_);
    if (device_ == 0) return;
  }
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
  SDL_AudioStream* cut = next;
  {
    std::lock_guard lock(deviceMutex_);
    if (device_ == 0 && next != nullptr) openDevice();
    if (device_ != 0) {
      SDL_LockAudioDevice(device_);
      cut = playing_;
      playing_ = next;
      silent_.store(false);
      SDL_UnlockAudioDevice(device_);
    }
  }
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
  if (got < length) {
    std::memset(stream + got, audio.output_.silence, static_cast<size_t>(length - got));
    if (!audio.silent_.load(std::memory_order_relaxed)) {
      audio.silentSince_.store(SDL_GetTicks64());
      audio.silent_.store(true);
    }
  }
}
