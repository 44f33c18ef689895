#include "unrar/RarCrc32.h"

namespace {

CrcTable BuildTable() {
  CrcTable table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    table[n] = c;
  }
  return table;
}

}  // namespace

const CrcTable& RarCrcTable() {
  static const CrcTable table = BuildTable();
  return table;
}

void InitCrcTable() {
  (void)RarCrcTable();
}

std::uint32_t UpdateCrc32(std::uint32_t start, const std::uint8_t* data, std::size_t n) {
  const CrcTable& table = RarCrcTable();
  std::uint32_t crc = start;
  for (std::size_t i = 0; i < n; ++i) {
    crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

std::uint32_t RarCrc32(const std::uint8_t* data, std::size_t n) {
  return ~UpdateCrc32(0xFFFFFFFFu, data, n);
}
