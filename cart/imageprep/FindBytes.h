// Pattern search over a game image.
#pragma once

#include <cstdint>
#include <span>

// The first position at which `pattern` occurs entirely inside `buffer`, or null (also for
// an empty pattern). Every tag and pattern search of the image preparation goes through it.
const std::uint8_t* FindBytes(std::span<const std::uint8_t> buffer,
                              std::span<const std::uint8_t> pattern);
std::uint8_t* FindBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> pattern);
