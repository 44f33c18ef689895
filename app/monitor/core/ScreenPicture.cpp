/*
 * Turns a 240 x 160, 24-bit BMP into a wire-order GBA screen picture: LoadScreenBitmap reads the
 * whole file within a size cap, ReadShape checks the header fields and that all pixel rows lie
 * inside the file, and only then does ConvertScreenBitmap write the picture, row by row in
 * top-first order.
 */
#include "app/monitor/core/ScreenPicture.h"

#include <fstream>
#include <vector>

#include "cart/imageprep/LittleEndian.h"
#include "link/WireOrder.h"

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;  // the smallest header that carries the fields below
constexpr std::size_t kRowBytes = kScreenWidth * 3;  // 720, a multiple of 4: no fill bytes
constexpr std::size_t kPixelBytes = kRowBytes * kScreenHeight;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kUncompressed = 0;
// A picture file of the right shape is 115254 bytes; anything past this is not one.
constexpr std::streamoff kLargestFile = 4 * 1024 * 1024;

// Where the pixel rows start and which way they run, as ReadShape finds them.
struct BmpShape {
  std::size_t pixelOffset = 0;
  bool topRowFirst = false;
};

// The shape of a 240 x 160, 24-bit, uncompressed BMP whose rows all lie in the file; false
// for any other file.
bool ReadShape(std::span<const std::uint8_t> file, BmpShape& shape) {
  // Both headers must be present before any field is read at its fixed offset; the fields used end
  // at byte 34.
  if (file.size() < kFileHeaderBytes + kInfoHeaderBytes || file[0] != 'B' || file[1] != 'M') {
    return false;
  }
  const std::uint8_t* p = file.data();
  const std::uint32_t offset = LoadLe32(p + 10);
  const std::uint32_t infoSize = LoadLe32(p + 14);
  const auto width = static_cast<std::int32_t>(LoadLe32(p + 18));
  const auto height = static_cast<std::int32_t>(LoadLe32(p + 22));
  const std::uint16_t bits = LoadLe16(p + 28);
  const std::uint32_t compression = LoadLe32(p + 30);
  if (infoSize < kInfoHeaderBytes || width != kScreenWidth ||
      (height != kScreenHeight && height != -kScreenHeight) || bits != kBitsPerPixel ||
      compression != kUncompressed) {
    return false;
  }
  // The subtraction runs only once offset <= size is known, so it cannot wrap; a 115254-byte file
  // with offset 54 leaves 115200 = 720 x 160 bytes, exactly enough.
  if (offset < kFileHeaderBytes + infoSize || offset > file.size() ||
      file.size() - offset < kPixelBytes) {
    return false;
  }
  shape.pixelOffset = offset;
  // A negative height marks a BMP stored top row first.
  shape.topRowFirst = height < 0;
  return true;
}

}  // namespace

std::uint16_t GbaColour(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  // Keeps the top five bits of each channel: red 255, green 128, blue 0 gives 31 | (16 << 5) =
  // 543.
  return static_cast<std::uint16_t>((red >> 3) | ((green >> 3) << 5) | ((blue >> 3) << 10));
}

bool ConvertScreenBitmap(std::span<const std::uint8_t> file, ScreenPicture& picture) {
  BmpShape shape;
  if (!ReadShape(file, shape)) {
    return false;
  }
  const std::uint8_t* pixels = file.data() + shape.pixelOffset;
  std::uint8_t* out = picture.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    // Picture rows run top first; in a bottom-up file the screen's first row is the last one
    // stored, so y 0 reads file row 159.
    const int fileRow = shape.topRowFirst ? y : kScreenHeight - 1 - y;
    const std::uint8_t* row = pixels + static_cast<std::size_t>(fileRow) * kRowBytes;
    for (int x = 0; x < kScreenWidth; ++x, out += 2) {
      StoreLe16(out, GbaColour(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
  }
  // Pixels are stored little-endian first, then the whole buffer is reordered in place into wire
  // order.
  ToWireOrderBuffer(picture.data(), picture.size());
  return true;
}

PictureError LoadScreenBitmap(const std::string& path, ScreenPicture& picture) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    return PictureError::kCannotOpen;
  }
  const std::streamoff size = in.tellg();
  if (size < 0) {
    return PictureError::kCannotOpen;
  }
  // Refused before any buffer is allocated, so an oversized file is never read into memory.
  if (size > kLargestFile) {
    return PictureError::kNotScreenBmp;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    return PictureError::kCannotOpen;
  }
  return ConvertScreenBitmap(bytes, picture) ? PictureError::kNone : PictureError::kNotScreenBmp;
}

std::string PictureErrorText(PictureError error, const std::string& path) {
  switch (error) {
    case PictureError::kNone:
      return {};
    case PictureError::kCannotOpen:
      return "Cannot open " + path;
    case PictureError::kNotScreenBmp:
      break;
  }
  return "Not a 240x160 24-bit BMP";
}
