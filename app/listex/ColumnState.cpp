/*
 * Turns a column-state record into its byte form and back, and checks a decoded record's values.
 * Decoding checks only the shape (size and count), so a caller runs IsColumnStateValid on the
 * result before using any value.
 */
#include "app/listex/ColumnState.h"

#include <cstdlib>

namespace listex {
namespace {

// Writes v as four bytes, lowest byte first.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Reads the four bytes as unsigned, then reinterprets them, so bytes FF FF FF FF give -1.
std::int32_t GetI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(GetU32(p));
}

}  // namespace

std::vector<std::uint8_t> EncodeColumnState(const ColumnStateRecord& record) {
  std::vector<std::uint8_t> out;
  out.reserve(ColumnStateSize(record.columns.size()));
  PutU32(out, static_cast<std::uint32_t>(record.columns.size()));
  PutU32(out, static_cast<std::uint32_t>(record.sortColumn));
  for (const ColumnStateEntry& e : record.columns) {
    out.push_back(e.visible);
    PutU32(out, static_cast<std::uint32_t>(e.width));
    PutU32(out, static_cast<std::uint32_t>(e.order));
  }
  return out;
}

std::optional<ColumnStateRecord> DecodeColumnState(const std::uint8_t* data, std::size_t size,
                                                   std::size_t n) {
  // For n = 3 the bytes must number exactly 8 + 27 = 35 and start with the count 3.
  if (n < 1 || data == nullptr || size != ColumnStateSize(n) || GetU32(data) != n) {
    return std::nullopt;
  }
  ColumnStateRecord record;
  record.sortColumn = GetI32(data + 4);
  record.columns.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Entries follow the 8-byte head, 9 bytes each: entry 1 starts at byte 17.
    const std::uint8_t* p = data + 8 + 9 * i;
    record.columns[i] = ColumnStateEntry{p[0], GetI32(p + 1), GetI32(p + 5)};
  }
  return record;
}

bool IsColumnStateValid(const ColumnStateRecord& record) {
  const std::int64_t n = static_cast<std::int64_t>(record.columns.size());
  // The sort column may lie from -n to n; for n = 3, values -3 through 3 pass.
  if (std::llabs(static_cast<std::int64_t>(record.sortColumn)) > n) return false;
  std::vector<bool> seen(record.columns.size(), false);
  for (const ColumnStateEntry& e : record.columns) {
    // A repeated order is refused, so each order 0 to n-1 appears exactly once.
    if (e.order < 0 || e.order >= n || seen[static_cast<std::size_t>(e.order)]) return false;
    seen[static_cast<std::size_t>(e.order)] = true;
  }
  return true;
}

}  // namespace listex
