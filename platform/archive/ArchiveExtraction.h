// The extraction that the add commands use for ".zip" and ".rar" files: every member
// whose name ends in ".gba" (in any case) is written, under its base name only, into a
// private temporary folder. Members with unsafe names (absolute, with ".." parts) and
// links are never written. The folder and the files go away with the result.
#pragma once

#include <string>
#include <vector>

#include "platform/archive/TempFolder.h"

struct ExtractedGames {
  TempFolder folder;
  std::vector<std::string> files;  // full paths, in archive order
  std::string error;               // empty when the archive could be read

  bool ok() const { return error.empty(); }
};

// Unpacks the ".gba" members of a ".zip" or ".rar" archive. An archive without any gives
// an empty list; a damaged or encrypted one gives an error text.
ExtractedGames ExtractGbaMembers(const std::string& archivePath);

// Whether a member name may be written: not absolute, no ".." part.
bool IsSafeMemberName(const std::string& name);

// The name after the last "/" or "\\".
std::string MemberBaseName(const std::string& name);

// Whether the name ends in ".gba", in any case.
bool HasGbaExtension(const std::string& name);
