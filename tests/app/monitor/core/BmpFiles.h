// BMP files made in the tests: a 240 x 160, 24-bit picture by default, every header field
// open to change so the reader's checks can be met one by one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cart/imageprep/LittleEndian.h"

namespace monitor_test {

struct BmpSpec {
  std::int32_t width = 240;
  std::int32_t height = 160;  // negative: top row first
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t offset = 54;
  // The colour (blue, green, red) of the pixel at (x, y), y counted from the top.
  std::function<std::array<std::uint8_t, 3>(int x, int y)> pixel = [](int, int) {
    return std::array<std::uint8_t, 3>{0, 0, 0};
  };
};

inline std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec = {}) {
  const int rows = spec.height < 0 ? -spec.height : spec.height;
  const std::size_t rowBytes = static_cast<std::size_t>(spec.width) * 3;
  std::vector<std::uint8_t> bytes(std::max<std::size_t>(spec.offset, 54) + rowBytes * rows, 0);
  std::uint8_t* p = bytes.data();
  p[0] = 'B';
  p[1] = 'M';
  StoreLe32(p + 2, static_cast<std::uint32_t>(bytes.size()));
  StoreLe32(p + 10, spec.offset);
  StoreLe32(p + 14, 40);
  StoreLe32(p + 18, static_cast<std::uint32_t>(spec.width));
  StoreLe32(p + 22, static_cast<std::uint32_t>(spec.height));
  StoreLe16(p + 26, 1);
  StoreLe16(p + 28, spec.bits);
  StoreLe32(p + 30, spec.compression);
  for (int y = 0; y < rows; ++y) {
    const int fileRow = spec.height < 0 ? y : rows - 1 - y;
    std::uint8_t* row = p + std::max<std::size_t>(spec.offset, 54) + fileRow * rowBytes;
    for (int x = 0; x < spec.width; ++x) {
      const auto c = spec.pixel(x, y);
      std::copy(c.begin(), c.end(), row + 3 * x);
    }
  }
  return bytes;
}

}  // namespace monitor_test
