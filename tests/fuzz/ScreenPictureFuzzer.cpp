// Arbitrary files through the picture reader: a file of any shape is refused or converted,
// never read or written out of bounds. Half the inputs get a header that passes the shape
// checks but for a fuzzed pixel offset, row order and length, so the bounds are exercised.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/monitor/core/ScreenPicture.h"
#include "cart/imageprep/LittleEndian.h"

namespace {

std::vector<std::uint8_t> NearlyValid(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  if (file.size() < 54) file.resize(54, 0);
  const std::uint32_t offset = LoadLe32(file.data() + 10) % 131072;
  const bool topDown = (file[22] & 1) != 0;
  file[0] = 'B';
  file[1] = 'M';
  StoreLe32(file.data() + 10, offset);
  StoreLe32(file.data() + 14, 40);
  StoreLe32(file.data() + 18, 240);
  StoreLe32(file.data() + 22, static_cast<std::uint32_t>(topDown ? -160 : 160));
  StoreLe16(file.data() + 28, 24);
  StoreLe32(file.data() + 30, 0);
  // The length: anything up to a little past a whole picture.
  file.resize(54 + (LoadLe32(file.data() + 2) % 120000), 0x33);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScreenPicture picture{};
  if (size > 0 && (data[0] & 1) != 0) {
    const std::vector<std::uint8_t> file = NearlyValid(data + 1, size - 1);
    ConvertScreenBitmap(file, picture);
  } else {
    ConvertScreenBitmap(std::span<const std::uint8_t>(data, size), picture);
  }
  return 0;
}
