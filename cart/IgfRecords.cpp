/*
 * Keeps the IGF records in the global list g_pIgfRecords, each holding a name, a byte buffer and
 * its pages. Records are found by exact name, and the first match wins. A new record is appended
 * with a buffer that starts as all 0xFF.
 */
#include "cart/IgfRecords.h"

#include <algorithm>
#include <new>

#include "cart/CheatEntry.h"

IgfRecordList g_pIgfRecords;

namespace {

IgfRecordList::iterator FindRecordIt(const std::string& name) {
  return std::find_if(g_pIgfRecords.begin(), g_pIgfRecords.end(),
                      [&](const IgfRecord& record) { return record.name == name; });
}

}  // namespace

std::uint8_t* AddIgfRecordSized(const std::string& name, std::uint32_t size) {
  try {
    IgfRecord record;
    // The name is cut to the 23 characters that a table entry's name field holds with its NUL.
    record.name = name.substr(0, kEntryNameSize - 1);
    record.buffer.assign(size, 0xFF);
    g_pIgfRecords.push_back(std::move(record));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return g_pIgfRecords.back().buffer.data();
}

std::uint8_t* AddIgfRecord(const std::string& name) {
  return AddIgfRecordSized(name, kIgfFirstPageBytes);
}

int RemoveIgfRecord(const std::string& name) {
  const auto it = FindRecordIt(name);
  if (it == g_pIgfRecords.end()) {
    return 0;
  }
  // Only the first record of that name is removed.
  g_pIgfRecords.erase(it);
  return 1;
}

IgfRecord* FindIgfRecord(const std::string& name) {
  const auto it = FindRecordIt(name);
  return it == g_pIgfRecords.end() ? nullptr : &*it;
}

std::uint8_t* FindIgfBuffer(const std::string& name) {
  IgfRecord* record = FindIgfRecord(name);
  return record ? record->buffer.data() : nullptr;
}

// Gives 0 for a size below the first page or above the full cheat table. For example, the first
// page plus 48 bytes gives 2 rows.
std::uint32_t CheatRowsOfArea(std::uint32_t areaSize) {
  if (areaSize < kIgfFirstPageBytes ||
      areaSize > kIgfFirstPageBytes + kCheatEntrySize * kCheatTableRows) {
    return 0;
  }
  return static_cast<std::uint32_t>((areaSize - kIgfFirstPageBytes) / kCheatEntrySize);
}
