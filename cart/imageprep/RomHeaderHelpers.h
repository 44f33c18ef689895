// Small helpers around the GBA cartridge header and image sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Stores the header complement at offset 0xBD: the sum of bytes 0xA0 to 0xBC plus 0x19,
// negated, low byte; returns it. Nothing when the header is shorter than 0xBE bytes.
std::optional<std::uint8_t> FixHeaderChecksum(std::span<std::uint8_t> header);

// Reads the image's first word as an ARM branch; when its target offset ((low 24 bits × 4)
// + 8) exceeds 32768, the word becomes 0xEA00002E (a branch to 0xC0, just behind the header)
// and the old target offset is handed back in `target`. True when the word was changed;
// false, with nothing changed, for an image shorter than a word.
bool FixRomEntryBranch(std::span<std::uint8_t> image, std::uint32_t& target);

// True when the word's most significant byte is 0xEA.
bool IsArmBranch(std::uint32_t word);

// When `size` is not a multiple of 2048, moves the first `size` bytes into a new buffer of the
// next multiple (zero-filled behind them) and sets `size` to its length. False, with nothing
// changed, when `size` exceeds the buffer or the next multiple exceeds 32 bits.
bool GrowTo2048Multiple(std::vector<std::uint8_t>& buffer, std::uint32_t& size);

// The smallest 64-bit integer not below `value`; NaN gives 0 and values beyond the 64-bit
// range give its nearest end.
std::int64_t CeilToInt64(double value);

// True when `text` ends in "suf", in any letter case.
bool EndsWithSuf(std::string_view text);
