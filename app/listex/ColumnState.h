#pragma once
// The column-state record: visibility, width and display position of every logical column and
// the sort column, stored as 8 + 9n little-endian bytes:
//   u32 n, i32 sort column, then per column u8 visible, i32 width, i32 order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace listex {

struct ColumnStateEntry {
  std::uint8_t visible = 1;
  std::int32_t width = 0;
  std::int32_t order = 0;
};

struct ColumnStateRecord {
  std::int32_t sortColumn = 0;
  std::vector<ColumnStateEntry> columns;
};

constexpr std::size_t ColumnStateSize(std::size_t n) {
  return 8 + 9 * n;
}

std::vector<std::uint8_t> EncodeColumnState(const ColumnStateRecord& record);

// The record when the bytes have the record's shape for n columns (size 8 + 9n, count n);
// nothing otherwise. The values are not checked here.
std::optional<ColumnStateRecord> DecodeColumnState(const std::uint8_t* data, std::size_t size,
                                                   std::size_t n);

// True when the sort column and every order fit n columns and the orders are a permutation.
bool IsColumnStateValid(const ColumnStateRecord& record);

}  // namespace listex
