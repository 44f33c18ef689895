// The cheat text files (".cht"): a line reader, the parsers that turn lines into cheat codes,
// and the writers of the file's lines. The IGF dialog reads and writes the files themselves.
//
// Format: lines ended by CR LF, at most 1023 characters. "[name]" opens a section that
// describes one cheat; inside it a line holding "=" carries codes after the first "=":
// codes separated by ";", each an address followed by its value bytes (least significant
// first), all separated by "," and written in hexadecimal. "[GameInfo]" is skipped by the
// importer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One cheat code. The address word holds the GBA address in bits 0-28 and the width code in
// bits 29-31: 0x80000000 one byte, 0xA0000000 two bytes, 0xC0000000 four bytes.
struct CheatCode {
  std::uint8_t used = 0;  // 1 for a code that the parser made
  std::uint32_t address = 0;
  std::uint32_t value = 0;
};

constexpr std::uint32_t kCheatWidthByte = 0x80000000;
constexpr std::uint32_t kCheatWidthHalfword = 0xA0000000;
constexpr std::uint32_t kCheatWidthWord = 0xC0000000;
constexpr std::uint32_t kCheatAddressMask = 0x1FFFFFFF;

// Room of the line buffer that ReadTextLine fills; a line must be shorter.
constexpr std::size_t kChtLineCapacity = 1024;

// The text buffer shared by import and export: `text` holds the file (its size is the text
// size); while reading, `pos` is the offset of the next unread line; after a writer it is the
// length of the line the writer put at the start of `text`.
struct ChtText {
  std::vector<char> text;
  std::uint32_t pos = 0;
};

extern ChtText g_ChtText;

// Copies the next line, without its end, into `line` and terminates it with NUL; returns its
// length, -1 at the end of the text (a last line without a line end is not delivered) and -2
// for a line of 1024 or more characters (the position then stays at that line's start). A
// line ends at CR LF, and also at a lone LF or a lone CR.
int ReadTextLine(ChtText& cht, std::span<char, kChtLineCapacity> line);

bool IsSpaceOrTab(char c);
// True when the line is empty or holds only spaces and tabs.
bool IsBlankLine(std::string_view line);
// The text between the first "[" and the next "]"; false when either is missing.
bool GetSectionName(std::string_view line, std::string& name);
// Removes every space and tab.
void StripSpaces(std::string& text);

// Parses the codes of a value text ("3001000,5;3001004,1,0") into `codes`; returns the number
// of codes written (codes beyond the room of `codes` are dropped). More than four value bytes
// continue as further codes four bytes higher; three bytes give a two-byte code and a byte
// code two bytes higher. Addresses below 0x01000000 are taken as offsets into 0x03000000.
std::size_t ParseOnValue(std::string_view text, std::span<CheatCode> codes);

// False when the line holds no "="; else parses the text after the first "=", spaces and
// tabs removed, and hands back the number of codes in `count`.
bool ParseKeyValue(std::string_view line, std::span<CheatCode> codes, std::size_t& count);

// Put "[name]" CR LF, or the "ON=" line of the codes with CR LF, at the start of the text
// buffer (growing it when the line does not fit) and set the position to the line's length.
void WriteSectionLine(ChtText& cht, std::string_view name);
void WriteOnLine(ChtText& cht, std::span<const CheatCode> codes);
