// Reproducible sample data for the encoder's archives: text-like bytes with repeats near
// and far, sampled waves for audio mode, and noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rarenc {

// Words from a small vocabulary, with now and then a copy of an earlier stretch taken
// from up to farDistance bytes back.
std::vector<std::uint8_t> TextLikeData(std::size_t size, std::uint32_t seed,
                                       std::size_t farDistance = 4096);

// Interleaved 8-bit samples of a few mixed tones with a little noise, one byte per
// channel and frame, as an uncompressed sound file holds them.
std::vector<std::uint8_t> WaveData(std::size_t size, std::uint32_t channels, std::uint32_t seed);

std::vector<std::uint8_t> NoiseData(std::size_t size, std::uint32_t seed);

}  // namespace rarenc
