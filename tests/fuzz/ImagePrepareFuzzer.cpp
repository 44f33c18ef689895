// Arbitrary game images through PrepareRom, PatchIgf and UnpatchRom, and arbitrary IgfPages
// through the hook undo. The first bytes of the input steer which save-library tag, library
// rows and key reads are planted, so the fuzzer reaches the rewrites without a corpus.
//
// Input: [0] tag choice and buffer mode, [1..3] version characters, [4] row mask,
//        [5] key-read mask, [6..7] placement seed, then the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/ImageBytes.h"
#include "cart/imageprep/RomUnpatch.h"
#include "cart/imageprep/SavePatchRows.h"
#include "cart/imageprep/SaveTypeDetect.h"

namespace {

constexpr std::size_t kHeader = 8;
constexpr std::size_t kMaxImage = 1 << 20;

constexpr std::string_view kTags[] = {"EEPROM_V", "FLASH_V", "FLASH512_V", "FLASH1M_V",
                                      "RTC_V001", "SRAM_V",  "SRAM_F_V"};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Planter {
  std::uint8_t* image;
  std::size_t size;
  std::uint32_t seed;

  std::size_t NextPlace(std::size_t length) {
    seed = seed * 1103515245u + 12345u;
    if (length > size) return size;
    return (seed >> 8) % (size - length + 1);
  }
  void Plant(std::span<const std::uint8_t> bytes) {
    const std::size_t at = NextPlace(bytes.size());
    if (at + bytes.size() <= size) std::memcpy(image + at, bytes.data(), bytes.size());
  }
  void PlantRows(std::span<const SavePatch> rows, std::uint8_t mask) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (mask & (1u << i)) Plant(rows[i].pattern);
    }
  }
};

std::span<const SavePatch> RowsFor(std::size_t tag, std::uint8_t choice) {
  switch (tag) {
    case 0:
      return choice % 2 ? Eeprom12xPatches() : Eeprom124Patches();
    case 2:
      return Flash512Patches();
    case 3:
      return Flash1MPatches(true);
    case 4:
      return RtcPatches();
    default:
      return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t length) {
  if (length < kHeader) return 0;
  const std::size_t imageSize = std::min(length - kHeader, kMaxImage);
  const bool exactBuffer = data[0] & 0x80;
  const std::size_t capacity =
      exactBuffer ? imageSize : RomBufferCapacity(static_cast<std::uint32_t>(imageSize));
  // Exact-size heap blocks, so that the sanitizer sees any access past the caller's buffer.
  auto image = std::make_unique<std::uint8_t[]>(capacity == 0 ? 1 : capacity);
  std::memcpy(image.get(), data + kHeader, imageSize);

  Planter planter{image.get(), imageSize, static_cast<std::uint32_t>(data[6] | data[7] << 8)};
  const std::size_t tag = (data[0] & 0x7F) % 8;
  if (tag < std::size(kTags)) {
    planter.Plant({reinterpret_cast<const std::uint8_t*>(kTags[tag].data()), kTags[tag].size()});
    planter.PlantRows(RowsFor(tag, data[1]), data[4]);
    if (tag == 0 && (data[4] & 0x80)) {
      planter.Plant(Eeprom11xSitePatch().pattern);
      planter.Plant(Eeprom11xStatusPatch().pattern);
    }
  }
  static constexpr std::uint8_t kKeyRead[] = {0x01, 0x49, 0x08, 0x88, 0xC0, 0x43,
                                              0x00, 0x00, 0x30, 0x01, 0x00, 0x04};
  for (int i = 0; i < 8; ++i) {
    if (data[5] & (1u << i)) planter.Plant(kKeyRead);
  }

  const std::span<std::uint8_t> buffer(image.get(), capacity);
  std::uint32_t size = static_cast<std::uint32_t>(imageSize);
  SaveTypeInfo info;
  const std::uint32_t bytes = PrepareRom(buffer, size, info);
  Check(bytes == info.bytes && size <= capacity && info.type <= 3);

  auto page = std::make_unique<std::uint8_t[]>(kIgfPageSize);
  std::uint32_t used = 0;
  const std::uint8_t hooks = PatchIgf(buffer, size, {page.get(), kIgfPageSize}, used);
  Check(hooks <= kIgfMaxHooks && used == (hooks ? IgfHookBlockOffset(hooks) : 0));
  Check(LoadLe32(page.get() + kIgfRecordCountOffset) == hooks);

  const std::uint32_t before = size;
  UnpatchRom(buffer, size, {page.get(), kIgfPageSize});
  Check(size == before);

  // A page from the input itself: a hostile page read back from the cart.
  if (length >= kHeader + kIgfPageSize) {
    UndoIgfHooks(buffer, size, {data + kHeader, kIgfPageSize});
  }
  return 0;
}
