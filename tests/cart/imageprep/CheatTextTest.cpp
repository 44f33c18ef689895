/*
 * Tests the cheat-text helpers. ReadTextLine splits a ChtText buffer into NUL-terminated lines
 * from its pos cursor, and the line helpers classify and trim those lines. ParseKeyValue turns a
 * key=value line into CheatCode entries, and WriteSectionLine and WriteOnLine write one line at
 * the start of the buffer. The last test chains all of them: it exports rows, reads the text back
 * and exports it again.
 */
#include "cart/imageprep/CheatText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Copies the characters into a fresh ChtText with no NUL added, so the reader sees exactly the
// given bytes.
ChtText TextOf(std::string_view s) {
  ChtText cht;
  cht.text.assign(s.begin(), s.end());
  return cht;
}

// Reads until ReadTextLine returns a negative code and checks that each line is NUL-terminated
// right after its n characters; `last` receives the stopping code, -1 at the end or -2 for an
// overlong line.
std::vector<std::string> ReadAll(ChtText& cht, int* last = nullptr) {
  std::vector<std::string> lines;
  std::array<char, kChtLineCapacity> line{};
  int n;
  while ((n = ReadTextLine(cht, line)) >= 0) {
    lines.emplace_back(line.data(), static_cast<std::size_t>(n));
    EXPECT_EQ(line[static_cast<std::size_t>(n)], '\0');
  }
  if (last != nullptr) *last = n;
  return lines;
}

// Gives ParseKeyValue `room` entries and trims the vector to the count it reports, so tests see
// only the codes it wrote.
std::vector<CheatCode> Parse(std::string_view line, std::size_t room = 100) {
  std::vector<CheatCode> codes(room);
  std::size_t count = 0;
  EXPECT_TRUE(ParseKeyValue(line, codes, count)) << line;
  codes.resize(count);
  return codes;
}

TEST(ReadTextLine, SplitsCrLfLinesAndDropsAnUnendedLastLine) {
  // The CRLF after the empty third line ends that line, but "last" has no ending and is not
  // returned, though pos still reaches the end.
  ChtText cht = TextOf("[Inf HP]\r\nON=3001234,ff\r\n\r\nlast");
  EXPECT_EQ(ReadAll(cht), (std::vector<std::string>{"[Inf HP]", "ON=3001234,ff", ""}));
  EXPECT_EQ(cht.pos, cht.text.size());
}

TEST(ReadTextLine, AcceptsLoneLfAndLoneCrEndings) {
  ChtText cht = TextOf("[A]\nON=3001234,ff\rx=1\r\n");
  EXPECT_EQ(ReadAll(cht), (std::vector<std::string>{"[A]", "ON=3001234,ff", "x=1"}));
}

// 1023 characters plus the NUL fit the line buffer but 1024 do not. Reading returns -2 and pos
// stays at 1025, the first line and its CRLF, on every later call.
TEST(ReadTextLine, OverlongLineStopsReadingAtItsStart) {
  const std::string ok(1023, 'a');
  const std::string tooLong(1024, 'b');
  ChtText cht = TextOf(ok + "\r\n" + tooLong + "\r\nON=1,2\r\n");
  int last = 0;
  const auto lines = ReadAll(cht, &last);
  EXPECT_EQ(last, -2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], ok);
  EXPECT_EQ(cht.pos, 1025u);
  std::array<char, kChtLineCapacity> line{};
  EXPECT_EQ(ReadTextLine(cht, line), -2);  // stays there
}

TEST(ReadTextLine, EmptyTextAndCrAtTheEnd) {
  ChtText empty;
  std::array<char, kChtLineCapacity> line{};
  EXPECT_EQ(ReadTextLine(empty, line), -1);
  ChtText cr = TextOf("abc\r");
  EXPECT_EQ(ReadAll(cr), (std::vector<std::string>{"abc"}));
}

