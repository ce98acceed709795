#pragma once
// The sound card's blocks through the default audio device. Each block is 8-bit unsigned mono
// at the rate the card's time constant gave; SDL resamples it to the device. A new block cuts
// off the one still playing, as the card's single-cycle DMA did.
//
// While the card plays nothing the device is closed, and the sound server with it has nothing
// to do: a paused device still runs its thread at full rate. It opens again when a sound may be
// coming (the player pressed something) or at the latest for the next block.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

// What the sound device was opened with (rate, sample format, channels, buffer): the structure
// that SDL_OpenAudioDevice fills in through its fourth parameter.
template <typename>
struct OpenedFormat;
template <typename Result, typename... Parameters>
struct OpenedFormat<Result (*)(Parameters...)> {
  using type = std::remove_pointer_t<std::tuple_element_t<3, std::tuple<Parameters...>>>;
};
using DeviceFormat = OpenedFormat<decltype(&SDL_OpenAudioDevice)>::type;

class DesktopAudio {
 public:
  // Nothing is opened yet: the sound server's connection and the device take as long as
  // drawing the first picture, and the card plays nothing before it. See start().
  DesktopAudio();
  ~DesktopAudio();
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

  // Opens the default device, once: the first call does, the ones after give its answer.
  // A block played before it starts the device itself. Whether there is a device, as open().
  bool start();
  // Whether there is a device to play on; without one every block plays as silence. One at
  // rest while the card is silent still counts.
  bool open() const { return available_; }
  // Whether the device is open now, not at rest.
  bool playing() const;
  // Why no device could be opened, for a note to the player.
  const std::string& problem() const { return problem_; }
  // The device's format as it was opened.
  const DeviceFormat& output() const { return output_; }
  void play(uint32_t rate, std::span<const uint8_t> samples);
  // The share of full loudness heard, 0 to 100; takes effect within a device buffer.
  void setVolume(int percent) { volume_.store(percent, std::memory_order_relaxed); }
  int volume() const { return volume_.load(std::memory_order_relaxed); }
  void close();
  // Closes the device once it has played nothing for `silence`; a device at rest costs neither
  // this process nor the sound server anything.
  void restAfter(std::chrono::milliseconds silence);
  // Opens a device at rest again ahead of a sound that may be coming.
  void wake();
  // How long the last opening of the device took, for the benchmarks' log.
  std::chrono::microseconds lastOpening() const { return lastOpening_; }

  // About 11 ms at 44.1 kHz: a sound starts well within 30 ms of the program starting it.
  static constexpr int DeviceFrames = 512;
  static constexpr int DeviceRate = 44100;

 private:
  static void fill(void* self, Uint8* stream, int length);
  // Opens the device with the format it was first opened with; under deviceMutex_.
  bool openDevice();

  mutable std::mutex deviceMutex_;  // device_ between the program's and the window's threads
  SDL_AudioDeviceID device_ = 0;
  bool available_ = false;
  // start() has been: available_, output_ and problem_ are set (written under the lock).
  std::atomic<bool> started_ = false;
  std::chrono::microseconds lastOpening_{0};
  // Set by the audio thread: whether what it last played ran out, and SDL's ticks since then.
  std::atomic<bool> silent_ = false;
  std::atomic<Uint64> silentSince_ = 0;
  DeviceFormat output_{};
  SDL_AudioStream* playing_ = nullptr;  // touched by the audio thread under the device lock
  std::atomic<int> volume_ = 100;
  std::string problem_;
};
