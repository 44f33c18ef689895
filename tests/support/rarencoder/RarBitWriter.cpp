/*
 * Packs values of the given bit widths into bytes, most significant bit first, and zero-pads the
 * last byte.
 */
#include "tests/support/rarencoder/RarBitWriter.h"

namespace rarenc {

void BitWriter::Put(std::uint32_t value, std::uint32_t bits) {
  if (bits == 0) return;
  acc_ = (acc_ << bits) | (value & ((1ull << bits) - 1));
  count_ += bits;
  while (count_ >= 8) {
    count_ -= 8;
    bytes_.push_back(static_cast<std::uint8_t>(acc_ >> count_));
  }
  // Only the bits not yet written out are kept.
  acc_ &= (1ull << count_) - 1;
}

std::vector<std::uint8_t> BitWriter::Finish() {
  if (count_ > 0) Put(0, 8 - count_);
  return std::move(bytes_);
}

}  // namespace rarenc
