#include "app/dialogs/CheatFile.h"

#include <array>
#include <cstring>

#include "cart/imageprep/CheatText.h"

namespace {

const std::string_view kSkippedSection = "GameInfo";

// Reads the lines of a cheat text into rows, the way the import walks them.
class RowBuilder {
 public:
  explicit RowBuilder(CheatImport& out) : m_out(out) {}

  // A section line; false when a new row would pass the limit.
  bool Section(const std::string& name) {
    if (name == kSkippedSection) {
      m_skip = true;
      return true;
    }
    if (!Insert(CheatRowText{name, {}, {}, {}})) return false;
    m_open = true;
    m_skip = false;
    return true;
  }

  // The codes of a value line; false when a new row would pass the limit.
  bool Codes(std::span<const CheatCode> codes) {
    for (const CheatCode& code : codes) {
      CheatRowText texts = RowOfCheatCode(code);
      if (m_open) {
        texts.description = m_out.rows[m_row].description;
        m_out.rows[m_row] = std::move(texts);
        m_open = false;
      } else if (!Insert(std::move(texts))) {
        return false;
      }
      ++m_row;
    }
    return true;
  }

  bool Skipping() const { return m_skip; }

 private:
  bool Insert(CheatRowText row) {
    if (m_out.rows.size() >= kCheatTableRows) {
      m_out.end = CheatImport::End::kTooManyRows;
      return false;
    }
    m_out.rows.insert(m_out.rows.begin() + static_cast<std::ptrdiff_t>(m_row), std::move(row));
    return true;
  }

  CheatImport& m_out;
  std::size_t m_row = 0;  // where the next row goes
  bool m_open = false;    // a section's row waits for its first code
  bool m_skip = false;    // inside the section "GameInfo"
};

// One line as the import reads it: up to its first NUL, as a C string.
bool ReadLine(ChtText& cht, std::array<char, kChtLineCapacity>& line, std::string_view& out,
              CheatImport& result) {
  const int length = ReadTextLine(cht, line);
  if (length == -2) result.end = CheatImport::End::kLongLine;
  if (length < 0) return false;
  out = std::string_view(line.data(), strnlen(line.data(), static_cast<std::size_t>(length)));
  return true;
}

}  // namespace

CheatImport ImportCheatText(std::vector<char> text) {
  CheatImport result;
  ChtText cht;
  cht.text = std::move(text);
  RowBuilder rows(result);
  std::array<char, kChtLineCapacity> buffer{};
  std::array<CheatCode, kCodesPerLine> codes{};
  std::string_view line;
  while (ReadLine(cht, buffer, line, result)) {
    if (IsBlankLine(line)) continue;
    std::string name;
    if (GetSectionName(line, name)) {
      if (!rows.Section(name)) break;
      continue;
    }
    std::size_t count = 0;
    if (rows.Skipping() || !ParseKeyValue(line, codes, count)) continue;
    if (!rows.Codes(std::span(codes.data(), count))) break;
  }
  return result;
}

std::string ExportCheatText(std::span<const CheatEntry> rows) {
  std::string out;
  ChtText cht;
  for (const CheatEntry& row : rows) {
    const char* description = row.description.data();
    WriteSectionLine(cht,
                     std::string_view(description, strnlen(description, row.description.size())));
    out.append(cht.text.data(), cht.pos);
    const CheatCode code{1, row.address, row.value};
    WriteOnLine(cht, std::span(&code, 1));
    out.append(cht.text.data(), cht.pos);
  }
  return out;
}
