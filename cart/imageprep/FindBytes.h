// Pattern search over a game image. Every tag and pattern search of the image preparation
// goes through these or through FindEach (several patterns in one walk), and each finds the
// first occurrence in the range it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

// The first position at which `pattern` occurs entirely inside `buffer`, or null (also for
// an empty pattern).
const std::uint8_t* FindBytes(std::span<const std::uint8_t> buffer,
                              std::span<const std::uint8_t> pattern);
std::uint8_t* FindBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> pattern);

// The first offset in [from, to) at which `pattern` occurs entirely inside `buffer`, or
// kNoMatch.
std::size_t FindBytesIn(std::span<const std::uint8_t> buffer, std::span<const std::uint8_t> pattern,
                        std::size_t from, std::size_t to = kNoMatch);

// The first offset at or after `from` that is a multiple of 4 and holds the little-endian
// word `word`, or kNoMatch. `from` must be a multiple of 4.
std::size_t FindAlignedWord(std::span<const std::uint8_t> buffer, std::uint32_t word,
                            std::size_t from);
