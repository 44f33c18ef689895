#include "cart/imageprep/SaveTags.h"

#include <algorithm>
#include <cstring>

#include "cart/imageprep/FindBytes.h"

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Every tag holds "_V" exactly once, so one search for "_V" meets every occurrence of every
// tag, in the order of their starts.
constexpr std::string_view kCommonPart = "_V";

bool TagAt(std::span<const std::uint8_t> image, std::size_t at, std::string_view tag) {
  return at <= image.size() && tag.size() <= image.size() - at &&
         std::memcmp(image.data() + at, tag.data(), tag.size()) == 0;
}

void ReadVersion(std::span<const std::uint8_t> image, std::size_t after, TagVersion& version) {
  for (std::size_t i = 0; i < version.size(); ++i) {
    version[i] = after + i < image.size() ? static_cast<char>(image[after + i]) : '\0';
  }
}

bool Overlaps(const ImageWrite& w, std::size_t at, std::size_t length) {
  return at < w.offset + w.length && w.offset < at + length;
}

}  // namespace

bool FindSaveTag(std::span<const std::uint8_t> image, std::string_view tag, TagVersion& version) {
  const std::size_t hit = FindBytesIn(image, Bytes(tag), 0);
  if (hit == kNoMatch) {
    return false;
  }
  ReadVersion(image, hit + tag.size(), version);
  return true;
}

SaveTagHits FindSaveTags(std::span<const std::uint8_t> image) {
  SaveTagHits hits;
  hits.fill(kNoMatch);
  std::size_t missing = kSaveTagCount;
  for (std::size_t at = FindBytesIn(image, Bytes(kCommonPart), 0); at != kNoMatch && missing > 0;
       at = FindBytesIn(image, Bytes(kCommonPart), at + 1)) {
    for (std::size_t t = 0; t < kSaveTagCount; ++t) {
      const std::size_t offset = kSaveTagText[t].find(kCommonPart);
      if (hits[t] != kNoMatch || at < offset || !TagAt(image, at - offset, kSaveTagText[t])) {
        continue;
      }
      hits[t] = at - offset;
      --missing;
    }
  }
  return hits;
}

void UpdateSaveTagHits(SaveTagHits& hits, std::span<const std::uint8_t> image,
                       std::span<const ImageWrite> writes, std::size_t from) {
  for (std::size_t t = from; t < kSaveTagCount; ++t) {
    const std::string_view tag = kSaveTagText[t];
    std::size_t hit = hits[t];
    const bool touched = hit != kNoMatch && std::any_of(writes.begin(), writes.end(), [&](auto& w) {
                           return Overlaps(w, hit, tag.size());
                         });
    if (touched && !TagAt(image, hit, tag)) {
      hit = FindBytesIn(image, Bytes(tag), hit + 1);  // the first one is gone: the next
    }
    for (const ImageWrite& w : writes) {
      // A new occurrence overlaps the write; only one before the current hit matters.
      const std::size_t lo = w.offset >= tag.size() - 1 ? w.offset - (tag.size() - 1) : 0;
      const std::size_t found =
          FindBytesIn(image, Bytes(tag), lo, std::min(hit, w.offset + w.length));
      if (found != kNoMatch) hit = found;
    }
    hits[t] = hit;
  }
}

bool SaveTagVersion(std::span<const std::uint8_t> image, const SaveTagHits& hits, SaveTag tag,
                    TagVersion& version) {
  if (hits[tag] == kNoMatch) {
    return false;
  }
  ReadVersion(image, hits[tag] + kSaveTagText[tag].size(), version);
  return true;
}
