/*
 * Owns at most one folder made by mkdtemp. Create first removes any folder already held. A move
 * hands the path over and leaves the source empty, so exactly one owner removes the folder. Remove
 * deletes the whole tree and ignores errors.
 */
#include "platform/archive/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

TempFolder::~TempFolder() {
  Remove();
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

bool TempFolder::Create() {
  Remove();
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  // If the system's temporary directory cannot be found, "/tmp" is used.
  if (ec) base = "/tmp";
  std::string pattern = (base / "quarn-archive-XXXXXX").string();
  // mkdtemp needs a writable, NUL-terminated buffer, and it replaces the trailing XXXXXX in place.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return false;  // mkdtemp makes it with mode 0700
  path_ = buffer.data();
  return true;
}

void TempFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}
