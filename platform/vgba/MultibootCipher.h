// The arithmetic of the GBA BIOS multiboot transfer: the 16-bit CRC over 32-bit words and
// the key stream that encrypts each body word.
#pragma once

#include <cstdint>

namespace quarn::vgba {

constexpr std::uint32_t kMultibootCrcStart = 0xC387;
constexpr std::uint32_t kMultibootCrcPolynomial = 0xC37B;
constexpr std::uint32_t kMultibootSeedMultiplier = 0x6F646573;
constexpr std::uint32_t kMultibootWordMask = 0x43202F2F;
constexpr std::uint32_t kMultibootHeaderSize = 192;

// Runs the CRC over the 32 bits of `word`, lowest bit first.
constexpr std::uint32_t MultibootCrcStep(std::uint32_t crc, std::uint32_t word) {
  for (int bit = 0; bit < 32; ++bit) {
    const std::uint32_t carry = (crc ^ word) & 1;
    crc >>= 1;
    word >>= 1;
    if (carry != 0) {
      crc ^= kMultibootCrcPolynomial;
    }
  }
  return crc;
}

constexpr std::uint32_t MultibootNextSeed(std::uint32_t seed) {
  return seed * kMultibootSeedMultiplier + 1;
}

// The value a body word at byte `offset` of the image is XORed with, for an advanced seed.
constexpr std::uint32_t MultibootKey(std::uint32_t seed, std::uint32_t offset) {
  return seed ^ (0xFE000000u - offset) ^ kMultibootWordMask;
}

// The last word the CRC runs over: from the last poll reply, the GBA's random byte rr
// and the handshake byte hh.
constexpr std::uint32_t MultibootFinalCrcInput(std::uint32_t lastPollReply, std::uint32_t rr,
                                               std::uint32_t hh) {
  const std::uint32_t high = lastPollReply >> 16;
  return (0xFFFF0000u | (((high & 0xFF00u) + rr) << 8)) + hh;
}

}  // namespace quarn::vgba
