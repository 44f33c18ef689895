// The audio (multimedia) mode of the RAR 2.0 unpacker: each channel predicts its next
// byte from its recent deltas with adaptive weights, and the coded symbol is the
// difference from that prediction.
#pragma once

#include <array>
#include <cstdint>

// The adaptation period: every 32nd byte of a channel its weights may change.
constexpr std::uint32_t kAudioAdaptBytes = 32;

struct AudioChannelState {
  int K1 = 0, K2 = 0, K3 = 0, K4 = 0, K5 = 0;
  int D1 = 0, D2 = 0, D3 = 0, D4 = 0;
  int LastDelta = 0;
  // The error sums of the eleven predictors of the period, which choose the weight to move.
  std::array<std::uint32_t, 11> Dif{};
  std::uint32_t ByteCount = 0;
  int LastChar = 0;
  // What the sums are made of, kept for each byte of the period and summed at its end: the
  // scaled delta d, D1 and the shared channel delta. D1 is kept behind the D1 of the three
  // bytes before the period, since D2 to D4 follow from it: D2 is D1 less the D1 before,
  // D3 and D4 are the D2 of one and two bytes before.
  std::array<std::int16_t, kAudioAdaptBytes> TermD{};
  std::array<std::int16_t, 3 + kAudioAdaptBytes> TermD1{};
  std::array<std::int16_t, kAudioAdaptBytes> TermChannelDelta{};
};

// At the end of a period: the error sums of its bytes go into Dif, the weight whose change
// would have made the smallest sum moves by one, and the sums start again.
void AdaptWeights(AudioChannelState& v);

// The byte for delta symbol delta in channel state v; channelDelta is shared by all
// channels and updated. Inline: the audio loop runs it for every byte.
inline std::uint8_t DecodeAudio(AudioChannelState& v, int& channelDelta, std::uint32_t delta) {
  const std::uint32_t slot = v.ByteCount % kAudioAdaptBytes;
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
  // Every term fits 16 bits: d is a signed byte times 8, the deltas lie within +-128.
  v.TermD[slot] = static_cast<std::int16_t>(static_cast<std::int8_t>(delta) * 8);
  v.TermD1[3 + slot] = static_cast<std::int16_t>(v.D1);
  v.TermChannelDelta[slot] = static_cast<std::int16_t>(channelDelta);
  channelDelta = v.LastDelta =
      static_cast<int>(static_cast<std::int8_t>(static_cast<std::uint8_t>(byte - v.LastChar)));
  v.LastChar = static_cast<int>(byte);
  if (slot == kAudioAdaptBytes - 1) {
    AdaptWeights(v);
  }
  return static_cast<std::uint8_t>(byte);
}
