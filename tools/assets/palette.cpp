/*
 * Turns painted canvases into pictures that share one 256-entry palette. The colours of the plain
 * pixels are counted on a six-bit grid, split by median cut into as many groups as there are free
 * entries, and refined by matching colours to entries and moving the entries to the means. The
 * free entries are then renumbered by use, and each pixel is looked up through its grid colour.
 * Pixels painted with an entry of their own skip all this and keep that number.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

using Key = uint32_t;  // a colour on the six-bit grid: r << 12 | g << 6 | b

// The clamp keeps paint outside 0 to 1 from wrapping in the byte. Halves round up: 0.5 gives 31.5,
// so 32.
uint8_t toSix(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 63));
}

// Three six-bit parts make an 18-bit key, so a table of 1 << 18 covers every colour; pure red is
// 63 << 12 = 258048.
Key keyOf(Rgb c) {
  return static_cast<Key>(toSix(c.r)) << 12 | static_cast<Key>(toSix(c.g)) << 6 | toSix(c.b);
}

struct Vec3 {
  double r = 0, g = 0, b = 0;
};

Vec3 vecOf(Key k) {
  return {static_cast<double>(k >> 12 & 63), static_cast<double>(k >> 6 & 63),
          static_cast<double>(k & 63)};
}

Vec3 vecOf(DacColour c) {
  return {double(c.r), double(c.g), double(c.b)};
}

// Green counts most and blue least for the eye.
double distance(const Vec3& a, const Vec3& b) {
  double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

struct Weighted {
  Key key;
  double count;
};

// A group of colours that will share one entry. The error and mean are stored, so measure must run
// again whenever the colours change.
struct Box {
  std::vector<Weighted> colours;
  double error = 0;  // weighted squared spread about the mean
  Vec3 mean;
};

// Takes two passes, since the spread can only be summed once the mean is known. The total count is
// the divisor, so the box needs at least one colour.
void measure(Box& box) {
  double n = 0;
  Vec3 sum;
  for (const auto& w : box.colours) {
    Vec3 v = vecOf(w.key);
    sum.r += v.r * w.count;
    sum.g += v.g * w.count;
    sum.b += v.b * w.count;
    n += w.count;
  }
  box.mean = {sum.r / n, sum.g / n, sum.b / n};
  box.error = 0;
  for (const auto& w : box.colours)
    box.error += distance(vecOf(w.key), box.mean) * w.count;
}

// Starts with one box of all colours and keeps splitting the one with the largest error, so
// entries go where the loss is greatest.
std::vector<Vec3> medianCut(std::vector<Weighted> colours, size_t wanted) {
  std::vector<Box> boxes(1);
  boxes[0].colours = std::move(colours);
  measure(boxes[0]);
  while (boxes.size() < wanted) {
    auto worst = std::max_element(boxes.begin(), boxes.end(),
                                  [](const Box& a, const Box& b) { return a.error < b.error; });
    // If even the worst box has no spread, no split can help. The result is then shorter than
    // wanted, and the caller must allow for that.
    if (worst->colours.size() < 2 || worst->error <= 0) break;
    // Split across the channel with the widest weighted spread.
    std::array<double, 3> spread{};
    for (const auto& w : worst->colours) {
      Vec3 v = vecOf(w.key);
      spread[0] += 3 * (v.r - worst->mean.r) * (v.r - worst->mean.r) * w.count;
      spread[1] += 4 * (v.g - worst->mean.g) * (v.g - worst->mean.g) * w.count;
      spread[2] += 2 * (v.b - worst->mean.b) * (v.b - worst->mean.b) * w.count;
    }
    int axis = static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    // Axis 0, 1 or 2 gives a shift of 12, 6 or 0, which picks red, green or blue out of the key.
    int shiftBits = 12 - 6 * axis;
    auto channel = [shiftBits](const Weighted& w) { return w.key >> shiftBits & 63; };
    std::sort(worst->colours.begin(), worst->colours.end(),
              [&](const Weighted& a, const Weighted& b) {
                // The keys are distinct, so breaking ties by key leaves one possible order and the
                // split comes out the same in every run.
                return channel(a) != channel(b) ? channel(a) < channel(b) : a.key < b.key;
              });
    double total = 0;
    for (const auto& w : worst->colours)
      total += w.count;
    double run = 0;
    size_t cut = 1;
    for (; cut < worst->colours.size(); ++cut) {
      run += worst->colours[cut - 1].count;
      if (run >= total / 2) break;
    }
    // Both halves must keep a colour. With counts 1, 1, 5 the run is only 2 of 7 before the last
    // colour, so the loop ends at cut 3 and the clamp brings it back to 2.
    cut = std::clamp<size_t>(cut, 1, worst->colours.size() - 1);
    Box second;
    second.colours.assign(worst->colours.begin() + static_cast<long>(cut), worst->colours.end());
    worst->colours.resize(cut);
    measure(*worst);
    measure(second);
    // Adding a box can move the vector's storage and leave worst dangling, so this comes last and
    // worst is found afresh each round.
    boxes.push_back(std::move(second));
  }
  std::vector<Vec3> means;
  for (const auto& b : boxes)
    means.push_back(b.mean);
  return means;
}

}  // namespace

std::vector<IndexedPicture> quantise(const std::vector<const Canvas*>& canvases,
                                     const PalettePlan& plan) {
  // The colours wanted, on the six-bit grid the DAC shows.
  std::vector<double> counts(1 << 18, 0.0);
  for (const Canvas* c : canvases) {
    for (size_t i = 0; i < ScreenPixels; ++i) {
      // Pixels with a set entry are not counted, so they don't pull the free colours towards
      // themselves.
      if (c->entry[i] == NoEntry) counts[keyOf(c->colour[i])] += 1;
    }
  }
  std::vector<Weighted> colours;
  for (Key k = 0; k < counts.size(); ++k) {
    if (counts[k] > 0) colours.push_back({k, counts[k]});
  }

  std::vector<int> freeEntries, usable;
  for (int i = 0; i < 256; ++i) {
    // Fixed entries can be matched but not changed; reserved ones are in neither list, so no plain
    // pixel lands on them.
    if (plan.use[static_cast<size_t>(i)] == EntryUse::Free) freeEntries.push_back(i);
    if (plan.use[static_cast<size_t>(i)] != EntryUse::Reserved) usable.push_back(i);
  }

  std::vector<Vec3> centres(256);
  for (int i = 0; i < 256; ++i)
    centres[static_cast<size_t>(i)] = vecOf(plan.colours[static_cast<size_t>(i)]);
  std::vector<Vec3> cut = medianCut(colours, freeEntries.size());
  for (size_t i = 0; i < freeEntries.size(); ++i) {
    centres[static_cast<size_t>(freeEntries[i])] = i < cut.size() ? cut[i] : Vec3{};
  }

  std::vector<int> nearest(colours.size());
  auto assign = [&] {
    for (size_t c = 0; c < colours.size(); ++c) {
      Vec3 v = vecOf(colours[c].key);
      double best = 1e300;
      for (int e : usable) {
        double d = distance(v, centres[static_cast<size_t>(e)]);
        // The strict comparison gives a tie to the lowest entry.
        if (d < best) best = d, nearest[c] = e;
      }
    }
  };
  // A few rounds of moving each free entry to the mean of the colours it stands for.
  for (int round = 0; round < 8; ++round) {
    assign();
    std::vector<Vec3> sum(256);
    std::vector<double> n(256, 0.0);
    for (size_t c = 0; c < colours.size(); ++c) {
      Vec3 v = vecOf(colours[c].key);
      auto e = static_cast<size_t>(nearest[c]);
      sum[e].r += v.r * colours[c].count;
      sum[e].g += v.g * colours[c].count;
      sum[e].b += v.b * colours[c].count;
      n[e] += colours[c].count;
    }
    // Only free entries move, and one that no colour chose keeps its old centre, which also avoids
    // dividing by zero.
    for (int e : freeEntries) {
      auto i = static_cast<size_t>(e);
      if (n[i] > 0) centres[i] = {sum[i].r / n[i], sum[i].g / n[i], sum[i].b / n[i]};
    }
  }
  // The palette holds whole numbers, and rounding can change which entry is nearest, so the
  // colours are matched once more afterwards.
  for (int e : freeEntries) {
    Vec3& v = centres[static_cast<size_t>(e)];
    v = {std::round(v.r), std::round(v.g), std::round(v.b)};
  }
  assign();

  // Most used free colours first.
  std::vector<double> use(256, 0.0);
  for (size_t c = 0; c < colours.size(); ++c)
    use[static_cast<size_t>(nearest[c])] += colours[c].count;
  std::vector<int> order = freeEntries;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return use[static_cast<size_t>(a)] > use[static_cast<size_t>(b)];
  });
  // Entries that are not free keep their numbers. If free entries 1, 2, 3 are used 5, 9 and 0
  // times, the order is 2, 1, 3: entry 2 becomes 1, entry 1 becomes 2, and 3 stays, as black.
  std::vector<int> renamed(256);
  std::iota(renamed.begin(), renamed.end(), 0);
  DacPalette palette = plan.colours;
  for (size_t i = 0; i < order.size(); ++i) {
    auto from = static_cast<size_t>(order[i]);
    auto to = static_cast<size_t>(freeEntries[i]);
    renamed[from] = freeEntries[i];
    const Vec3& v = centres[from];
    palette[to] = use[from] > 0 ? DacColour{static_cast<uint8_t>(v.r), static_cast<uint8_t>(v.g),
                                            static_cast<uint8_t>(v.b)}
                                : DacColour{};
  }

  // Every plain pixel's key was counted above, so the lookup below never meets a -1.
  std::vector<int> entryOf(1 << 18, -1);
  for (size_t c = 0; c < colours.size(); ++c) {
    entryOf[colours[c].key] = renamed[static_cast<size_t>(nearest[c])];
  }
  std::vector<IndexedPicture> out(canvases.size());
  for (size_t p = 0; p < canvases.size(); ++p) {
    out[p].palette = palette;
    for (size_t i = 0; i < ScreenPixels; ++i) {
      int16_t fixed = canvases[p]->entry[i];
      int e = fixed != NoEntry ? fixed : entryOf[keyOf(canvases[p]->colour[i])];
      out[p].pixels[i] = static_cast<uint8_t>(e);
    }
  }
  return out;
}
