/*
 * Turns a tag's text into searchable bytes and reads the three version characters that follow a
 * found tag. The search is either a direct one from offset 0 or a lookup in precomputed hits.
 */
#include "cart/imageprep/SaveTags.h"

#include "cart/imageprep/FindBytes.h"

namespace {

// Views the text's characters without copying; kSaveTagText holds literals, so those views never
// dangle.
std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void ReadVersion(std::span<const std::uint8_t> image, std::size_t after, TagVersion& version) {
  for (std::size_t i = 0; i < version.size(); ++i) {
    // A tag ending 1 byte before the image's end gives one real character and two NULs.
    version[i] = after + i < image.size() ? static_cast<char>(image[after + i]) : '\0';
  }
}

}  // namespace

std::span<const std::uint8_t> SaveTagBytes(SaveTag tag) {
  return Bytes(kSaveTagText[tag]);
}

bool FindSaveTag(std::span<const std::uint8_t> image, std::string_view tag, TagVersion& version) {
  const std::size_t hit = FindBytesIn(image, Bytes(tag), 0);
  if (hit == kNoMatch) {
    return false;
  }
  ReadVersion(image, hit + tag.size(), version);
  return true;
}

bool SaveTagVersion(std::span<const std::uint8_t> image, const PatternHits& hits, SaveTag tag,
                    TagVersion& version) {
  const std::size_t hit = hits.First(SaveTagBytes(tag));
  if (hit == kNoMatch) {
    return false;
  }
  ReadVersion(image, hit + kSaveTagText[tag].size(), version);
  return true;
}
