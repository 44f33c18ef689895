/*
 * Reads and writes the text of a cheat file held in a ChtText buffer with a read position.
 * ReadTextLine splits the text into lines, GetSectionName and ParseKeyValue pick out section
 * headers and key=value lines, and ParseOnValue turns an ON value into CheatCodes;
 * WriteSectionLine and WriteOnLine put lines back. An ON value lists codes separated by ';', each
 * a hex address followed by hex bytes separated by ','. CodeBuilder gives each code the width of
 * its byte count, splitting three bytes into two codes and continuing past four.
 */
#include "cart/imageprep/CheatText.h"

#include <algorithm>
#include <cstdio>

ChtText g_ChtText;

namespace {

constexpr std::uint32_t kIwramBase = 0x03000000;
constexpr std::uint32_t kBareOffsetLimit = 0x01000000;
constexpr int kMaxBytesPerCode = 4;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits up to the first other character; values beyond 32 bits give 0xFFFFFFFF.
std::uint32_t ParseHex(std::string_view token) {
  // Kept in 64 bits and capped at each step, so "123456789" gives 0xFFFFFFFF rather than wrapping;
  // an empty token gives 0.
  std::uint64_t value = 0;
  for (char c : token) {
    const int digit = HexValue(c);
    if (digit < 0) {
      break;
    }
    value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(digit), 0xFFFFFFFFu);
  }
  return static_cast<std::uint32_t>(value);
}

// Cuts an address to its 29 bits and takes one below 0x01000000 as an offset into the
// 0x03000000 range: parsed addresses and those of continued codes alike.
std::uint32_t NormalAddress(std::uint32_t address) {
  address &= kCheatAddressMask;
  // For example, 0x1234 becomes 0x03001234, while 0x02001234 stays as it is.
  if (address < kBareOffsetLimit) {
    address |= kIwramBase;
  }
  return address;
}

// Collects the codes of one value text.
class CodeBuilder {
 public:
  explicit CodeBuilder(std::span<CheatCode> codes) : codes_(codes) {}

  std::size_t count() const { return count_; }

  // Takes the next free slot. Once every slot is full, current_ is null and the code's bytes are
  // counted but dropped, so count() never exceeds the span's size.
  void Start(std::uint32_t address) {
    bytes_ = 0;
    if (count_ < codes_.size()) {
      current_ = &codes_[count_++];
      *current_ = CheatCode{1, NormalAddress(address), 0};
    } else {
      current_ = nullptr;
    }
  }

  void AddByte(std::uint32_t number) {
    if (current_ != nullptr) {
      // Bytes fill the value low byte first: the second byte goes to bits 8 to 15.
      current_->value |= (number & 0xFF) << (8 * bytes_);
    }
    ++bytes_;
  }

  // Closes the code with the width of the bytes it holds.
  void Finish() {
    // Three bytes cannot form one code: 100,AA,BB,CC gives a halfword 0xBBAA at 0x03000100 and a
    // byte 0xCC at 0x03000102.
    if (bytes_ == 3) {
      const std::uint32_t address = Address();
      const std::uint32_t third = current_ != nullptr ? current_->value >> 16 : 0;
      SetWidth(kCheatWidthHalfword, 0xFFFF);
      Start(address + 2);
      AddByte(third);
      SetWidth(kCheatWidthByte, 0xFF);
    } else if (bytes_ == 4) {
      SetWidth(kCheatWidthWord, 0xFFFFFFFF);
    } else if (bytes_ == 2) {
      SetWidth(kCheatWidthHalfword, 0xFFFF);
    } else {
      SetWidth(kCheatWidthByte, 0xFF);
    }
  }

  std::uint32_t Address() const {
    return current_ != nullptr ? current_->address & kCheatAddressMask : 0;
  }

 private:
  void SetWidth(std::uint32_t width, std::uint32_t valueMask) {
    if (current_ != nullptr) {
      // The width goes into the address bits above kCheatAddressMask, and the value is cut to that
      // width.
      current_->address = (current_->address & kCheatAddressMask) | width;
      current_->value &= valueMask;
    }
  }

  std::span<CheatCode> codes_;
  CheatCode* current_ = nullptr;
  std::size_t count_ = 0;
  int bytes_ = 0;
};

void PutLine(ChtText& cht, const std::string& line) {
  // The line overwrites the start of the text, which grows to hold it but never shrinks; bytes
  // past the line stay, and pos marks the line's end.
  if (cht.text.size() < line.size()) {
    cht.text.resize(line.size());
  }
  std::copy(line.begin(), line.end(), cht.text.begin());
  cht.pos = static_cast<std::uint32_t>(line.size());
}

