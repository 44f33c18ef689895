// The fast CRC paths (eight tables, carry-less multiplication) against the register
// computed one byte at a time from the format's definition, at every length and alignment
// where the paths hand over to each other.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "unrar/RarCrc32.h"

namespace {

std::uint32_t ByteAtATime(std::uint32_t crc, const std::uint8_t* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

TEST(RarCrc32, EveryPathGivesTheByteAtATimeRegister) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> data(70000);
  for (auto& b : data)
    b = static_cast<std::uint8_t>(rng());
  for (std::size_t length : {0, 1, 7, 8, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 255, 1000,
                             4096 + 13, 65536 + 7}) {
    for (std::size_t offset : {0, 1, 3, 8, 15}) {
      for (std::uint32_t start : {0xFFFFFFFFu, 0u, 0x12345678u}) {
        const std::uint8_t* p = data.data() + offset;
        const std::uint32_t want = ByteAtATime(start, p, length);
        EXPECT_EQ(UpdateCrc32(start, p, length), want) << length << " at " << offset;
        EXPECT_EQ(UpdateCrc32ByTables(start, p, length), want) << length << " at " << offset;
      }
    }
  }
}

TEST(RarCrc32, PiecesChainToTheWholeBuffersCrc) {
  std::vector<std::uint8_t> data(300000, 0xFF);
  for (std::size_t i = 0; i < 5000; ++i)
    data[i] = static_cast<std::uint8_t>(i * 31 + 5);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 3 + 1) {
    const std::size_t n = std::min(piece, data.size() - at);
    crc = UpdateCrc32(crc, data.data() + at, n);
  }
  EXPECT_EQ(~crc, RarCrc32(data.data(), data.size()));
  EXPECT_EQ(~crc, ~ByteAtATime(0xFFFFFFFFu, data.data(), data.size()));
}

}  // namespace
