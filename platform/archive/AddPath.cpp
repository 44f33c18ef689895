#include "platform/archive/AddPath.h"

#include <algorithm>

#include "cart/AddFile.h"
#include "cart/FileTable.h"
#include "platform/archive/ArchiveExtraction.h"

namespace {

// The extracted game that comes first by its file name.
const std::string& FirstByName(const std::vector<std::string>& files) {
  return *std::min_element(files.begin(), files.end(),
                           [](const std::string& a, const std::string& b) {
                             return MemberBaseName(a) < MemberBaseName(b);
                           });
}

}  // namespace

int AddPathToCart(const std::string& path) {
  const std::string ext = GetExtension(path);
  if (ext != "zip" && ext != "rar") {
    return AddFileToCart(path);
  }
  // The games and their folder live until the add has read the chosen one.
  const ExtractedGames games = ExtractGbaMembers(path);
  if (!games.ok() || games.files.empty()) {
    return AddFileToCart(path);
  }
  return AddFileToCart(FirstByName(games.files));
}
