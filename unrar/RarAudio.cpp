#include "unrar/RarAudio.h"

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
  __m128i d[kAudioAdaptBytes / kLanes];
  __m128i sum = _mm_setzero_si128();
  for (std::uint32_t j = 0; j < kAudioAdaptBytes / kLanes; ++j) {
    d[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.Terms[0].data() + j * kLanes));
    sum = _mm_add_epi16(sum, Abs16(d[j]));
  }
  v.Dif[0] += LaneSum(sum);
  // Each lane sums four bytes' terms (at most 4 x 1279), so 16 bits hold it.
  for (std::size_t k = 1; k < 6; ++k) {
    __m128i minus = _mm_setzero_si128();
    __m128i plus = _mm_setzero_si128();
    for (std::uint32_t j = 0; j < kAudioAdaptBytes / kLanes; ++j) {
      const __m128i t =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.Terms[k].data() + j * kLanes));
      minus = _mm_add_epi16(minus, Abs16(_mm_sub_epi16(d[j], t)));
      plus = _mm_add_epi16(plus, Abs16(_mm_add_epi16(d[j], t)));
    }
    v.Dif[2 * k - 1] += LaneSum(minus);
    v.Dif[2 * k] += LaneSum(plus);
  }
}
#else
void AddErrorSums(AudioChannelState& v) {
  for (std::uint32_t i = 0; i < kAudioAdaptBytes; ++i) {
    const int d = v.Terms[0][i];
    v.Dif[0] += static_cast<std::uint32_t>(std::abs(d));
    for (std::size_t k = 1; k < 6; ++k) {
      v.Dif[2 * k - 1] += static_cast<std::uint32_t>(std::abs(d - v.Terms[k][i]));
      v.Dif[2 * k] += static_cast<std::uint32_t>(std::abs(d + v.Terms[k][i]));
    }
  }
}
#endif

}  // namespace

void AdaptWeights(AudioChannelState& v) {
  AddErrorSums(v);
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
