// Save-library tags: the ASCII version markers that save libraries leave in a game image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cart/imageprep/ImageWrites.h"

// The three characters that follow a tag. Characters beyond the image read as NUL, which
// matches no version digit.
using TagVersion = std::array<char, 3>;

// The tags in the order they are searched.
enum SaveTag : std::size_t {
  kTagEeprom,
  kTagFlash,
  kTagFlash512,
  kTagFlash1M,
  kTagRtc,
  kTagSram,
  kTagSramF,
  kSaveTagCount
};

constexpr std::array<std::string_view, kSaveTagCount> kSaveTagText = {
    "EEPROM_V", "FLASH_V", "FLASH512_V", "FLASH1M_V", "RTC_V001", "SRAM_V", "SRAM_F_V"};

// The first offset of every tag in an image (kNoMatch when absent).
using SaveTagHits = std::array<std::size_t, kSaveTagCount>;

// Finds the first occurrence of `tag` in `image` and reads the characters after it.
bool FindSaveTag(std::span<const std::uint8_t> image, std::string_view tag, TagVersion& version);

// Finds the first occurrence of every tag in one pass over the image.
SaveTagHits FindSaveTags(std::span<const std::uint8_t> image);

// Brings the hits of tags `from` onward up to date after the image (now `image`, perhaps
// grown) was written at `writes`: a first occurrence can only have gone or come where it
// overlaps a write.
void UpdateSaveTagHits(SaveTagHits& hits, std::span<const std::uint8_t> image,
                       std::span<const ImageWrite> writes, std::size_t from);

// Whether the tag was found; its version characters as the image holds them now.
bool SaveTagVersion(std::span<const std::uint8_t> image, const SaveTagHits& hits, SaveTag tag,
                    TagVersion& version);
