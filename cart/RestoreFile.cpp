#include "cart/RestoreFile.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include "cart/CartFolders.h"
#include "cart/ReplacingFile.h"

namespace {

std::mutex g_markerLock;
RestoreMarkerHandler g_markerSet;
RestoreMarkerHandler g_markerClear;

RestoreMarkerHandler Swap(RestoreMarkerHandler& slot, RestoreMarkerHandler handler) {
  std::lock_guard lock(g_markerLock);
  return std::exchange(slot, std::move(handler));
}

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

}  // namespace

std::string RestoreFilePath() {
  return g_szAppDir.Get() + "1.dat";
}

bool WriteRestoreFile(const std::string& path, const PageMap& pageMap, const FileTable& table) {
  std::vector<std::uint8_t> bytes(2 * kTableBytes);
  std::copy(pageMap.begin(), pageMap.end(), bytes.begin());
  EncodeFileTable(table, bytes.data() + kTableBytes);
  ReplacingFile file(path);
  return file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool ReadRestoreFile(const std::string& path, PageMap& pageMap, FileTable& table) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return false;
  }
  std::vector<std::uint8_t> bytes(2 * kTableBytes);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.gcount() != static_cast<std::streamsize>(bytes.size())) {
    return false;
  }
  std::copy_n(bytes.begin(), kTableBytes, pageMap.begin());
  DecodeFileTable(bytes.data() + kTableBytes, table);
  return true;
}

RestoreFileMatch TablesMatchRestoreFile(const std::string& path, const PageMap& pageMap,
                                        const FileTable& table) {
  PageMap savedMap;
  FileTable savedTable;
  if (!ReadRestoreFile(path, savedMap, savedTable)) {
    return RestoreFileMatch::kNoRestoreFile;
  }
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
