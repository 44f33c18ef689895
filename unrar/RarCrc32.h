// The standard reflected CRC-32 (polynomial 0xEDB88320) that checks RAR headers and
// unpacked members, and whose table also feeds the RAR 2.0 cipher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using CrcTable = std::array<std::uint32_t, 256>;

// Builds the table (kept for the process; building it again gives the same values).
void InitCrcTable();

// The table, built on first use.
const CrcTable& RarCrcTable();

// The CRC register after n bytes from start, without any inversion.
std::uint32_t UpdateCrc32(std::uint32_t start, const std::uint8_t* data, std::size_t n);

// The same register through the tables alone, whatever the processor offers (the path that
// short pieces always take).
std::uint32_t UpdateCrc32ByTables(std::uint32_t start, const std::uint8_t* data, std::size_t n);

// The CRC-32 of a whole buffer: ~UpdateCrc32(0xFFFFFFFF, data, n).
std::uint32_t RarCrc32(const std::uint8_t* data, std::size_t n);
