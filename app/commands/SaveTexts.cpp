/*
 * Builds the texts the save commands show and sorts a save file's size against the game's save
 * area. Each function works only from its arguments and keeps no state.
 */
#include "app/commands/SaveTexts.h"

#include "cart/FileTable.h"
#include "cart/JobSignals.h"

std::string SaveBackupFileName(const std::string& name) {
  return SafeFileName(name) + ".sav";
}

std::string SaveFailureText(const std::string& action, int code) {
  switch (code) {
    case kErrNotInTable:
      return action + " failed: no such file in cart!";
    case kErrPending:
      return action + " failed: the game is not on the cart yet, Update All first!";
    case kErrNotGame:
      return action + " failed: not a game!";
    default:
      return action + " failed!";
  }
}

// The empty check comes first, so a 0-byte file is kEmpty even when saveBytes is 0. Example: 8192
// against 32768 gives kOtherSize, and 32768 against 0 gives kSameSize.
SaveFileFit FitSaveFile(std::uint64_t fileBytes, std::uint64_t saveBytes) {
  if (fileBytes == 0) return SaveFileFit::kEmpty;
  if (saveBytes == 0 || fileBytes == saveBytes) return SaveFileFit::kSameSize;
  return SaveFileFit::kOtherSize;
}

std::string SaveSizeQuestion(const std::string& file, std::uint64_t fileBytes,
                             const std::string& game, std::uint64_t saveBytes) {
  return file + " is " + std::to_string(fileBytes) + " bytes; the save of " + game + " is " +
         std::to_string(saveBytes) + " bytes. Write it anyway?";
}
