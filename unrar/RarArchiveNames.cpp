/*
 * Decides whether a member is the wanted one: both names are cut to 512 characters, slashes and
 * backslashes become underscores, and they compare after upper-casing.
 */
#include <cctype>

#include "unrar/RarArchive.h"

namespace {

constexpr std::size_t kMaxCompared = 512;

void UpperCase(std::string& text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
}

// Example: "dir/a.txt" and "DIR\A.TXT" both become "DIR_A.TXT", and so does "dir_a.txt".
std::string ComparableName(const std::string& name) {
  std::string copy = name.substr(0, kMaxCompared);
  for (char& c : copy) {
    if (c == '\\' || c == '/') c = '_';
  }
  UpperCase(copy);
  return copy;
}

}  // namespace

bool RarNameMatches(const std::string& wanted, const std::string& member) {
  return ComparableName(wanted) == ComparableName(member);
}
