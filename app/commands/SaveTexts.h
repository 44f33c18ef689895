// Texts of the save commands that depend on the game: the file name a save backup
// suggests, and the status line of a save operation that the cart engine refused.
#pragma once

#include <string>

// "<name>.sav", with every character that cannot stand in a file name replaced by '_' as
// the automatic save backup replaces it.
std::string SaveBackupFileName(const std::string& name);

// "<action> failed: ..." with the cause the engine's error code gives (the name missing
// from the table, an entry not yet on the cart, not a game).
std::string SaveFailureText(const std::string& action, int code);
