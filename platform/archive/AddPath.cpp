#include "platform/archive/AddPath.h"

#include <filesystem>
#include <system_error>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "platform/archive/ArchiveExtraction.h"

int AddPathToCart(const std::string& path, std::string* plainReason) {
  const std::string ext = GetExtension(path);
  // Only a regular file is read: a folder or a FIFO has no end, or never answers.
  std::error_code error;
  if ((ext != "zip" && ext != "rar") || !std::filesystem::is_regular_file(path, error)) {
    return AddFileToCart(path);
  }
  // The game and its folder live until the add has read it.
  const ExtractedGame game = ExtractFirstGame(path);
  if (!game.ok() || game.file.empty()) {
    if (plainReason != nullptr) *plainReason = game.error;
    return AddFileToCart(path);
  }
  return AddFileToCart(game.file);
}
