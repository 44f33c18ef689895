// The audio (multimedia) mode of the RAR 2.0 unpacker: each channel predicts its next
// byte from its recent deltas with adaptive weights, and the coded symbol is the
// difference from that prediction.
#pragma once

#include <array>
#include <cstdint>

struct AudioChannelState {
  int K1 = 0, K2 = 0, K3 = 0, K4 = 0, K5 = 0;
  int D1 = 0, D2 = 0, D3 = 0, D4 = 0;
  int LastDelta = 0;
  std::array<std::uint32_t, 11> Dif{};
  std::uint32_t ByteCount = 0;
  int LastChar = 0;
};

// The byte for delta symbol delta in channel state v; channelDelta is shared by all
// channels and updated.
std::uint8_t DecodeAudio(AudioChannelState& v, int& channelDelta, std::uint32_t delta);
