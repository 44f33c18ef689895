// Finding a game's save library from the version tag it leaves in the image, and preparing a
// game image before it is queued for the cart.
#pragma once

#include <cstdint>
#include <span>

#include "cart/imageprep/SaveTypeInfo.h"

// Searches the save-library tags in their fixed order over image[0, size), fills `info`,
// applies the matching save rewrites (the EEPROM 1.1x one grows `size`) and returns the save
// bytes (info.bytes). A later tag overrides the type and size of an earlier one; rewrites
// stay. `image` is the whole buffer: an EEPROM 1.1x rewrite needs RomBufferCapacity(size)
// bytes and is skipped when the buffer is smaller. When `size` exceeds the buffer nothing is
// searched and the result is no save.
std::uint32_t DetectSaveType(std::span<std::uint8_t> image, std::uint32_t& size,
                             SaveTypeInfo& info);

// TrimRom, then DetectSaveType; returns the save bytes.
std::uint32_t PrepareRom(std::span<std::uint8_t> image, std::uint32_t& size, SaveTypeInfo& info);
