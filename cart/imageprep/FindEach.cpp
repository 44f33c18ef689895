// Each pattern is known by a fingerprint: three neighbouring bytes of it, taken where none of
// them is 0x00 or 0xFF when it has such a place, since game images are padded with long runs
// of those. The patterns are spread over eight groups, and for each of the three fingerprint
// places two 16-entry tables give, for a byte's low and high half, the groups whose
// fingerprint may hold that byte there. A place in the buffer is a candidate for a group when
// its three bytes pass that group's tables; the vector units test 32 places at once
// with byte shuffles, and only candidates are compared with the group's patterns. The test
// costs the same for any number of patterns, so the buffer is walked once.
#include "cart/imageprep/FindEach.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cart/imageprep/ImageScanCount.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUARN_FIND_EACH_SIMD 1
#endif

namespace {

constexpr std::size_t kPrint = 3;  // fingerprint bytes
constexpr std::size_t kGroups = 8;

using Nibbles = std::array<std::uint8_t, 16>;

struct Walk {
  std::span<const std::uint8_t> buffer;
  std::span<const std::span<const std::uint8_t>> patterns;
  std::span<std::size_t> firsts;
  std::array<std::size_t, kFindEachMax> printAt{};  // where each fingerprint lies in its pattern
  std::array<std::uint64_t, kGroups> members{};     // the patterns of each group
  std::uint64_t missing = 0;                        // the patterns not found yet
  alignas(16) std::array<Nibbles, kPrint> low{};    // groups allowed by a byte's low half
  alignas(16) std::array<Nibbles, kPrint> high{};   // and by its high half
};

bool IsPadding(std::uint8_t b) {
  return b == 0x00 || b == 0xFF;
}

std::size_t PrintPlace(std::span<const std::uint8_t> p) {
  for (std::size_t i = 0; i + kPrint <= p.size(); ++i) {
    if (!IsPadding(p[i]) && !IsPadding(p[i + 1]) && !IsPadding(p[i + 2])) return i;
  }
  return 0;
}

// Whether `group`'s tables let the byte `b` through at every fingerprint place.
bool Passes(const Walk& w, std::size_t group, std::uint8_t b) {
  for (std::size_t j = 0; j < kPrint; ++j) {
    if (((w.low[j][b & 15] & w.high[j][b >> 4]) >> group & 1) == 0) return false;
  }
  return true;
}

void AddToGroup(Walk& w, std::size_t k, std::size_t group) {
  const auto print = w.patterns[k].subspan(w.printAt[k], kPrint);
  for (std::size_t j = 0; j < kPrint; ++j) {
    w.low[j][print[j] & 15] |= static_cast<std::uint8_t>(1u << group);
    w.high[j][print[j] >> 4] |= static_cast<std::uint8_t>(1u << group);
  }
  w.members[group] |= std::uint64_t{1} << k;
}

// A group is chosen for a pattern so that no group comes to pass a run of 0x00 or 0xFF
// when another group can take it without.
void Group(Walk& w, std::size_t k) {
  for (std::size_t t = 0; t < kGroups; ++t) {
    const std::size_t group = (k + t) % kGroups;
    Walk trial = w;
    AddToGroup(trial, k, group);
    if (!Passes(trial, group, 0x00) && !Passes(trial, group, 0xFF)) {
      w = trial;
      return;
    }
  }
  AddToGroup(w, k, k % kGroups);
}

std::uint8_t GroupsAt(const Walk& w, const std::uint8_t* at) {
  std::uint8_t groups = 0xFF;
  for (std::size_t j = 0; j < kPrint; ++j) {
    groups &= w.low[j][at[j] & 15] & w.high[j][at[j] >> 4];
  }
  return groups;
}

// Compares the patterns of the groups that pass at fingerprint place q. Places come in
// rising order, so each pattern's first match is its first occurrence.
void Check(Walk& w, std::size_t q) {
  const std::uint8_t* data = w.buffer.data();
  for (std::uint8_t groups = GroupsAt(w, data + q); groups != 0; groups &= groups - 1) {
    std::uint64_t candidates =
        w.members[static_cast<std::size_t>(__builtin_ctz(groups))] & w.missing;
    for (; candidates != 0; candidates &= candidates - 1) {
      const auto k = static_cast<std::size_t>(__builtin_ctzll(candidates));
      const auto p = w.patterns[k];
      if (q < w.printAt[k]) continue;
      const std::size_t start = q - w.printAt[k];
      if (p.size() <= w.buffer.size() - start &&
          std::memcmp(data + start, p.data(), p.size()) == 0) {
        w.firsts[k] = start;
        w.missing &= ~(std::uint64_t{1} << k);
      }
    }
  }
}

// Each Walk*: goes over the fingerprint places from q on, as far as it can take whole blocks,
// checking every candidate; returns where it stopped (every place when nothing is missing).
std::size_t WalkScalar(Walk& w, std::size_t q, std::size_t places) {
  for (; q < places && w.missing != 0; ++q) {
    if (GroupsAt(w, w.buffer.data() + q) != 0) Check(w, q);
  }
  return q;
}

#if defined(QUARN_FIND_EACH_SIMD)

struct Avx2Tables {
  __m256i low0, low1, low2, high0, high1, high2, nibble;
};

// The groups whose tables for one fingerprint place let through each of the 32 bytes at
// `from`.
__attribute__((target("avx2"), always_inline)) inline __m256i Pass(const std::uint8_t* from,
                                                                   __m256i low, __m256i high,
                                                                   __m256i nibble) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  return _mm256_and_si256(
      _mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
      _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
}

// The groups that pass at each of the 32 places from `at`.
__attribute__((target("avx2"), always_inline)) inline __m256i Groups32(const std::uint8_t* at,
                                                                       const Avx2Tables& t) {
  return _mm256_and_si256(_mm256_and_si256(Pass(at, t.low0, t.high0, t.nibble),
                                           Pass(at + 1, t.low1, t.high1, t.nibble)),
                          Pass(at + 2, t.low2, t.high2, t.nibble));
}

__attribute__((target("avx2"))) __m256i Broadcast(const Nibbles& table) {
  return _mm256_broadcastsi128_si256(
      _mm_load_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// Two blocks of 32 places a step; the candidates of a step are checked outside the loop that
// finds them, so that the tables stay in registers.
__attribute__((target("avx2"))) std::size_t WalkAvx2(Walk& w, std::size_t q, std::size_t places) {
  const Avx2Tables t{Broadcast(w.low[0]),   Broadcast(w.low[1]),  Broadcast(w.low[2]),
                     Broadcast(w.high[0]),  Broadcast(w.high[1]), Broadcast(w.high[2]),
                     _mm256_set1_epi8(0x0F)};
  const std::uint8_t* data = w.buffer.data();
  const __m256i zero = _mm256_setzero_si256();
  while (w.missing != 0 && q + 64 <= places) {
    std::uint64_t hits = 0;
    for (; q + 64 <= places; q += 64) {
      const __m256i a = Groups32(data + q, t);
      const __m256i b = Groups32(data + q + 32, t);
      const __m256i any = _mm256_or_si256(a, b);
      if (!_mm256_testz_si256(any, any)) {
        hits = ~(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero))) |
                 static_cast<std::uint64_t>(
                     static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, zero))))
                     << 32);
        break;
      }
    }
    for (; hits != 0; hits &= hits - 1)
      Check(w, q + static_cast<std::size_t>(__builtin_ctzll(hits)));
    if (q + 64 <= places) q += 64;
  }
  return q;
}

