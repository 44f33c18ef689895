#include "platform/archive/AddPath.h"

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "platform/archive/ArchiveExtraction.h"

int AddPathToCart(const std::string& path, std::string* plainReason) {
  const std::string ext = GetExtension(path);
  // Only a regular file is opened as an archive; the add refuses anything else.
  if ((ext != "zip" && ext != "rar") || !IsRegularFile(path)) {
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
