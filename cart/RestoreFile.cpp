/*
 * Stores the page map and file table in one local file and reads them back. WriteRestoreFile lays
 * the map and then the encoded table into one buffer and hands it to ReplacingFile. ReadTables is
 * the single reader that ReadRestoreFile, LoadRestoreFile and TablesMatchRestoreFile share; only
 * LoadRestoreFile adds the length and soundness checks the restore command relies on. Two marker
 * handlers, each swapped and called under one mutex, let the program record whether a restore file
 * is pending.
 */
#include "cart/RestoreFile.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include "cart/CartFolders.h"
#include "cart/FileTable.h"
#include "cart/ReplacingFile.h"

namespace {

// Guards both handler slots: each slot is read or replaced only while this is held.
std::mutex g_markerLock;
RestoreMarkerHandler g_markerSet;
RestoreMarkerHandler g_markerClear;

// Returns the handler the slot held before, so a caller can put it back.
RestoreMarkerHandler Swap(RestoreMarkerHandler& slot, RestoreMarkerHandler handler) {
  std::lock_guard lock(g_markerLock);
  return std::exchange(slot, std::move(handler));
}

// Copies the handler under the lock and calls the copy after releasing it, so a handler that
// itself sets a marker handler does not try to take a lock it already holds, and a handler
// replaced meanwhile still runs to its end.
void Call(const RestoreMarkerHandler& slot) {
  RestoreMarkerHandler handler;
  {
    std::lock_guard lock(g_markerLock);
    handler = slot;
  }
  if (handler) {
    handler();
  }
}

constexpr std::size_t kRestoreFileBytes = 2 * kTableBytes;

// Both tables from the start of the file, and whether more bytes follow them. Only a
// regular file is opened.
RestoreFileFault ReadTables(const std::string& path, PageMap& pageMap, FileTable& table,
                            bool& longer) {
  if (!IsRegularFile(path)) {
    return RestoreFileFault::kNotRegular;
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(kRestoreFileBytes);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that is missing or cannot be opened fails the read just like a short one, and all of
  // these give kMissing; the outputs are untouched because they are written only below.
  if (!file || file.gcount() != static_cast<std::streamsize>(bytes.size())) {
    return RestoreFileFault::kMissing;
  }
  // True when even one byte follows both tables, e.g. for a 131073-byte file.
  longer = file.peek() != std::ifstream::traits_type::eof();
  std::copy_n(bytes.begin(), kTableBytes, pageMap.begin());
  DecodeFileTable(bytes.data() + kTableBytes, table);
  return RestoreFileFault::kNone;
}

// `pages` pages from `first`, all inside the NAND and used in the map.
bool IsUsedArea(const PageMap& map, std::uint32_t first, std::uint32_t pages) {
  // Written as a subtraction so that a large page count cannot overflow a sum: first = kNandPages
  // - 1 passes for one page and fails for two.
  if (first >= kNandPages || pages > kNandPages - first) {
    return false;
  }
  const auto begin = map.begin() + first;
  return std::none_of(begin, begin + pages, [](std::uint8_t b) { return b == kPageFree; });
}

bool IsSoundEntry(const PageMap& map, const FileTableEntry& e) {
  if (IsDamagedEntry(e) || !IsUsedArea(map, e.romPage, 1)) {
    return false;
  }
  // A save area of zero pages still needs its first page used: max makes it one page.
  return e.savePage == kNoPage ||
         IsUsedArea(map, e.savePage, std::max<std::uint32_t>(e.savePages, 1));
}

bool AreSoundTables(const PageMap& map, const FileTable& table) {
  return std::all_of(table.begin(), table.end(), [&map](const FileTableEntry& e) {
    // A slot that is not used counts only when its first byte is 0xFF, so a slot that is neither
    // used nor blank makes the tables unsound.
    return e.IsUsed() ? IsSoundEntry(map, e) : e.FirstByte() == 0xFF;
  });
}

}  // namespace

std::string RestoreFilePath() {
  return g_szAppDir.Get() + "1.dat";
}

bool WriteRestoreFile(const std::string& path, const PageMap& pageMap, const FileTable& table) {
  std::vector<std::uint8_t> bytes(2 * kTableBytes);
  std::copy(pageMap.begin(), pageMap.end(), bytes.begin());
  EncodeFileTable(table, bytes.data() + kTableBytes);
  ReplacingFile file(path);
  // Commit runs only after a complete write; ReplacingFile removes a file it never committed.
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool ReadRestoreFile(const std::string& path, PageMap& pageMap, FileTable& table) {
  bool longer = false;
  // Unlike LoadRestoreFile, this checks neither trailing bytes nor entries.
  return ReadTables(path, pageMap, table, longer) == RestoreFileFault::kNone;
}

RestoreFileFault LoadRestoreFile(const std::string& path, PageMap& pageMap, FileTable& table) {
  // Reads into locals, so a damaged file leaves the caller's tables unchanged.
  PageMap map;
  FileTable entries;
  bool longer = false;
  const RestoreFileFault fault = ReadTables(path, map, entries, longer);
  if (fault != RestoreFileFault::kNone) {
    return fault;
  }
  if (longer || !AreSoundTables(map, entries)) {
    return RestoreFileFault::kDamaged;
  }
  pageMap = map;
  table = entries;
  return RestoreFileFault::kNone;
}

RestoreFileMatch TablesMatchRestoreFile(const std::string& path, const PageMap& pageMap,
                                        const FileTable& table) {
  PageMap savedMap;
  FileTable savedTable;
  if (!ReadRestoreFile(path, savedMap, savedTable)) {
    return RestoreFileMatch::kNoRestoreFile;
  }
  // WriteTables writes the restore file from the table before committing the copy it sends to the
  // cart, so the saved entries are committed here before they are compared with tables fetched
  // from the cart.
  CommitEntries(savedTable);
  const bool same = savedMap == pageMap && savedTable == table;
  return same ? RestoreFileMatch::kMatch : RestoreFileMatch::kDiffer;
}

RestoreFileMatch TablesMatchRestoreFile() {
  return TablesMatchRestoreFile(RestoreFilePath(), g_PageMap, g_FileTable);
}

RestoreMarkerHandler SetRestoreMarkerHandler(RestoreMarkerHandler handler) {
  return Swap(g_markerSet, std::move(handler));
}

RestoreMarkerHandler SetRestoreMarkerClearHandler(RestoreMarkerHandler handler) {
  return Swap(g_markerClear, std::move(handler));
}

void SetRestorePending() {
  Call(g_markerSet);
}

void ClearRestorePending() {
  Call(g_markerClear);
}
