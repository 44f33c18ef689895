// The arithmetic of the GBA BIOS multiboot transfer: the 16-bit CRC over 32-bit words
// and the stream cipher that hides the body on the wire.
#pragma once

#include <cstdint>

constexpr std::uint32_t kMultibootCrcStart = 0xC387;
constexpr std::uint32_t kMultibootCrcPolynomial = 0xC37B;
constexpr std::uint32_t kMultibootSeedMultiplier = 0x6F646573;
constexpr std::uint32_t kMultibootWordMask = 0x43202F2F;
constexpr std::uint32_t kMultibootAddressTerm = 0xFE000000;

// Runs the right-shifting CRC over the 32 bits of one word.
std::uint32_t MultibootCrcStep(std::uint32_t crc, std::uint32_t word);

// The seed for the body from the key byte cc the BIOS sent back.
constexpr std::uint32_t MultibootSeed(std::uint32_t cc) {
  return 0xFFFF00C1u | ((cc & 0xFF) << 8);
}

// The handshake byte that answers the key byte: (0x11 + cc + 0xFF + 0xFF) mod 256.
constexpr std::uint32_t MultibootHandshakeByte(std::uint32_t cc) {
  return (0x11 + cc + 0xFF + 0xFF) & 0xFF;
}

// Advances the seed and encrypts the body word at byte offset `offset` of the image.
std::uint32_t MultibootEncrypt(std::uint32_t& seed, std::uint32_t word, std::uint32_t offset);
