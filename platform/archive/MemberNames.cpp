/*
 * Name checks run on every archive member. Both "/" and "\" count as separators, so names stored
 * by either system are judged alike.
 */
#include <cctype>

#include "platform/archive/ArchiveExtraction.h"

bool IsSafeMemberName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  std::size_t start = 0;
  // Walks every part between separators, empty ones included; `<=` makes the part after the last
  // separator count too. "a/../b" fails on "..", while "a/x..b" passes.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string MemberBaseName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool HasGbaExtension(const std::string& name) {
  if (name.size() < 4) return false;
  // Lowercasing the last four characters lets "GAME.GBA" pass.
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".gba";
}
