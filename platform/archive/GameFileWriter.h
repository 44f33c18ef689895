// Writes one extracted game into the extraction folder under a plain base name; never
// follows a link and never replaces a file already there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/ArchiveExtraction.h"

// The path written, or empty when the name is unusable or the file exists already.
std::string WriteGameFile(const std::string& folder, const std::string& memberName,
                          const std::vector<std::uint8_t>& bytes);
