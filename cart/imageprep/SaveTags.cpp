#include "cart/imageprep/SaveTags.h"

#include "cart/imageprep/FindBytes.h"

bool FindSaveTag(std::span<const std::uint8_t> image, std::string_view tag, TagVersion& version) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(tag.data()),
                                            tag.size());
  const std::uint8_t* hit = FindBytes(image, bytes);
  if (hit == nullptr) {
    return false;
  }
  const std::size_t after = static_cast<std::size_t>(hit - image.data()) + tag.size();
  for (std::size_t i = 0; i < version.size(); ++i) {
    version[i] = after + i < image.size() ? static_cast<char>(image[after + i]) : '\0';
  }
  return true;
}
