#include "cart/imageprep/FindBytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsPadding(std::uint8_t b) {
  return b == 0x00 || b == 0xFF;
}

// Two pattern bytes that every candidate must show before the whole pattern is compared: the
// first and the last that are neither 0x00 nor 0xFF, since game images are often padded with
// long runs of those two values.
struct Anchors {
  std::size_t first = 0;
  std::size_t last = 0;
};

Anchors PickAnchors(std::span<const std::uint8_t> pattern) {
  Anchors a{0, pattern.size() - 1};
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!IsPadding(pattern[i])) {
      a.first = i;
      break;
    }
  }
  for (std::size_t i = pattern.size(); i-- > a.first + 1;) {
    if (!IsPadding(pattern[i])) {
      a.last = i;
      break;
    }
  }
  return a;
}

bool MatchesAt(const std::uint8_t* data, std::size_t start, std::span<const std::uint8_t> pattern) {
  return std::memcmp(data + start, pattern.data(), pattern.size()) == 0;
}

}  // namespace

const std::uint8_t* FindBytes(std::span<const std::uint8_t> buffer,
                              std::span<const std::uint8_t> pattern) {
  if (pattern.empty() || pattern.size() > buffer.size()) {
    return nullptr;
  }
  const std::uint8_t* data = buffer.data();
  const Anchors anchors = PickAnchors(pattern);
  const std::uint8_t firstByte = pattern[anchors.first];
  const std::uint8_t lastByte = pattern[anchors.last];
  const std::size_t starts = buffer.size() - pattern.size() + 1;  // candidate starts 0 .. starts-1
  std::size_t start = 0;
  // Candidates are tried in rising order, so the first full match is the first occurrence.
#if defined(__SSE2__)
  const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(firstByte));
  const __m128i wantLast = _mm_set1_epi8(static_cast<char>(lastByte));
  for (; start + 16 <= starts; start += 16) {
    // The loads end at most at start + 15 + anchors.last <= buffer.size() - 1.
    const __m128i a =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + anchors.first));
    const __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + anchors.last));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), _mm_cmpeq_epi8(b, wantLast))));
    while (mask != 0) {
      const std::size_t candidate = start + static_cast<std::size_t>(__builtin_ctz(mask));
      if (MatchesAt(data, candidate, pattern)) {
        return data + candidate;
      }
      mask &= mask - 1;
    }
  }
#endif
  for (; start < starts; ++start) {
    if (data[start + anchors.first] == firstByte && data[start + anchors.last] == lastByte &&
        MatchesAt(data, start, pattern)) {
      return data + start;
    }
  }
  return nullptr;
}

std::uint8_t* FindBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> pattern) {
  const std::uint8_t* hit = FindBytes(std::span<const std::uint8_t>(buffer), pattern);
  return hit == nullptr ? nullptr : buffer.data() + (hit - buffer.data());
}
