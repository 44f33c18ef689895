/*
 * Builds the 2116-byte records of a batch write: the page number in wire order, then the data
 * bytes padded with 0xFF, then a 64-byte spare holding the next-page link and the tag. Encode
 * fills a record from a PageRecord, and its mode decides whether both data and spare, or only the
 * spare, are turned into wire order.
 */
#include "cart/PageRecord.h"

#include <cstring>

#include "cart/imageprep/LittleEndian.h"
#include "link/WireOrder.h"

namespace {

// Data starts right after the 4-byte page number.
constexpr std::size_t kData = 4;
// The spare starts after the page number and 2048 data bytes.
constexpr std::size_t kSpare = 4 + 2048;

void EncodePageNumber(std::uint8_t* out, std::uint32_t page) {
  StoreLe32(out, page);
  ToWireOrder(out);
}

}  // namespace

void MakeSpare(std::uint8_t* spare, std::uint32_t nextPage, std::uint32_t tag) {
  // Every spare byte outside the two 4-byte fields stays 0xFF.
  std::memset(spare, 0xFF, 64);
  StoreLe32(spare + kSpareNextPage, nextPage);
  StoreLe32(spare + kSpareTag, tag);
}

void PageRecord::Encode(std::uint8_t* out, std::uint8_t mode) const {
  EncodePageNumber(out, page);
  std::memset(out + kData, 0xFF, 2048);
  if (dataBytes != 0) {
    std::memcpy(out + kData, data, dataBytes);
  }
  MakeSpare(out + kSpare, nextPage, tag);
  if (mode == 1) {
    ToWireOrderBuffer(out + kData, 2048 + 64);
  } else {
    ToWireOrderBuffer(out + kSpare, 64);
  }
}

void EncodeFillerRecord(std::uint8_t* out, std::uint32_t page) {
  std::memset(out, 0xFF, kPageRecordSize);
  EncodePageNumber(out, page);
}
