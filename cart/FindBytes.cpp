#include "cart/FindBytes.h"

#include <algorithm>
#include <functional>

const std::uint8_t* FindBytes(std::span<const std::uint8_t> buffer,
                              std::span<const std::uint8_t> pattern) {
  if (pattern.empty() || pattern.size() > buffer.size()) {
    return nullptr;
  }
  // Horspool skips ahead by up to the pattern's length on a mismatch, which keeps long
  // runs of padding (that often share the pattern's first byte) cheap to pass over.
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  const auto hit = std::search(buffer.begin(), buffer.end(), searcher);
  return hit == buffer.end() ? nullptr : buffer.data() + (hit - buffer.begin());
}

std::uint8_t* FindBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> pattern) {
  const std::uint8_t* hit = FindBytes(std::span<const std::uint8_t>(buffer), pattern);
  return hit == nullptr ? nullptr : buffer.data() + (hit - buffer.data());
}
