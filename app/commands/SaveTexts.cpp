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
