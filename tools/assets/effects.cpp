// The sound effects, made from a few sine partials, plucked strings and filtered noise, then
// brought to 8 bits with headroom and soft ends so that no effect clips or clicks.
#include "effects.h"

#include <algorithm>
#include <cmath>

#include "files.h"

namespace {

// The card plays 1,000,000 / (256 - 166) samples a second.
constexpr double Rate = 1'000'000.0 / (256 - VocTimeConstant);
constexpr double Pi = 3.14159265358979323846;

using Track = std::vector<double>;

size_t samplesFor(double seconds) {
  return static_cast<size_t>(std::lround(seconds * Rate));
}

double noteHz(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A plain pseudo-random sequence, the same in every build.
struct Noise {
  uint32_t state = 0x1234567u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

void addAt(Track& track, double start, const Track& sound, double gain = 1.0) {
  size_t from = samplesFor(start);
  if (track.size() < from + sound.size()) track.resize(from + sound.size(), 0.0);
  for (size_t i = 0; i < sound.size(); ++i)
    track[from + i] += sound[i] * gain;
}

// A tone of sine partials (amplitude of partial k given), with an attack and an exponential
// decay, and a gentle vibrato once it has sounded a while.
Track tone(double hz, double seconds, std::initializer_list<double> partials, double attack,
           double decay, double vibrato = 0.0) {
  Track out(samplesFor(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / Rate;
    double f = hz * (1.0 + vibrato * std::sin(2 * Pi * 5.5 * t) * std::min(t / 0.25, 1.0));
    phase += 2 * Pi * f / Rate;
    double v = 0;
    int k = 1;
    for (double a : partials) {
      if (hz * k < Rate / 2.2) v += a * std::sin(phase * k);
      ++k;
    }
    double env = std::min(t / attack, 1.0) * std::exp(-t / decay);
    out[i] = v * env;
  }
  return out;
}

// A tone whose pitch glides from one frequency to another.
Track glide(double fromHz, double toHz, double seconds, double decay) {
  Track out(samplesFor(seconds));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / Rate;
    double f = fromHz * std::pow(toHz / fromHz, t / seconds);
    phase += 2 * Pi * f / Rate;
    out[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * std::exp(-t / decay) *
             std::min(t / 0.002, 1.0);
  }
  return out;
}

// A plucked string: a burst of noise going round a delay line that slowly loses its highs.
Track pluck(double hz, double seconds, uint32_t seed, double brightness = 0.35) {
  Noise noise{seed};
  size_t period = static_cast<size_t>(std::lround(Rate / hz));
  Track line(period);
  double low = 0;
  for (double& v : line) {
    low += (noise.next() - low) * brightness;
    v = low;
  }
  Track out(samplesFor(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    size_t k = i % period;
    double v = line[k];
    line[k] = 0.996 * 0.5 * (v + line[(k + 1) % period]);
    out[i] = v;
  }
  return out;
}

// Noise through a resonant band-pass whose centre sweeps between two frequencies, shaped by a
// rise and a fall.
Track whoosh(double fromHz, double toHz, double seconds, double peakAt, uint32_t seed) {
  Noise noise{seed};
  Track out(samplesFor(seconds));
  double low = 0, band = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / seconds / Rate;
    double f = fromHz * std::pow(toHz / fromHz, t);
    double g = 2 * std::sin(Pi * f / Rate);
    double q = 0.18;
    double high = noise.next() - low - q * band;
    band += g * high;
    low += g * band;
    double env = t < peakAt ? t / peakAt : std::pow((1 - t) / (1 - peakAt), 1.6);
    out[i] = band * env;
  }
  return out;
}

// To bytes: the loudest point at 85 % of full swing, a short fade at either end, and silence
// (128) as the first and last sample, so that the card's output starts and stops without a click.
std::vector<uint8_t> toSamples(Track track, double fadeIn = 0.003, double fadeOut = 0.02) {
  double peak = 1e-9;
  for (double v : track)
    peak = std::max(peak, std::fabs(v));
  size_t in = std::max<size_t>(samplesFor(fadeIn), 1);
  size_t out = std::max<size_t>(samplesFor(fadeOut), 1);
  std::vector<uint8_t> bytes(track.size());
  for (size_t i = 0; i < track.size(); ++i) {
    double v = track[i] / peak * 0.85;
    if (i < in) v *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / static_cast<double>(in));
    size_t left = track.size() - 1 - i;
    if (left < out) {
      v *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(left) / static_cast<double>(out));
    }
    bytes[i] = static_cast<uint8_t>(std::clamp(std::lround(128 + v * 127), 1L, 255L));
  }
  return bytes;
}

// A short echo, as of a small room.
Track room(Track dry, double delay, double gain) {
  size_t d = samplesFor(delay);
  Track out = dry;
  out.resize(dry.size() + 2 * d, 0.0);
  for (size_t i = d; i < out.size(); ++i)
    out[i] += out[i - d] * gain;
  return out;
}

const std::initializer_list<double> Brass = {1.0, 0.6, 0.45, 0.3, 0.18, 0.1};
const std::initializer_list<double> Bell = {1.0, 0.0, 0.35, 0.0, 0.12};
const std::initializer_list<double> Soft = {1.0, 0.25, 0.08};

}  // namespace

std::vector<uint8_t> gameOverFanfare() {
  // G4 C5 E5 rising to a held C major chord.
  Track t;
  const int steps[] = {-2, 3, 7};
  for (int i = 0; i < 3; ++i) {
    addAt(t, 0.12 * i, tone(noteHz(steps[i]), 0.16, Brass, 0.012, 0.25), 0.8);
  }
  for (int s : {3, 7, 10, 15}) {
    addAt(t, 0.36, tone(noteHz(s), 0.85, Brass, 0.02, 0.45, 0.006), 0.5);
  }
  addAt(t, 0.36, tone(noteHz(-9), 0.85, Soft, 0.02, 0.5), 0.6);
  return toSamples(room(t, 0.07, 0.25), 0.003, 0.08);
}

std::vector<uint8_t> placedStone() {
  // A stone set down on wood: a short, low knock with a click of grit on top.
  Track t = glide(520, 360, 0.16, 0.035);
  Track knock = tone(180, 0.16, Soft, 0.001, 0.04);
  addAt(t, 0, knock, 0.7);
  Track grit = whoosh(3000, 2000, 0.012, 0.1, 99);
  addAt(t, 0, grit, 0.6);
  return toSamples(t, 0.003, 0.03);
}

std::vector<uint8_t> modeToggle() {
  // Two quick rising blips, like a switch clicking over.
  Track t;
  addAt(t, 0, tone(noteHz(19), 0.06, {1.0, 0.0, 0.3}, 0.003, 0.03));
  addAt(t, 0.065, tone(noteHz(26), 0.08, {1.0, 0.0, 0.3}, 0.003, 0.035));
  return toSamples(t, 0.002, 0.025);
}

std::vector<uint8_t> screenChange() {
  // A soft rising sweep of air with a faint chord inside it.
  Track t = whoosh(250, 2600, 0.62, 0.45, 7);
  for (int s : {-9, -5, -2})
    addAt(t, 0.05, tone(noteHz(s), 0.56, Soft, 0.2, 0.35), 0.06);
  return toSamples(t, 0.01, 0.06);
}

std::vector<uint8_t> capture() {
  // The stone knocks the other out: two knocks, then a falling chime.
  Track t;
  addAt(t, 0, glide(620, 420, 0.12, 0.03));
  addAt(t, 0.07, glide(700, 460, 0.12, 0.03), 0.8);
  addAt(t, 0.13, tone(noteHz(31), 0.30, Bell, 0.003, 0.12), 0.45);
  addAt(t, 0.19, tone(noteHz(26), 0.30, Bell, 0.003, 0.14), 0.45);
  return toSamples(room(t, 0.05, 0.2), 0.003, 0.05);
}

std::vector<uint8_t> titleTune() {
  // A little plucked tune in C over a low string, ending on a held chord.
  Track t;
  struct Note {
    double at;
    int step;
    double length;
  };
  const Note melody[] = {{0.00, 7, 0.4},  {0.16, 10, 0.4}, {0.32, 12, 0.4}, {0.48, 15, 0.5},
                         {0.72, 12, 0.4}, {0.88, 10, 0.4}, {1.04, 7, 0.4},  {1.20, 10, 0.5},
                         {1.44, 5, 0.4},  {1.60, 7, 0.4},  {1.76, 15, 0.6}};
  uint32_t seed = 11;
  for (const Note& n : melody)
    addAt(t, n.at, pluck(noteHz(n.step), n.length, seed++), 0.55);
  const Note bass[] = {{0.0, -21, 0.8}, {0.72, -24, 0.75}, {1.44, -26, 0.4}, {1.76, -21, 0.6}};
  for (const Note& n : bass)
    addAt(t, n.at, pluck(noteHz(n.step), n.length, seed++, 0.3), 0.5);
  for (int s : {3, 7})
    addAt(t, 1.76, pluck(noteHz(s), 0.6, seed++), 0.3);
  return toSamples(room(t, 0.11, 0.2), 0.003, 0.15);
}
