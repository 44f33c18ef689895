#include "unrar/RarAudio.h"

#include <cstdlib>

namespace {

int SignedByte(std::uint32_t b) {
  return static_cast<int>(static_cast<std::int8_t>(static_cast<std::uint8_t>(b)));
}

void AdaptWeights(AudioChannelState& v) {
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

}  // namespace

std::uint8_t DecodeAudio(AudioChannelState& v, int& channelDelta, std::uint32_t delta) {
  v.ByteCount++;
  v.D4 = v.D3;
  v.D3 = v.D2;
  v.D2 = v.LastDelta - v.D1;
  v.D1 = v.LastDelta;
  const int prediction = ((8 * v.LastChar + v.K1 * v.D1 + v.K2 * v.D2 + v.K3 * v.D3 + v.K4 * v.D4 +
                           v.K5 * channelDelta) >>
                          3) &
                         0xFF;
  const std::uint32_t byte =
      static_cast<std::uint32_t>(prediction - static_cast<int>(delta)) & 0xFF;
  const int d = SignedByte(delta) * 8;
  const int values[11] = {d,        d - v.D1, d + v.D1, d - v.D2,         d + v.D2,        d - v.D3,
                          d + v.D3, d - v.D4, d + v.D4, d - channelDelta, d + channelDelta};
  for (int i = 0; i < 11; ++i) {
    v.Dif[i] += static_cast<std::uint32_t>(std::abs(values[i]));
  }
  channelDelta = v.LastDelta = SignedByte(byte - static_cast<std::uint32_t>(v.LastChar));
  v.LastChar = static_cast<int>(byte);
  if ((v.ByteCount & 0x1F) == 0) {
    AdaptWeights(v);
  }
  return static_cast<std::uint8_t>(byte);
}
