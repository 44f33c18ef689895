#include "cart/imageprep/RomTrim.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBlock = 32768;

bool AllEqual(const std::uint8_t* first, const std::uint8_t* last, std::uint8_t value) {
  return std::all_of(first, last, [value](std::uint8_t b) { return b == value; });
}

bool IsBlank(const std::uint8_t* first, const std::uint8_t* last) {
  return AllEqual(first, last, 0x00) || AllEqual(first, last, 0xFF);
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
  while (cut > kBlock && IsBlank(image.data() + cut, image.data() + size)) {
    size = cut;
    cut -= kBlock;
  }
  return true;
}