TEST(LineHelpers, BlankSectionAndStrip) {
  EXPECT_TRUE(IsBlankLine(""));
  EXPECT_TRUE(IsBlankLine(" \t "));
  EXPECT_FALSE(IsBlankLine(" x"));
  std::string name;
  EXPECT_TRUE(GetSectionName("[Inf HP]", name));
  EXPECT_EQ(name, "Inf HP");
  // The name runs from the first '[' to the next ']', ignoring text around it; a missing bracket
  // or a ']' before any '[' gives false.
  EXPECT_TRUE(GetSectionName("x[GameInfo]y]", name));
  EXPECT_EQ(name, "GameInfo");
  EXPECT_FALSE(GetSectionName("[open", name));
  EXPECT_FALSE(GetSectionName("close]", name));
  EXPECT_FALSE(GetSectionName("]x[", name));
  std::string text = " 3001000 ,\t1 ";
  // Spaces and tabs are removed anywhere in the text, not only at its ends.
  StripSpaces(text);
  EXPECT_EQ(text, "3001000,1");
}

struct ParseCase {
  const char* name;
  const char* line;
  std::vector<CheatCode> codes;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, GiveCodes) {
  const auto codes = Parse(GetParam().line);
  ASSERT_EQ(codes.size(), GetParam().codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].used, 1) << i;
    EXPECT_EQ(codes[i].address, GetParam().codes[i].address) << std::hex << i;
    EXPECT_EQ(codes[i].value, GetParam().codes[i].value) << std::hex << i;
  }
}

