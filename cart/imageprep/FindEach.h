// The first occurrence of each of several patterns in a buffer, all found in one walk over
// it, so that the buffer is read once however many patterns are wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cart/imageprep/FindBytes.h"

constexpr std::size_t kFindEachMax = 64;

// The first offset of each pattern in `buffer` (kNoMatch for an absent or empty one), as
// FindBytes gives it. At most kFindEachMax patterns; `firsts` has one place for each.
void FindEach(std::span<const std::uint8_t> buffer,
              std::span<const std::span<const std::uint8_t>> patterns,
              std::span<std::size_t> firsts);
