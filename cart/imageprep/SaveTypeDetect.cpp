#include "cart/imageprep/SaveTypeDetect.h"

#include "cart/imageprep/RomTrim.h"
#include "cart/imageprep/SavePatches.h"
#include "cart/imageprep/SaveTags.h"

namespace {

void Set(SaveTypeInfo& info, std::uint8_t type, std::uint32_t bytes) {
  info.type = type;
  info.bytes = bytes;
}

std::uint32_t DetectEeprom(std::span<std::uint8_t> image, std::uint32_t& size, const TagVersion& v,
                           std::uint32_t count) {
  if (v[0] == '1' && v[1] == '2' && v[2] != '4') {
    ApplySavePatchSet(image, size, Eeprom12xPatches());
    return 8192;
  }
  if (v[0] == '1' && v[1] == '2' && v[2] == '4') {
    ApplySavePatchSet(image, size, Eeprom124Patches());
    return 16384;
  }
  if (v[0] == '1' && v[1] == '1') {
    ApplyEeprom11xRewrite(image, size);
    return 16384;
  }
  return count;
}

}  // namespace

std::uint32_t DetectSaveType(std::span<std::uint8_t> image, std::uint32_t& size,
                             SaveTypeInfo& info) {
  info = SaveTypeInfo{};
  if (size > image.size()) {
    return 0;
  }
  std::uint32_t count = 0;
  TagVersion v;
  // Each search covers the image as it stands: an EEPROM 1.1x rewrite grows it.
  auto current = [&] { return std::span<const std::uint8_t>(image.first(size)); };
  if (FindSaveTag(current(), "EEPROM_V", v)) {
    count = DetectEeprom(image, size, v, count);
    Set(info, kSaveEeprom, count);
  }
  if (FindSaveTag(current(), "FLASH_V", v)) {
    count = 65536;
    Set(info, kSaveFlash, count);
  }
  if (FindSaveTag(current(), "FLASH512_V", v)) {
    if (v[0] == '1' && v[1] == '3') {
      ApplySavePatchSet(image, size, Flash512Patches());
    }
    count = 65536;
    Set(info, kSaveFlash, count);
  }
  if (FindSaveTag(current(), "FLASH1M_V", v)) {
    if (v[0] == '1' && v[1] == '0') {
      ApplySavePatchSet(image, size, Flash1MPatches(v[2] == '2'));
    }
    count = 131072;
    Set(info, kSaveFlash, count);
  }
  if (FindSaveTag(current(), "RTC_V001", v)) {
    ApplySavePatchSet(image, size, RtcPatches());
  }
  if (FindSaveTag(current(), "SRAM_V", v)) {
    count = 65536;
    Set(info, kSaveSram, count);
  }
  if (FindSaveTag(current(), "SRAM_F_V", v)) {
    count = 65536;
    Set(info, kSaveSram, count);
  }
  return info.bytes;
}

std::uint32_t PrepareRom(std::span<std::uint8_t> image, std::uint32_t& size, SaveTypeInfo& info) {
  if (!TrimRom(image, size)) {
    info = SaveTypeInfo{};
    return 0;
  }
  return DetectSaveType(image, size, info);
}
