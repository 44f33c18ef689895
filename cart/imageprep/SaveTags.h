// Save-library tags: the ASCII version markers that save libraries leave in a game image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The three characters that follow a tag. Characters beyond the image read as NUL, which
// matches no version digit.
using TagVersion = std::array<char, 3>;

// Finds the first occurrence of `tag` in `image` and reads the characters after it.
bool FindSaveTag(std::span<const std::uint8_t> image, std::string_view tag, TagVersion& version);
