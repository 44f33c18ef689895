#include "platform/archive/AddPath.h"

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "platform/archive/ArchiveExtraction.h"

int AddPathToCart(const std::string& path) {
  const std::string ext = GetExtension(path);
  if (ext != "zip" && ext != "rar") {
    return AddFileToCart(path);
  }
  // The game and its folder live until the add has read it.
  const ExtractedGame game = ExtractFirstGame(path);
  if (!game.ok() || game.file.empty()) {
    return AddFileToCart(path);
  }
  return AddFileToCart(game.file);
}
