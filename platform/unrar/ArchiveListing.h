// The member list behind an open archive handle: RAR 2.x archives through our own block
// walk, later formats (and earlier ones, when it can) through libarchive.
#pragma once

#include <string>

#include "unrar/RarArchive.h"

enum class ListingResult { Listed, CannotOpen, NotAnArchive };

ListingResult ListArchiveMembers(const std::string& path, RarList& members);