std::string HexText(const char* format, std::uint32_t value) {
  char buffer[16];
  // A 32-bit value in %x takes at most eight digits, so with ';' or ',' and the NUL it fits the
  // buffer.
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  return buffer;
}

// The width is read from the top three address bits, the ones the mask drops.
int ValueBytes(std::uint32_t address) {
  switch (address >> 29) {
    case 5:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

int ReadTextLine(ChtText& cht, std::span<char, kChtLineCapacity> line) {
  const std::size_t size = cht.text.size();
  // -1 once the text is used up.
  if (cht.pos >= size) {
    return -1;
  }
  std::size_t end = cht.pos;
  while (end < size && cht.text[end] != '\r' && cht.text[end] != '\n') {
    // A line needs room for its NUL, so it can hold at most kChtLineCapacity - 1 characters; a
    // longer one gives -2 and leaves pos unchanged.
    if (end - cht.pos + 1 >= kChtLineCapacity) {
      return -2;
    }
    ++end;
  }
  if (end >= size) {
    cht.pos = static_cast<std::uint32_t>(size);
    return -1;
  }
  const std::size_t length = end - cht.pos;
  std::copy_n(cht.text.begin() + cht.pos, length, line.begin());
  line[length] = '\0';
  std::size_t next = end + 1;
  // A \r\n pair ends one line, not two: for "AB\r\nCD\n" this returns 2 and leaves pos at 4.
  if (cht.text[end] == '\r' && next < size && cht.text[next] == '\n') {
    ++next;
  }
  cht.pos = static_cast<std::uint32_t>(next);
  return static_cast<int>(length);
}

bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), IsSpaceOrTab);
}

bool GetSectionName(std::string_view line, std::string& name) {
  const std::size_t open = line.find('[');
  if (open == std::string_view::npos) {
    return false;
  }
  // The name is what lies between the first '[' and the next ']'; "[]" gives an empty name and
  // true.
  const std::size_t close = line.find(']', open + 1);
  if (close == std::string_view::npos) {
    return false;
  }
  name.assign(line.substr(open + 1, close - open - 1));
  return true;
}

void StripSpaces(std::string& text) {
  // Every space and tab is removed, inner ones too, so "1 00, A A" reads as "100,AA".
  std::erase_if(text, IsSpaceOrTab);
}

std::size_t ParseOnValue(std::string_view text, std::span<CheatCode> codes) {
  CodeBuilder builder(codes);
  int field = 0;
  std::size_t tokenStart = 0;
  // i runs one past the end, so the last token is closed as if a NUL followed it.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c != ',' && c != ';' && c != '\0') {
      continue;
    }
    const std::string_view token = text.substr(tokenStart, i - tokenStart);
    tokenStart = i + 1;
    if (c == ',') {
      // Empty tokens between commas are skipped, so "100,,AA" reads as "100,AA".
      if (token.empty()) {
        continue;
      }
      if (field == 0) {
        builder.Start(ParseHex(token));
      } else {
        builder.AddByte(ParseHex(token));
      }
      // After the fourth byte the code closes as a word and the next code starts four bytes on:
      // 100,1,2,3,4,5 gives a word 0x04030201 at 0x03000100 and a byte 5 at 0x03000104.
      if (++field == kMaxBytesPerCode + 1) {
        const std::uint32_t next = builder.Address() + 4;
        builder.Finish();
        builder.Start(next);
        field = 1;
      }
    } else if (field > 0) {
      builder.AddByte(token.empty() ? 0 : ParseHex(token));
      builder.Finish();
      field = 0;
    }
    if (c == '\0' && i < text.size()) {
      break;  // text stops at an embedded NUL, as a C string would
    }
  }
  return builder.count();
}

bool ParseKeyValue(std::string_view line, std::span<CheatCode> codes, std::size_t& count) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  // The value is everything after the first '='; the key before it is not checked.
  std::string value(line.substr(equals + 1));
  StripSpaces(value);
  count = ParseOnValue(value, codes);
  return true;
}

void WriteSectionLine(ChtText& cht, std::string_view name) {
  std::string line = "[";
  line.append(name);
  line.append("]\r\n");
  PutLine(cht, line);
}

void WriteOnLine(ChtText& cht, std::span<const CheatCode> codes) {
  std::string line = "ON=";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    line += HexText(i == 0 ? "%x" : ";%x", codes[i].address & kCheatAddressMask);
    // The width comes from the unmasked address and the bytes go out low first, so a word
    // 0x04030201 at 0x03000100 becomes "3000100,1,2,3,4", which ParseOnValue reads back as the
    // same word.
    const int bytes = ValueBytes(codes[i].address);
    for (int k = 0; k < bytes; ++k) {
      line += HexText(",%x", (codes[i].value >> (8 * k)) & 0xFF);
    }
  }
  line += "\r\n";
  PutLine(cht, line);
}
