// Save-library tags: the ASCII version markers that save libraries leave in a game image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cart/imageprep/PatternHits.h"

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

// The tag's text as bytes, to be searched.
std::span<const std::uint8_t> SaveTagBytes(SaveTag tag);

// Finds the first occurrence of `tag` in `image` and reads the characters after it.
bool FindSaveTag(std::span<const std::uint8_t> image, std::string_view tag, TagVersion& version);

// Whether the tag was found (`hits` up to date with `image`); its version characters as the
// image holds them now.
bool SaveTagVersion(std::span<const std::uint8_t> image, const PatternHits& hits, SaveTag tag,
                    TagVersion& version);
