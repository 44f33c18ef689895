#include "unrar/RarAudio.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adds to Dif the sums over the period of |d|, |d - D1|, |d + D1|, ..., |d - D4|,
// |d + D4|, |d - channelDelta|, |d + channelDelta|.
#if defined(__SSE2__)
__m128i Abs16(__m128i x) {
  return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// The sum of the eight 16-bit lanes, each at most 32767.
std::uint32_t LaneSum(__m128i x) {
  __m128i s = _mm_madd_epi16(x, _mm_set1_epi16(1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(s));
}

void AddErrorSums(AudioChannelState& v) {
  constexpr std::uint32_t kLanes = 8;
  constexpr std::uint32_t kGroups = kAudioAdaptBytes / kLanes;
  auto load = [](const std::int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  // For each group of eight bytes: d, then D1 to D4 and the channel delta.
  __m128i d[kGroups];
  __m128i terms[5][kGroups];
  __m128i sum = _mm_setzero_si128();
  for (std::uint32_t j = 0; j < kGroups; ++j) {
    const std::int16_t* d1 = v.TermD1.data() + 3 + j * kLanes;
    d[j] = load(v.TermD.data() + j * kLanes);
    terms[0][j] = load(d1);
    terms[1][j] = _mm_sub_epi16(load(d1), load(d1 - 1));
    terms[2][j] = _mm_sub_epi16(load(d1 - 1), load(d1 - 2));
    terms[3][j] = _mm_sub_epi16(load(d1 - 2), load(d1 - 3));
    terms[4][j] = load(v.TermChannelDelta.data() + j * kLanes);
    sum = _mm_add_epi16(sum, Abs16(d[j]));
  }
  v.Dif[0] += LaneSum(sum);
  // Each lane sums four bytes' terms (at most 4 x 1279), so 16 bits hold it.
  for (std::size_t k = 0; k < 5; ++k) {
    __m128i minus = _mm_setzero_si128();
    __m128i plus = _mm_setzero_si128();
    for (std::uint32_t j = 0; j < kGroups; ++j) {
      minus = _mm_add_epi16(minus, Abs16(_mm_sub_epi16(d[j], terms[k][j])));
      plus = _mm_add_epi16(plus, Abs16(_mm_add_epi16(d[j], terms[k][j])));
    }
    v.Dif[2 * k + 1] += LaneSum(minus);
    v.Dif[2 * k + 2] += LaneSum(plus);
  }
}
#else
void AddErrorSums(AudioChannelState& v) {
  for (std::uint32_t i = 0; i < kAudioAdaptBytes; ++i) {
    const int d = v.TermD[i];
    const std::int16_t* d1 = v.TermD1.data() + 3 + i;
    const int terms[5] = {d1[0], d1[0] - d1[-1], d1[-1] - d1[-2], d1[-2] - d1[-3],
                          v.TermChannelDelta[i]};
    v.Dif[0] += static_cast<std::uint32_t>(std::abs(d));
    for (std::size_t k = 0; k < 5; ++k) {
      v.Dif[2 * k + 1] += static_cast<std::uint32_t>(std::abs(d - terms[k]));
      v.Dif[2 * k + 2] += static_cast<std::uint32_t>(std::abs(d + terms[k]));
    }
  }
}
#endif

}  // namespace

void AdaptWeights(AudioChannelState& v) {
  AddErrorSums(v);
  // The last three D1 of this period come before the next one's.
  std::copy_n(v.TermD1.end() - 3, 3, v.TermD1.begin());
  std::uint32_t minDif = v.Dif[0];
  int numMinDif = 0;
  v.Dif[0] = 0;
  for (int i = 1; i < 11; ++i) {
    if (v.Dif[i] < minDif) {
      minDif = v.Dif[i];
      numMinDif = i;
    }
    v.Dif[i] = 0;
  }
  int* weights[5] = {&v.K1, &v.K2, &v.K3, &v.K4, &v.K5};
  if (numMinDif == 0) return;
  int& k = *weights[(numMinDif - 1) / 2];
  if (numMinDif % 2 == 1) {
    if (k >= -16) --k;
  } else {
    if (k < 16) ++k;
  }
}
