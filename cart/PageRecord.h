// The 2116-byte unit of a NAND batch write: the page number (wire order), 2048 data bytes
// and the 64-byte spare, and the spare's two fields: the next page of the chain and the
// owner's tag. Eight records make a batch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/NandGeometry.h"

constexpr std::size_t kSpareNextPage = 4;
constexpr std::size_t kSpareTag = 24;
constexpr std::uint32_t kChainEnd = 0xFFFFFFFFu;

// A spare in host order: 0xFF but for nextPage (bytes 4-7) and tag (bytes 24-27).
void MakeSpare(std::uint8_t* spare, std::uint32_t nextPage, std::uint32_t tag);

struct PageRecord {
  std::uint32_t page = 0;
  const std::uint8_t* data = nullptr;  // source bytes for this page
  std::uint32_t dataBytes = 0;         // 0..2048; the rest of the page is 0xFF
  std::uint32_t nextPage = kChainEnd;
  std::uint32_t tag = kChainEnd;

  // Writes the record at `out` (2116 bytes): mode 1 turns data and spare into wire order,
  // any other mode only the spare.
  void Encode(std::uint8_t* out, std::uint8_t mode) const;
};

// A filler record: 2116 bytes of 0xFF carrying only its page number.
void EncodeFillerRecord(std::uint8_t* out, std::uint32_t page);
