// Copying a match: `length` bytes from `distance` back, byte by byte in effect, so that a
// match longer than its distance repeats its pattern. Done with memcpy and memset where
// that gives the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies length bytes from src = dst - d (d > 0) to dst, as dst[i] = src[i] in rising i.
inline void CopyMatch(std::uint8_t* dst, const std::uint8_t* src, std::size_t length) {
  const std::size_t d = static_cast<std::size_t>(dst - src);
  if (d >= length) {
    std::memcpy(dst, src, length);
    return;
  }
  if (d == 1) {
    std::memset(dst, *src, length);
    return;
  }
  // The bytes from src on repeat every d bytes; each piece copies all that is ready, so
  // no piece overlaps the bytes it writes, and the pieces double.
  while (length > 0) {
    const std::size_t n = std::min(length, static_cast<std::size_t>(dst - src));
    std::memcpy(dst, src, n);
    dst += n;
    length -= n;
  }
}

// The same copy inside one buffer where src may also lie above dst (a window whose
// source wrapped): a source above the destination is never overwritten before it is read.
inline void CopyMatchAnywhere(std::uint8_t* dst, const std::uint8_t* src, std::size_t length) {
  if (src < dst) {
    CopyMatch(dst, src, length);
  } else if (src > dst) {
    std::memmove(dst, src, length);
  }
}
