// Every tag and every pattern that a rewrite may look for are found in one walk over the
// image before any of them is acted on. A rewrite for one tag can change what the later tags
// and rewrites find; the places it wrote are kept, and every hit is brought up to date from
// them alone, so that each search still gives the first occurrence in the image as it stands
// when its turn comes.
#include "cart/imageprep/SaveTypeDetect.h"

#include <algorithm>
#include <vector>

#include "cart/imageprep/RomTrim.h"
#include "cart/imageprep/SavePatches.h"
#include "cart/imageprep/SaveTags.h"

namespace {

void AddOnce(std::vector<std::span<const std::uint8_t>>& list, std::span<const std::uint8_t> p) {
  for (const auto& q : list) {
    if (q.size() == p.size() && std::equal(q.begin(), q.end(), p.begin())) return;
  }
  list.push_back(p);
}

// The tags, then the patterns of every row set, each once.
std::span<const std::span<const std::uint8_t>> SearchedPatterns() {
  static const auto list = [] {
    std::vector<std::span<const std::uint8_t>> all;
    for (std::size_t t = 0; t < kSaveTagCount; ++t) {
      AddOnce(all, SaveTagBytes(static_cast<SaveTag>(t)));
    }
    const SavePatch eeprom11x[] = {Eeprom11xSitePatch(), Eeprom11xStatusPatch()};
    for (const auto rows :
         {Eeprom12xPatches(), Eeprom124Patches(), std::span<const SavePatch>(eeprom11x),
          Flash512Patches(), Flash1MPatches(true), RtcPatches()}) {
      for (const SavePatch& row : rows)
        AddOnce(all, row.pattern);
    }
    return all;
  }();
  return list;
}

void Set(SaveTypeInfo& info, std::uint8_t type, std::uint32_t bytes) {
  info.type = type;
  info.bytes = bytes;
}

std::uint32_t DetectEeprom(std::span<std::uint8_t> image, std::uint32_t& size, const TagVersion& v,
                           std::uint32_t count, const PatternHits& hits, ImageWrites& writes) {
  if (v[0] == '1' && v[1] == '2' && v[2] != '4') {
    ApplySavePatchSet(image, size, Eeprom12xPatches(), hits, &writes);
    return 8192;
  }
  if (v[0] == '1' && v[1] == '2' && v[2] == '4') {
    ApplySavePatchSet(image, size, Eeprom124Patches(), hits, &writes);
    return 16384;
  }
  if (v[0] == '1' && v[1] == '1') {
    ApplyEeprom11xRewrite(image, size, hits, &writes);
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
  PatternHits hits(current(), SearchedPatterns());
  ImageWrites writes;
  auto found = [&](SaveTag tag) {
    if (!writes.empty()) {
      hits.Update(current(), writes);
      writes.clear();
    }
    return SaveTagVersion(current(), hits, tag, v);
  };
  if (found(kTagEeprom)) {
    count = DetectEeprom(image, size, v, count, hits, writes);
    Set(info, kSaveEeprom, count);
  }
  if (found(kTagFlash)) {
    count = 65536;
    Set(info, kSaveFlash, count);
  }
  if (found(kTagFlash512)) {
    if (v[0] == '1' && v[1] == '3') {
      ApplySavePatchSet(image, size, Flash512Patches(), hits, &writes);
    }
    count = 65536;
    Set(info, kSaveFlash, count);
  }
  if (found(kTagFlash1M)) {
    if (v[0] == '1' && v[1] == '0') {
      ApplySavePatchSet(image, size, Flash1MPatches(v[2] == '2'), hits, &writes);
    }
    count = 131072;
    Set(info, kSaveFlash, count);
  }
  if (found(kTagRtc)) {
    ApplySavePatchSet(image, size, RtcPatches(), hits, &writes);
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
