/*
 * Converts between the cheat list's text cells and the packed rows of the IGF area. An entry's
 * address holds the width code in bits 29 to 31 and the address below them. Hexadecimal text is
 * parsed with saturation, and descriptions are cut to the row's byte limit. The helpers in the
 * anonymous namespace serve these conversions and keep no state.
 */
#include "app/dialogs/CheatRowText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Rows of the area keep bits 0 to 27 of the address. An imported code keeps bit 28 as well, since
// only bits 29 to 31 carry its width.
constexpr std::uint32_t kAddressMask = 0x0FFFFFFF;
constexpr std::uint32_t kImportAddressMask = 0x1FFFFFFF;
// These width codes sit in the top three address bits; for example, 4 << 29 is 0x80000000.
constexpr std::uint32_t kWidthByte = 4;
constexpr std::uint32_t kWidthHalfword = 5;
constexpr std::uint32_t kWidthWord = 6;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
  return text;
}

// The length of the UTF-8 sequence that `lead` starts, or 0 when it starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// True when every lead byte starts a sequence whose continuation bytes all lie within the text. An
// empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::uint32_t ParseHexText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  // The prefix is skipped only when two characters remain, so a lone "0" is read as the digit 0.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  }
  std::uint64_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    // Capping each step keeps the value below 2^36 before the next multiply, so the 64-bit product
    // never wraps. For example, "123456789" gives 0xFFFFFFFF.
    value =
        std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(HexDigit(text[i])), 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t WidthCode(std::string_view width) {
  if (width == "WORD") return kWidthHalfword;
  if (width == "DWORD") return kWidthWord;
  return kWidthByte;
}

std::string CutDescription(std::string_view bytes) {
  // Bytes after the first NUL are dropped before the length is measured.
  const std::string_view text = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  if (text.size() <= kDescriptionBytes) return std::string(text);
  std::size_t cut = kDescriptionBytes;
  if (IsUtf8(text)) {
    // Stepping back while text[cut] is a continuation byte moves the cut to a character start.
    // Example: 14 ASCII bytes followed by a 3-byte character put cut 15 on that character's second
    // byte, so it moves to 14 and 14 bytes are kept.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
      --cut;
  }
  return std::string(text.substr(0, cut));
}

CheatEntry CheatEntryOfRow(const CheatRowText& row) {
  CheatEntry entry;
  const std::string description = CutDescription(row.description);
  std::copy(description.begin(), description.end(), entry.description.begin());
  const std::uint32_t address =
      ParseHexText(std::string_view(row.address).substr(0, kCheatCellChars));
  // Example: address "3000010" with width "WORD" gives 0x03000010 | 5 << 29 = 0xA3000010. Any bits
  // typed above bit 27 are masked off.
  entry.address = (address & kAddressMask) | WidthCode(row.width) << 29;
  entry.value = ParseHexText(std::string_view(row.value).substr(0, kCheatCellChars));
  return entry;
}

CheatRowText RowOfCheatEntry(const CheatEntry& entry) {
  CheatRowText row;
  const char* text = entry.description.data();
  row.description.assign(text, strnlen(text, entry.description.size()));
  row.address = Hex(entry.address & kAddressMask);
  row.value = Hex(entry.value);
  // A code other than 4, 5 or 6 shows as "Unknow". WidthCode turns that text back into 4 when the
  // row is saved.
  switch (entry.address >> 29) {
    case kWidthByte:
      row.width = "BYTE";
      break;
    case kWidthHalfword:
      row.width = "WORD";
      break;
    case kWidthWord:
      row.width = "DWORD";
      break;
    default:
      row.width = "Unknow";
  }
  return row;
}

CheatRowText RowOfCheatCode(const CheatCode& code) {
  CheatRowText row;
  row.address = Hex(code.address & kImportAddressMask);
  // Width bits other than 4 or 5 show as DWORD with the full value. Example: address 0x82000000
  // with value 0x1234 gives "2000000", BYTE and "34".
  switch (code.address >> 29) {
    case kWidthByte:
      row.width = "BYTE";
      row.value = Hex(code.value & 0xFF);
      break;
    case kWidthHalfword:
      row.width = "WORD";
      row.value = Hex(code.value & 0xFFFF);
      break;
    default:
      row.width = "DWORD";
      row.value = Hex(code.value);
  }
  return row;
}
