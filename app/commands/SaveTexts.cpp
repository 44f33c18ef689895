#include "app/commands/SaveTexts.h"

#include "cart/DeleteJob.h"
#include "cart/JobSignals.h"

std::string SaveBackupFileName(const std::string& name) {
  // The automatic backup's name is the safe name followed by "%02d%02d%04d.sav"; any date
  // gives a suffix of the same 12 characters.
  const std::string dated = AutoBackupSaveName(name, 1, 1, 2000);
  return dated.substr(0, dated.size() - 12) + ".sav";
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
