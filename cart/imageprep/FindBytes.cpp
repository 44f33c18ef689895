// The search looks for two anchor bytes of the pattern at once, sixteen or thirty-two
// candidate places a step, and compares the whole pattern only where both are present.
// The anchors are the pattern's first and last bytes that are neither 0x00 nor 0xFF, since
// game images are often padded with long runs of those two values.
#include "cart/imageprep/FindBytes.h"

#include <algorithm>
#include <cstring>

#include "cart/imageprep/ImageScanCount.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUARN_FIND_SIMD 1
#endif

namespace {

bool IsPadding(std::uint8_t b) {
  return b == 0x00 || b == 0xFF;
}

struct Needle {
  std::span<const std::uint8_t> pattern;
  std::size_t first = 0;
  std::size_t last = 0;
};

Needle MakeNeedle(std::span<const std::uint8_t> pattern) {
  Needle n{pattern, 0, pattern.size() - 1};
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (!IsPadding(pattern[i])) {
      n.first = i;
      break;
    }
  }
  for (std::size_t i = pattern.size(); i-- > n.first + 1;) {
    if (!IsPadding(pattern[i])) {
      n.last = i;
      break;
    }
  }
  return n;
}

bool MatchesAt(const std::uint8_t* data, std::size_t start, const Needle& n) {
  return std::memcmp(data + start, n.pattern.data(), n.pattern.size()) == 0;
}

// Every Scan*: the first start in [start, to) where the needle matches, else kNoMatch.
// `to` never exceeds the buffer's size - pattern size + 1, so a block of starts beginning at
// `start` with start + block <= to reads at most up to start + block - 1 + last, inside.
std::size_t ScanScalar(const std::uint8_t* data, std::size_t start, std::size_t to,
                       const Needle& n) {
  const std::uint8_t firstByte = n.pattern[n.first];
  const std::uint8_t lastByte = n.pattern[n.last];
  for (; start < to; ++start) {
    if (data[start + n.first] == firstByte && data[start + n.last] == lastByte &&
        MatchesAt(data, start, n)) {
      return start;
    }
  }
  return kNoMatch;
}

// Aligned words: the first offset in [at, size - 3) that is a multiple of 4 (as `at` is)
// and holds `word`.
std::size_t WordScalar(const std::uint8_t* data, std::size_t at, std::size_t size,
                       std::uint32_t word) {
  for (; at + 4 <= size; at += 4) {
    std::uint32_t w = 0;
    std::memcpy(&w, data + at, 4);
    if (w == word) return at;
  }
  return kNoMatch;
}

#if defined(QUARN_FIND_SIMD)

// The first start of a block whose candidates are set in mask, in rising order.
std::size_t FirstMatchIn(const std::uint8_t* data, std::size_t block, std::uint64_t mask,
                         const Needle& n) {
  while (mask != 0) {
    const std::size_t candidate = block + static_cast<std::size_t>(__builtin_ctzll(mask));
    if (MatchesAt(data, candidate, n)) return candidate;
    mask &= mask - 1;
  }
  return kNoMatch;
}

// The vector loops only look for a block of starts with candidates in it and leave the
// whole-pattern comparisons to their caller, so that nothing in them is a call and the
// wanted bytes stay in registers. Each returns the block's start (to - block or beyond when
// none is left) and its candidates.
constexpr std::size_t kSse2Block = 32;
constexpr std::size_t kAvx2Block = 64;

std::size_t CandidatesSse2(const std::uint8_t* data, std::size_t start, std::size_t to,
                           const Needle& n, std::uint64_t& mask) {
  const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(n.pattern[n.first]));
  const __m128i wantLast = _mm_set1_epi8(static_cast<char>(n.pattern[n.last]));
  auto at = [&](std::size_t offset, std::size_t i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset + i));
  };
  for (; start + kSse2Block <= to; start += kSse2Block) {
    const __m128i m0 = _mm_and_si128(_mm_cmpeq_epi8(at(n.first, start), wantFirst),
                                     _mm_cmpeq_epi8(at(n.last, start), wantLast));
    const __m128i m1 = _mm_and_si128(_mm_cmpeq_epi8(at(n.first, start + 16), wantFirst),
                                     _mm_cmpeq_epi8(at(n.last, start + 16), wantLast));
    const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(m0)) |
                      static_cast<std::uint32_t>(_mm_movemask_epi8(m1)) << 16;
    if (bits != 0) {
      mask = bits;
      return start;
    }
  }
  return start;
}

