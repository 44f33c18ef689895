// Compile-time byte tables written as hexadecimal text ("70 B5 A2 ..."), so that fixed code
// bytes read the way they are documented; a wrong byte count fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace imageprep {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

template <std::size_t N, std::size_t M>
consteval std::array<std::uint8_t, N> Hex(const char (&text)[M]) {
  std::array<std::uint8_t, N> out{};
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < M;) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0 || count == N) {
      throw "malformed byte table";
    }
    out[count++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  if (count != N) {
    throw "byte table has the wrong length";
  }
  return out;
}

// `base` with its first bytes replaced by `head`.
template <std::size_t N, std::size_t H>
consteval std::array<std::uint8_t, N> WithHead(const std::array<std::uint8_t, N>& base,
                                               const std::array<std::uint8_t, H>& head) {
  std::array<std::uint8_t, N> out = base;
  for (std::size_t i = 0; i < H; ++i)
    out[i] = head[i];
  return out;
}

// `base` with its last bytes replaced by `tail`.
template <std::size_t N, std::size_t T>
consteval std::array<std::uint8_t, N> WithTail(const std::array<std::uint8_t, N>& base,
                                               const std::array<std::uint8_t, T>& tail) {
  std::array<std::uint8_t, N> out = base;
  for (std::size_t i = 0; i < T; ++i)
    out[N - T + i] = tail[i];
  return out;
}

// The first K bytes of `base`.
template <std::size_t K, std::size_t N>
consteval std::array<std::uint8_t, K> Prefix(const std::array<std::uint8_t, N>& base) {
  static_assert(K <= N);
  std::array<std::uint8_t, K> out{};
  for (std::size_t i = 0; i < K; ++i)
    out[i] = base[i];
  return out;
}

}  // namespace imageprep
