// Texts of the save commands that depend on the game: the file name a save backup
// suggests, the status line of a save operation that the cart engine refused, and the
// check of a save file's size against the game's save before it is written.
#pragma once

#include <cstdint>
#include <string>

// "<name>.sav", with every character that cannot stand in a file name replaced by '_' as
// the automatic save backup replaces it.
std::string SaveBackupFileName(const std::string& name);

// "<action> failed: ..." with the cause the engine's error code gives (the name missing
// from the table, an entry not yet on the cart, not a game).
std::string SaveFailureText(const std::string& action, int code);

// How a save file fits the save area it is to be written into.
enum class SaveFileFit {
  kEmpty,      // nothing in it: refused
  kSameSize,   // written without a question
  kOtherSize,  // written only after the user says Yes
};

// `saveBytes` 0 stands for a file without a save area: the engine refuses those itself.
SaveFileFit FitSaveFile(std::uint64_t fileBytes, std::uint64_t saveBytes);

// "<file> is N bytes; the save of <game> is M bytes. Write it anyway?"
std::string SaveSizeQuestion(const std::string& file, std::uint64_t fileBytes,
                             const std::string& game, std::uint64_t saveBytes);
