#include "app/dialogs/NameRules.h"

#include "cart/FileTable.h"

NameCheck CheckNewName(const std::string& newName, const std::string& oldName) {
  if (newName == oldName) return NameCheck::kUnchanged;
  if (newName.empty()) return NameCheck::kEmpty;
  if (newName.size() > kMaxNameBytes) return NameCheck::kTooLong;
  if (IsNameInTable(newName)) return NameCheck::kTaken;
  return NameCheck::kOk;
}

const char* NameRefusalText(NameCheck check) {
  switch (check) {
    case NameCheck::kEmpty:
      return "Please enter a name!";
    case NameCheck::kTooLong:
      return "The name is too long!";
    case NameCheck::kTaken:
      return "File already in cart!";
    case NameCheck::kOk:
    case NameCheck::kUnchanged:
      break;
  }
  return "";
}