// The expected address's top nibble follows the byte count: 0x8 for one, 0xA for two, 0xC for
// four. Five bytes split into a four-byte code at 3001000 and a one-byte code at 3001004. An empty
// last byte adds a zero byte, an empty middle token is skipped, a too-large value saturates to
// 0xFF, and 1ffffffe plus four continues at 0x83000002.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCases,
    ::testing::Values(
        ParseCase{"oneByte", "ON=3001234,ff", {{1, 0x83001234, 0xFF}}},
        ParseCase{
            "twoCodes", "ON=3001000,5;3001004,1,0", {{1, 0x83001000, 5}, {1, 0xA3001004, 0x0001}}},
        ParseCase{"fourBytes", "ON=3001000,5,0,0,0", {{1, 0xC3001000, 5}}},
        ParseCase{
            "fiveBytes", "ON=3001000,1,2,3,4,5", {{1, 0xC3001000, 0x04030201}, {1, 0x83001004, 5}}},
        ParseCase{
            "threeBytes", "ON=3001000,11,22,33", {{1, 0xA3001000, 0x2211}, {1, 0x83001002, 0x33}}},
        ParseCase{"spaces", "ON = 3001000 , 1", {{1, 0x83001000, 1}}},
        ParseCase{"anyKey", "x=3001000,1", {{1, 0x83001000, 1}}},
        ParseCase{"bareOffset", "ON=1234,7", {{1, 0x83001234, 7}}},
        ParseCase{"ewramKept", "ON=2001234,34,12", {{1, 0xA2001234, 0x1234}}},
        ParseCase{"malformed", "ON=3001000,zz", {{1, 0x83001000, 0}}},
        ParseCase{"emptyLastByte", "ON=3001000,5,", {{1, 0xA3001000, 5}}},
        ParseCase{"emptyTokenSkipped", "ON=3001000,,5", {{1, 0x83001000, 5}}},
        ParseCase{"overflowSaturates", "ON=3001000,123456789", {{1, 0x83001000, 0xFF}}},
        ParseCase{"addressWithoutValue", "ON=3001000", {}},
        ParseCase{"continuationWrapsIntoIwram",
                  "ON=1ffffffe,1,2,3,4,5",
                  {{1, 0xDFFFFFFE, 0x04030201}, {1, 0x83000002, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without '=' the line is refused and count keeps its old value, 99.
TEST(ParseKeyValue, LineWithoutEqualsIsNotACodeLine) {
  std::vector<CheatCode> codes(4);
  std::size_t count = 99;
  EXPECT_FALSE(ParseKeyValue("3001000,1", codes, count));
  EXPECT_EQ(count, 99u);
}

// 150 codes with room for 100 keep the first 100. Nine bytes with room 2 give 0x04030201 and
// 0x08070605, and the ninth byte is dropped.
TEST(ParseOnValue, CodesBeyondTheRoomAreDropped) {
  std::string line = "ON=";
  for (int i = 0; i < 150; ++i)
    line += (i ? ";" : "") + std::string("3001000,1");
  const auto codes = Parse(line, 100);
  EXPECT_EQ(codes.size(), 100u);
  const auto few = Parse("ON=3001000,1,2,3,4,5,6,7,8,9", 2);
  ASSERT_EQ(few.size(), 2u);
  EXPECT_EQ(few[1].value, 0x08070605u);
}

// Each writer starts at offset 0 and sets pos to the line length without shrinking the 1024-byte
// buffer. Values come out low byte first, as many bytes as the code holds: 0x105 as one byte gives
// 5, and 0xA1B2C3D4 gives d4,c3,b2,a1.
TEST(Writers, PutTheLineAtTheStartOfTheBuffer) {
  ChtText cht;
  cht.text.assign(1024, '#');
  WriteSectionLine(cht, "Max Money");
  EXPECT_EQ(std::string(cht.text.data(), cht.pos), "[Max Money]\r\n");
  const CheatCode code{1, 0xA3001234, 0x1234};
  WriteOnLine(cht, std::span(&code, 1));
  EXPECT_EQ(std::string(cht.text.data(), cht.pos), "ON=3001234,34,12\r\n");
  EXPECT_EQ(cht.text.size(), 1024u);
  const CheatCode several[] = {
      {1, 0x83001000, 0x105}, {1, 0xC2000000, 0xA1B2C3D4}, {1, 0x03001000, 9}};
  WriteOnLine(cht, several);
  EXPECT_EQ(std::string(cht.text.data(), cht.pos),
            "ON=3001000,5;2000000,d4,c3,b2,a1;3001000,9\r\n");
}

// '[' plus 40 characters plus ']' plus CRLF is 44 bytes, so the 16-byte buffer must grow.
TEST(Writers, GrowTheBufferForALongLine) {
  ChtText cht;
  cht.text.assign(16, '#');
  const std::string name(40, 'n');
  WriteSectionLine(cht, name);
  EXPECT_EQ(cht.pos, 44u);
  EXPECT_EQ(std::string(cht.text.data(), cht.pos), "[" + name + "]\r\n");
}

// An exported file read back and exported again gives the same bytes, row by row.
TEST(CheatFile, ExportImportExportIsByteForByte) {
  const CheatCode rows[] = {
      {1, 0x83001234, 0xFF}, {1, 0xA2003000, 0xBEEF}, {1, 0xC3007FF0, 0x12345678}};
  const char* names[] = {"Inf HP", "Max Money", "Moon Jump"};
  // Both writers overwrite from the buffer start, so each line is appended to `file` before the
  // next call.
  auto exportRows = [&](std::span<const CheatCode> codes) {
    std::string file;
    ChtText cht;
    cht.text.assign(1024, 0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      WriteSectionLine(cht, names[i]);
      file.append(cht.text.data(), cht.pos);
      WriteOnLine(cht, codes.subspan(i, 1));
      file.append(cht.text.data(), cht.pos);
    }
    return file;
  };
  const std::string first = exportRows(rows);
  EXPECT_EQ(first,
            "[Inf HP]\r\nON=3001234,ff\r\n[Max Money]\r\nON=2003000,ef,be\r\n"
            "[Moon Jump]\r\nON=3007ff0,78,56,34,12\r\n");

  ChtText in = TextOf(first);
  std::vector<CheatCode> imported;
  std::vector<std::string> sections;
  // Blank lines are skipped, section lines give names, and every other line must parse as codes.
  for (const std::string& line : ReadAll(in)) {
    std::string name;
    if (IsBlankLine(line)) continue;
    if (GetSectionName(line, name)) {
      sections.push_back(name);
      continue;
    }
    const auto codes = Parse(line);
    imported.insert(imported.end(), codes.begin(), codes.end());
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"Inf HP", "Max Money", "Moon Jump"}));
  EXPECT_EQ(exportRows(imported), first);
}

}  // namespace
