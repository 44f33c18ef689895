// Rewriting a game's save-library code so that it saves to the cart's SRAM, and restoring
// the library code for a backup.
#pragma once

#include <cstdint>
#include <span>

#include "cart/imageprep/ImageWrites.h"
#include "cart/imageprep/PatternHits.h"
#include "cart/imageprep/SavePatchRows.h"

// Searches every pattern of the set (first occurrence in image[0, size), all in one pass);
// writes nothing unless every required row was found with room for its replacement, then
// writes the rows in order, optional ones only when found. Returns true when the set was
// written. `writes`, when given, receives where it wrote.
bool ApplySavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                       std::span<const SavePatch> rows, ImageWrites* writes = nullptr);
// The same with the patterns' first occurrences already found in image[0, size) (`hits`
// must be up to date with the image as it is).
bool ApplySavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                       std::span<const SavePatch> rows, const PatternHits& hits,
                       ImageWrites* writes);

// Searches every row's replacement; only when all are found, writes each row's pattern back
// where its replacement was found. Returns true when the rows were restored.
bool RestoreSavePatchSet(std::span<std::uint8_t> image, std::uint32_t size,
                         std::span<const SavePatch> rows);

// The EEPROM 1.1x rewrite: when both the site and the status pattern are found and the
// buffer has room, appends the 188-byte routine at the size rounded up to 256 (the gap is
// filled with 0xFF), points the site at it, redirects the status read and grows `size` by
// the routine. Returns true when the image was rewritten. `writes`, when given, receives
// where it wrote.
bool ApplyEeprom11xRewrite(std::span<std::uint8_t> image, std::uint32_t& size,
                           ImageWrites* writes = nullptr);
bool ApplyEeprom11xRewrite(std::span<std::uint8_t> image, std::uint32_t& size,
                           const PatternHits& hits, ImageWrites* writes);

// Restores the EEPROM 1.2x rows as a backup does: row C's counter and the first 16 bytes of
// A and B, when both replacements are found.
bool RestoreEeprom12x(std::span<std::uint8_t> image, std::uint32_t size);
