// The cheat list's side of the ".cht" files: the rows an imported text gives, and the text
// an export writes. The files themselves are read and written by the dialog.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/dialogs/CheatRowText.h"
#include "cart/CheatEntry.h"

// Codes one line can hold: a line has at most 1023 characters and a code takes at least
// three ("1,;").
constexpr std::size_t kCodesPerLine = 341;

struct CheatImport {
  enum class End {
    kWhole,        // every line was read
    kLongLine,     // stopped at a line of 1024 or more characters
    kTooManyRows,  // stopped where a row would pass the 20480 the list holds
  };
  std::vector<CheatRowText> rows;
  End end = End::kWhole;
};

// The rows of a cheat text: a section's name heads a row that its first code fills; further
// codes get rows of their own with no description; the section "GameInfo" is skipped. A
// section without codes keeps its row, and the rows made after it go in front of it.
CheatImport ImportCheatText(std::vector<char> text);

// The text of a cheat file for these rows: "[description]" and "ON=" with the row's code,
// each line ended by CR LF.
std::string ExportCheatText(std::span<const CheatEntry> rows);
