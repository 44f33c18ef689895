// Hooking a game's reads of the GBA key input register (KEYINPUT, 0x04000130) into the IGF
// routines of its IgfPage, and putting the replaced bytes back.
#pragma once

#include <cstdint>
#include <span>

#include "cart/imageprep/IgfPageLayout.h"

// A key read: a PC-relative load of the literal 0x04000130 into Rn, then "ldrh Rd, [Rn, #0]",
// then an instruction from which a scratch register S is taken.
struct KeyRead {
  std::uint32_t literalOffset = 0;
  std::uint32_t readOffset = 0;
  std::uint8_t rn = 0;
  std::uint8_t rd = 0;
  std::uint8_t s = 0;
};

// The first key read whose literal lies at or after `start` (rounded down to 4) in `image`.
bool FindKeyRead(std::span<const std::uint8_t> image, std::uint32_t start, KeyRead& found);

// Hooks up to 16 key reads of image[0, size) and writes the IgfPage in `page` (at least 2048
// bytes): the stub and hook blocks for the hooks, their undo records and the record count
// (written in every case). `used` becomes 220 + 96 × hooks, or 0 when no read was hooked.
// Returns the number of hooks. A page shorter than 2048 bytes, or a size beyond the image
// buffer, is refused: nothing is written and 0 is returned.
std::uint8_t PatchIgf(std::span<std::uint8_t> image, std::uint32_t size,
                      std::span<std::uint8_t> page, std::uint32_t& used,
                      const IgfKeyMasks& masks = IgfKeyMasks{});

// Puts back what the hooks replaced, from the undo records of `page`, in the order they were
// made. A page whose count exceeds 16 or whose records point outside image[0, size) is
// refused whole: nothing is written and false is returned.
bool UndoIgfHooks(std::span<std::uint8_t> image, std::uint32_t size,
                  std::span<const std::uint8_t> page);
