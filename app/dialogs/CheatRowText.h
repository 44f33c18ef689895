// The texts of one row of the IGF dialog's cheat list and how they turn into a cheat row of
// the IGF area and back: description, address and value in hexadecimal, and the width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cart/CheatEntry.h"
#include "cart/imageprep/CheatText.h"

struct CheatRowText {
  // The description's bytes: typed text in UTF-8; bytes imported from a cheat file or read
  // from the cart are kept as they came (they need not be UTF-8).
  std::string description;
  std::string address;
  std::string value;
  std::string width;  // "BYTE", "WORD", "DWORD", or whatever was typed

  bool operator==(const CheatRowText&) const = default;
};

// What the dialog reads of a cell.
constexpr std::size_t kCheatCellChars = 99;
// What a row's description holds, before its NUL.
constexpr std::size_t kDescriptionBytes = 15;

// An unsigned hexadecimal number: leading blanks and a "0x" allowed, digits up to the first
// other character, no digits giving 0, values beyond 32 bits giving 0xFFFFFFFF.
std::uint32_t ParseHexText(std::string_view text);
// "BYTE" 4, "WORD" 5, "DWORD" 6 (exact); any other text 4.
std::uint32_t WidthCode(std::string_view width);
// The description cut to 15 bytes; a description that is UTF-8 is cut between characters.
std::string CutDescription(std::string_view bytes);

// The row as the IGF area keeps it: the address's width bits come from the width alone.
CheatEntry CheatEntryOfRow(const CheatRowText& row);
// The texts the dialog shows for a row of the area ("Unknow" for a width code it lacks).
CheatRowText RowOfCheatEntry(const CheatEntry& entry);
// The texts of an imported code (address with bit 28, value cut to its width).
CheatRowText RowOfCheatCode(const CheatCode& code);
