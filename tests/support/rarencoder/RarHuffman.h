// Length-limited canonical Huffman codes for the test encoder.
#pragma once

#include <cstdint>
#include <vector>

namespace rarenc {

struct HuffmanCode {
  std::vector<std::uint8_t> lengths;  // 0 for an unused symbol
  std::vector<std::uint32_t> codes;
};

// Code lengths of at most maxBits for the frequencies; every used symbol gets a code,
// and at least one symbol has one.
std::vector<std::uint8_t> BuildLengths(const std::vector<std::uint32_t>& freq,
                                       std::uint32_t maxBits);

// Canonical codes: by length, then by symbol, counting up from zero.
HuffmanCode MakeCode(const std::vector<std::uint8_t>& lengths);

}  // namespace rarenc
