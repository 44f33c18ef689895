// Writes bits most significant first, as the RAR 2.0 unpacker reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace rarenc {

class BitWriter {
 public:
  void Put(std::uint32_t value, std::uint32_t bits);
  // Pads the last byte with zero bits and hands the bytes over.
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t acc_ = 0;
  std::uint32_t count_ = 0;
};

}  // namespace rarenc
