#include "cart/RestoreFile.h"

#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

#include "cart/CartFolders.h"

namespace {

std::mutex g_markerLock;
RestoreMarkerHandler g_marker;

}  // namespace

std::string RestoreFilePath() {
  return g_szAppDir.Get() + "1.dat";
}

bool WriteRestoreFile(const std::string& path, const PageMap& pageMap, const FileTable& table) {
  std::vector<std::uint8_t> bytes(2 * kTableBytes);
  std::copy(pageMap.begin(), pageMap.end(), bytes.begin());
  EncodeFileTable(table, bytes.data() + kTableBytes);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  return static_cast<bool>(file);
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

RestoreMarkerHandler SetRestoreMarkerHandler(RestoreMarkerHandler handler) {
  std::lock_guard lock(g_markerLock);
  return std::exchange(g_marker, std::move(handler));
}

void SetRestorePending() {
  RestoreMarkerHandler handler;
  {
    std::lock_guard lock(g_markerLock);
    handler = g_marker;
  }
  if (handler) {
    handler();
  }
}
