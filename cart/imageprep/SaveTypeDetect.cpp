// The tags are found in one pass over the image before any of them is acted on. A rewrite
// for one tag can change what the later tags find; the places it wrote are kept, and the
// later tags' hits are brought up to date from them alone, so that every tag still finds its
// first occurrence in the image as it stands when its turn comes.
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
                           std::uint32_t count, ImageWrites& writes) {
  if (v[0] == '1' && v[1] == '2' && v[2] != '4') {
    ApplySavePatchSet(image, size, Eeprom12xPatches(), &writes);
    return 8192;
  }
  if (v[0] == '1' && v[1] == '2' && v[2] == '4') {
    ApplySavePatchSet(image, size, Eeprom124Patches(), &writes);
    return 16384;
  }
  if (v[0] == '1' && v[1] == '1') {
    ApplyEeprom11xRewrite(image, size, &writes);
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
  // The image as it stands: an EEPROM 1.1x rewrite grows it.
  auto current = [&] { return std::span<const std::uint8_t>(image.first(size)); };
  SaveTagHits hits = FindSaveTags(current());
  ImageWrites writes;
  auto found = [&](SaveTag tag) {
    if (!writes.empty()) {
      UpdateSaveTagHits(hits, current(), writes, tag);
      writes.clear();
    }
    return SaveTagVersion(current(), hits, tag, v);
  };
  if (found(kTagEeprom)) {
    count = DetectEeprom(image, size, v, count, writes);
    Set(info, kSaveEeprom, count);
  }
  if (found(kTagFlash)) {
    count = 65536;
    Set(info, kSaveFlash, count);
  }
  if (found(kTagFlash512)) {
    if (v[0] == '1' && v[1] == '3') {
      ApplySavePatchSet(image, size, Flash512Patches(), &writes);
    }
    count = 65536;
    Set(info, kSaveFlash, count);
  }
  if (found(kTagFlash1M)) {
    if (v[0] == '1' && v[1] == '0') {
      ApplySavePatchSet(image, size, Flash1MPatches(v[2] == '2'), &writes);
    }
    count = 131072;
    Set(info, kSaveFlash, count);
  }
  if (found(kTagRtc)) {
    ApplySavePatchSet(image, size, RtcPatches(), &writes);
  }
  if (found(kTagSram)) {
    count = 65536;
    Set(info, kSaveSram, count);
  }
  if (found(kTagSramF)) {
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
