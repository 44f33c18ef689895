// The step the Add command and dropped files take for each PC path: a ".zip", or a ".rar"
// holding a ".gba" member, is unpacked in the program and its first game (by name) is
// added instead of the archive; everything else is added as it is.
#pragma once

#include <string>

// AddFileToCart's result for the path or the game taken from it: 1 when pending; 0 with
// g_nCartError set. An archive that cannot be read or yields no ".gba" is added as a plain
// file; `plainReason`, when given, then receives why (empty when the archive was read and
// simply holds no game). The extracted file and its private folder are gone when this
// returns.
int AddPathToCart(const std::string& path, std::string* plainReason = nullptr);
