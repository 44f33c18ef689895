/*
 * The CRC takes one word at a time. The cipher's seed advances before each word, so the body must
 * be encrypted in order from MultibootSeed.
 */
#include "link/MultibootCipher.h"

std::uint32_t MultibootCrcStep(std::uint32_t crc, std::uint32_t word) {
  for (int bit = 0; bit < 32; ++bit) {
    // The lowest bit of crc xor word decides whether the polynomial is folded in after both are
    // shifted right.
    const std::uint32_t low = (crc ^ word) & 1;
    crc >>= 1;
    word >>= 1;
    if (low != 0) {
      crc ^= kMultibootCrcPolynomial;
    }
  }
  return crc;
}

std::uint32_t MultibootEncrypt(std::uint32_t& seed, std::uint32_t word, std::uint32_t offset) {
  seed = seed * kMultibootSeedMultiplier + 1;
  return seed ^ word ^ (kMultibootAddressTerm - offset) ^ kMultibootWordMask;
}
