/*
 * Makes reproducible sample inputs from a seeded std::mt19937, so a given seed always yields the
 * same bytes. The text generator mixes vocabulary words, rare random bytes and occasional copies
 * of its own earlier output. The wave generator sums sines per interleaved channel and adds small
 * noise. The noise generator takes the raw generator output.
 */
#include "tests/support/rarencoder/RarTestData.h"

#include <cmath>
#include <random>
#include <string>

namespace rarenc {

std::vector<std::uint8_t> TextLikeData(std::size_t size, std::uint32_t seed,
                                       std::size_t farDistance) {
  static const char* kWords[] = {"cart ",  "game ",  "save ",  "flash ", "the ", "of ",   "block ",
                                 "page ",  "table ", "and ",   "NAND ",  "NOR ", "0x7F ", "\n",
                                 "write ", "read ",  "erase ", "bank ",  "ROM ", "SRAM "};
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    const std::uint32_t r = rng() % 100;
    // About 3 steps in 100 copy from earlier output, once more than 64 bytes exist. back ranges
    // from 1 to min(size-1, farDistance). The copy may read bytes it has just written, so a back
    // shorter than len repeats a short pattern.
    if (r < 3 && out.size() > 64) {
      // A copy from far back.
      const std::size_t back = 1 + rng() % std::min(out.size() - 1, farDistance);
      const std::size_t len = 4 + rng() % 300;
      const std::size_t from = out.size() - back;
      for (std::size_t i = 0; i < len && out.size() < size; ++i)
        out.push_back(out[from + i]);
    } else if (r < 6) {
      out.push_back(static_cast<std::uint8_t>(rng()));
    } else {
      const std::string w = kWords[rng() % (sizeof(kWords) / sizeof(kWords[0]))];
      for (char c : w) {
        if (out.size() < size) out.push_back(static_cast<std::uint8_t>(c));
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> WaveData(std::size_t size, std::uint32_t channels, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> out(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Integer division gives the frame index, so every channel of a frame shares one time step.
    // Each later channel's first tone is a little higher, and the noise term spans -3 to 3.
    const double frame = static_cast<double>(i / channels);
    const double ch = static_cast<double>(i % channels);
    const double v = 60 * std::sin(frame * (0.031 + 0.007 * ch)) + 30 * std::sin(frame * 0.0023) +
                     static_cast<double>(rng() % 7) - 3.0;
    // Masking with 0xFF wraps values outside 0 to 255 rather than clamping them.
    out[i] = static_cast<std::uint8_t>(static_cast<int>(128 + v) & 0xFF);
  }
  return out;
}

std::vector<std::uint8_t> NoiseData(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> out(size);
  for (auto& b : out)
    b = static_cast<std::uint8_t>(rng());
  return out;
}

}  // namespace rarenc