__attribute__((target("avx2"))) std::size_t CandidatesAvx2(const std::uint8_t* data,
                                                           std::size_t start, std::size_t to,
                                                           const Needle& n, std::uint64_t& mask) {
  const __m256i wantFirst = _mm256_set1_epi8(static_cast<char>(n.pattern[n.first]));
  const __m256i wantLast = _mm256_set1_epi8(static_cast<char>(n.pattern[n.last]));
  const auto* first = reinterpret_cast<const __m256i*>(data + n.first);
  const auto* last = reinterpret_cast<const __m256i*>(data + n.last);
  for (; start + kAvx2Block <= to; start += kAvx2Block) {
    // Byte offsets through a byte pointer: the vectors need not be aligned.
    const auto* a = reinterpret_cast<const __m256i*>(reinterpret_cast<const char*>(first) + start);
    const auto* b = reinterpret_cast<const __m256i*>(reinterpret_cast<const char*>(last) + start);
    const __m256i m0 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a), wantFirst),
                                        _mm256_cmpeq_epi8(_mm256_loadu_si256(b), wantLast));
    const __m256i m1 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a + 1), wantFirst),
                                        _mm256_cmpeq_epi8(_mm256_loadu_si256(b + 1), wantLast));
    const __m256i any = _mm256_or_si256(m0, m1);
    if (!_mm256_testz_si256(any, any)) {
      mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(m0)) |
             static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m1))) << 32;
      return start;
    }
  }
  return start;
}

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

std::size_t Scan(const std::uint8_t* data, std::size_t start, std::size_t to, const Needle& n) {
  const bool avx2 = HaveAvx2();
  const std::size_t block = avx2 ? kAvx2Block : kSse2Block;
  for (;;) {
    std::uint64_t mask = 0;
    start =
        avx2 ? CandidatesAvx2(data, start, to, n, mask) : CandidatesSse2(data, start, to, n, mask);
    if (start + block > to) break;
    const std::size_t hit = FirstMatchIn(data, start, mask, n);
    if (hit != kNoMatch) return hit;
    start += block;
  }
  return ScanScalar(data, start, to, n);
}

std::size_t WordSse2(const std::uint8_t* data, std::size_t at, std::size_t size,
                     std::uint32_t word) {
  const __m128i want = _mm_set1_epi32(static_cast<int>(word));
  for (; at + 16 <= size; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, want)));
    if (mask != 0) return at + 4 * static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return WordScalar(data, at, size, word);
}

__attribute__((target("avx2"))) std::size_t WordAvx2(const std::uint8_t* data, std::size_t at,
                                                     std::size_t size, std::uint32_t word) {
  const __m256i want = _mm256_set1_epi32(static_cast<int>(word));
  for (; at + 32 <= size; at += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const int mask = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, want)));
    if (mask != 0) return at + 4 * static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return WordSse2(data, at, size, word);
}

std::size_t ScanWord(const std::uint8_t* data, std::size_t at, std::size_t size,
                     std::uint32_t word) {
  return HaveAvx2() ? WordAvx2(data, at, size, word) : WordSse2(data, at, size, word);
}

#else

std::size_t Scan(const std::uint8_t* data, std::size_t start, std::size_t to, const Needle& n) {
  return ScanScalar(data, start, to, n);
}

std::size_t ScanWord(const std::uint8_t* data, std::size_t at, std::size_t size,
                     std::uint32_t word) {
  return WordScalar(data, at, size, word);
}

#endif

// The starts a pattern can have in a buffer: 0 up to this, exclusive.
std::size_t StartsIn(std::span<const std::uint8_t> buffer, std::span<const std::uint8_t> pattern) {
  return buffer.size() - pattern.size() + 1;
}

}  // namespace

std::size_t FindBytesIn(std::span<const std::uint8_t> buffer, std::span<const std::uint8_t> pattern,
                        std::size_t from, std::size_t to) {
  if (pattern.empty() || pattern.size() > buffer.size()) return kNoMatch;
  to = std::min(to, StartsIn(buffer, pattern));
  if (from >= to) return kNoMatch;
  const std::size_t hit = Scan(buffer.data(), from, to, MakeNeedle(pattern));
  CountImageBytesScanned((hit == kNoMatch ? to : hit) - from);
  return hit;
}

const std::uint8_t* FindBytes(std::span<const std::uint8_t> buffer,
                              std::span<const std::uint8_t> pattern) {
  const std::size_t hit = FindBytesIn(buffer, pattern, 0);
  return hit == kNoMatch ? nullptr : buffer.data() + hit;
}

std::uint8_t* FindBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> pattern) {
  const std::size_t hit = FindBytesIn(buffer, pattern, 0);
  return hit == kNoMatch ? nullptr : buffer.data() + hit;
}

std::size_t FindAlignedWord(std::span<const std::uint8_t> buffer, std::uint32_t word,
                            std::size_t from) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  if (from >= buffer.size()) return kNoMatch;
  const std::size_t hit = ScanWord(buffer.data(), from, buffer.size(), word);
  CountImageBytesScanned((hit == kNoMatch ? buffer.size() : hit + 4) - from);
  return hit;
}