std::size_t WalkVector(Walk& w, std::size_t q, std::size_t places) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? WalkAvx2(w, q, places) : q;
}

#else

std::size_t WalkVector(Walk&, std::size_t q, std::size_t) {
  return q;
}

#endif

}  // namespace

void FindEach(std::span<const std::uint8_t> buffer,
              std::span<const std::span<const std::uint8_t>> patterns,
              std::span<std::size_t> firsts) {
  std::fill(firsts.begin(), firsts.end(), kNoMatch);
  const std::size_t count = std::min({patterns.size(), firsts.size(), kFindEachMax});
  Walk w{buffer, patterns.first(count), firsts.first(count)};
  for (std::size_t k = 0; k < count; ++k) {
    const auto p = patterns[k];
    if (p.empty() || p.size() > buffer.size()) continue;
    if (p.size() < kPrint) {
      firsts[k] = FindBytesIn(buffer, p, 0);  // too short for a fingerprint
      continue;
    }
    w.printAt[k] = PrintPlace(p);
    Group(w, k);
    w.missing |= std::uint64_t{1} << k;
  }
  if (w.missing == 0) return;
  // Fingerprint places whose kPrint bytes lie inside the buffer.
  const std::size_t places = buffer.size() - kPrint + 1;
  // A vector block reads kPrint - 1 bytes beyond its last place: the last few are left to
  // the plain walk.
  const std::size_t vectorPlaces = places - std::min(places, 2 * kPrint);
  const std::size_t reached = WalkScalar(w, WalkVector(w, 0, vectorPlaces), places);
  CountImageBytesScanned(std::min(reached + kPrint - 1, buffer.size()));
}
