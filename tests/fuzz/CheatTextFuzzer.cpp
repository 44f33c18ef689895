// Arbitrary text through the cheat file reader, as the import runs it, and each parsed code
// through the writer and back: a code the reader made must come back unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cart/imageprep/CheatText.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void RoundTrip(const CheatCode& code) {
  ChtText out;
  WriteOnLine(out, std::span(&code, 1));
  const std::string line(out.text.data(), out.pos - 2);  // without CR LF
  std::array<CheatCode, 4> back{};
  std::size_t count = 0;
  Check(ParseKeyValue(line, back, count));
  Check(count == 1 && back[0].address == code.address && back[0].value == code.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t length) {
  ChtText cht;
  cht.text.assign(reinterpret_cast<const char*>(data),
                  reinterpret_cast<const char*>(data) + length);
  std::array<char, kChtLineCapacity> line{};
  std::array<CheatCode, 100> codes{};
  int n;
  while ((n = ReadTextLine(cht, line)) >= 0) {
    Check(static_cast<std::size_t>(n) < kChtLineCapacity &&
          line[static_cast<std::size_t>(n)] == '\0');
    const std::string_view text(line.data(), static_cast<std::size_t>(n));
    std::string name;
    if (IsBlankLine(text)) continue;
    if (GetSectionName(text, name)) {
      ChtText out;
      WriteSectionLine(out, name);
      Check(out.pos == name.size() + 4);
      continue;
    }
    std::size_t count = 0;
    if (!ParseKeyValue(text, codes, count)) continue;
    Check(count <= codes.size());
    for (std::size_t i = 0; i < count; ++i) {
      Check(codes[i].used == 1);
      RoundTrip(codes[i]);
    }
  }
  Check(n == -1 || n == -2);
  return 0;
}
