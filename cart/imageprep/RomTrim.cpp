#include "cart/imageprep/RomTrim.h"

#include <array>
#include <cstring>

#include "cart/imageprep/ImageScanCount.h"

namespace {

constexpr std::uint32_t kBlock = 32768;

// A block of each padding value, to compare a region against with memcmp, which goes
// through memory as fast as the machine allows.
template <std::uint8_t Value>
const std::array<std::uint8_t, kBlock>& PaddingBlock() {
  static const std::array<std::uint8_t, kBlock> block = [] {
    std::array<std::uint8_t, kBlock> b;
    b.fill(Value);
    return b;
  }();
  return block;
}

// Regions are at most one block long.
bool IsBlank(const std::uint8_t* first, std::size_t length) {
  CountImageBytesScanned(length);
  return std::memcmp(first, PaddingBlock<0x00>().data(), length) == 0 ||
         std::memcmp(first, PaddingBlock<0xFF>().data(), length) == 0;
}

}  // namespace

bool TrimRom(std::span<std::uint8_t> image, std::uint32_t& size) {
  if (size > image.size()) {
    return false;
  }
  if (size <= kBlock) {
    return true;
  }
  std::uint32_t cut = (size % kBlock == 0) ? size - kBlock : size - size % kBlock;
  while (cut > kBlock && IsBlank(image.data() + cut, size - cut)) {
    size = cut;
    cut -= kBlock;
  }
  return true;
}
