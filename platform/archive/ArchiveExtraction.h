// The extraction that the add commands use for ".zip" and ".rar" files: of the members whose
// names end in ".gba" (in any case), the one that the add takes, the first by its base name,
// is written under that base name into a private temporary folder, and no other. Members
// with unsafe names (absolute, with ".." parts) and links are never written, nor one larger
// than the cart's NAND. The folder and the file go away with the result.
#pragma once

#include <cstdint>
#include <string>

#include "platform/archive/TempFolder.h"

struct ExtractedGame {
  TempFolder folder;
  std::string file;   // the game's full path; empty when the archive holds no game
  std::string error;  // empty when the archive could be read

  bool ok() const { return error.empty(); }
};

// Takes the game out of a ".zip" or ".rar" archive. An archive without one gives no file; a
// damaged or encrypted game, one too large for the cart, and one that cannot be taken out
// (an unsafe name, a link, a name too long for a file) give an error text.
ExtractedGame ExtractFirstGame(const std::string& archivePath);

// The largest game taken out of an archive: the whole NAND of the cart.
std::uint64_t MaxGameBytes();

// Whether a member name may be written: not absolute, no ".." part.
bool IsSafeMemberName(const std::string& name);

// The name after the last "/" or "\\".
std::string MemberBaseName(const std::string& name);

// Whether the name ends in ".gba", in any case.
bool HasGbaExtension(const std::string& name);
