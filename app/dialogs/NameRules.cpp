/*
 * Checks a proposed table name and maps each refusal to its message. CheckNewName tests in this
 * order: unchanged, blank, too long, taken. So an old name longer than 20 bytes passes when it is
 * left as it was, and a blank name is reported as empty before its length is checked.
 */
#include "app/dialogs/NameRules.h"

#include <string_view>

#include "cart/FileTable.h"

namespace {

// A name as it reads in the list: without the blanks around it.
std::string_view Trimmed(std::string_view name) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const std::size_t first = name.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // For example, "  ab " gives first 2 and last 3, so substr(2, 2) yields "ab".
  return name.substr(first, name.find_last_not_of(kBlanks) - first + 1);
}

// Whether an entry other than the one being renamed reads as the new name.
bool IsTakenByAnother(const std::string& newName, const std::string& oldName) {
  // The entry's own slot is skipped, so changing only the blanks around a name does not count as a
  // clash with itself.
  const int own = FindTableSlot(oldName);
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    const FileTableEntry& entry = g_FileTable[slot];
    // Only slots whose FirstByte is 0xAA are compared; all others are passed over.
    if (static_cast<int>(slot) == own || entry.FirstByte() != 0xAA) continue;
    if (Trimmed(entry.Name()) == Trimmed(newName)) return true;
  }
  return false;
}

}  // namespace

NameCheck CheckNewName(const std::string& newName, const std::string& oldName) {
  if (newName == oldName) return NameCheck::kUnchanged;
  if (Trimmed(newName).empty()) return NameCheck::kEmpty;
  if (newName.size() > kMaxNameBytes) return NameCheck::kTooLong;
  if (IsTakenByAnother(newName, oldName)) return NameCheck::kTaken;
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
