// The IGF dialog's Qt-free cores: row texts into cheat rows and back, the key tables, and the
// cheat text that Import reads and Export writes.
#include <QtTest>

#include <string>
#include <vector>

#include "app/dialogs/CheatFile.h"
#include "app/dialogs/CheatRowText.h"
#include "app/dialogs/IgfKeyTables.h"

// Tests the IGF dialog's conversions as plain functions on std::string and byte vectors, with no
// widgets involved. ParseHexText turns the typed texts into numbers for CheatEntryOfRow, which
// packs a row's address, value, width and description into a CheatEntry, and RowOfCheatEntry turns
// an entry back into texts. MatchKeyTexts, ResetKeyName and IgfKeyName map key texts to masks and
// back through g_ResetKeyTable and g_IgfKeyTable. ImportCheatText turns section-and-code text into
// rows plus a CheatImport::End reason, and ExportCheatText writes entries in that text form, so
// the last test feeds Export's output into Import. The metatype declarations let std::string and
// row vectors serve as data-driven columns.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<CheatRowText>)

namespace {

// Copies the text's bytes with no trailing NUL, the byte form ImportCheatText reads, so a text
// that does not end in CRLF ends in mid-line.
std::vector<char> Chars(const std::string& text) {
  return std::vector<char>(text.begin(), text.end());
}

// Reads up to the first NUL of the fixed-size description array; descriptionsAreCut checks that
// byte 15 is always such a NUL.
std::string Description(const CheatEntry& entry) {
  return std::string(entry.description.data());
}

CheatRowText Row(std::string description, std::string address, std::string value,
                 std::string width) {
  return {std::move(description), std::move(address), std::move(value), std::move(width)};
}

}  // namespace

class IgfRowsTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- OK: row texts into cheat rows ----

  void hexTexts_data() {
    // ParseHexText skips leading blanks, takes one optional 0x or 0X, then reads hex digits up to
    // the first other character. No digits gives 0, a sign counts as junk, a blank after the
    // prefix stops it, and values past 32 bits saturate, so the nine digits 123456789 give
    // 0xFFFFFFFF.
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("number");
    QTest::newRow("plain") << "3001234" << 0x3001234u;
    QTest::newRow("upper case") << "ABCDEF" << 0xABCDEFu;
    QTest::newRow("blanks first") << " \t 1f" << 0x1Fu;
    QTest::newRow("0x") << "0x2000010" << 0x2000010u;
    QTest::newRow("0X and blanks") << "  0X7f" << 0x7Fu;
    QTest::newRow("0x alone") << "0x" << 0u;
    QTest::newRow("junk behind digits") << "12zz34" << 0x12u;
    QTest::newRow("junk") << "zz" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("blanks behind 0x") << "0x 5" << 0u;
    QTest::newRow("sign") << "-1" << 0u;
    QTest::newRow("32 bits") << "ffffffff" << 0xFFFFFFFFu;
    QTest::newRow("over 32 bits") << "123456789" << 0xFFFFFFFFu;
    QTest::newRow("far over 32 bits") << "fffffffffffffffffffff" << 0xFFFFFFFFu;
  }
  void hexTexts() {
    QFETCH(QString, text);
    QFETCH(uint, number);
    QCOMPARE(ParseHexText(text.toStdString()), number);
  }

  // The width comes from its text alone: address bits 28 to 31 that were typed are cut.
  void rowsIntoCheatRows_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("width");
    QTest::addColumn<uint>("addressWord");
    QTest::addColumn<uint>("valueWord");
    // The top nibble of the address word holds the width: C for DWORD, A for WORD, and 8 for BYTE,
    // any other text or no text. The typed address keeps only its low 28 bits, so f3001234 with
    // WORD gives 0xA3001234.
    QTest::newRow("dword") << "3001234"
                           << "ffffffff"
                           << "DWORD" << 0xC3001234u << 0xFFFFFFFFu;
    QTest::newRow("word") << "2000010"
                          << "3e7"
                          << "WORD" << 0xA2000010u << 0x3E7u;
    QTest::newRow("byte") << "3001000"
                          << "5"
                          << "BYTE" << 0x83001000u << 5u;
    QTest::newRow("lower-case byte") << "3001000"
                                     << "5"
                                     << "byte" << 0x83001000u << 5u;
    QTest::newRow("other width") << "3001000"
                                 << "5"
                                 << "QWORD" << 0x83001000u << 5u;
    QTest::newRow("no width") << "3001000"
                              << "5"
                              << "" << 0x83001000u << 5u;
    QTest::newRow("width bits typed") << "f3001234"
                                      << "1"
                                      << "WORD" << 0xA3001234u << 1u;
    QTest::newRow("bit 28 typed") << "13001234"
                                  << "1"
                                  << "BYTE" << 0x83001234u << 1u;
    // Both texts saturate at 0xFFFFFFFF; the address then gives up its top nibble to the DWORD
    // code, leaving 0xCFFFFFFF.
    QTest::newRow("over 32 bits") << "123456789"
                                  << "123456789"
                                  << "DWORD" << 0xCFFFFFFFu << 0xFFFFFFFFu;
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << "WORD" << 0xA0000000u << 0u;
    // 0x30zz stops at the first z and gives 0x30, while " 0xq" has no digit after the prefix and
    // gives 0.
    QTest::newRow("0x and junk") << "0x30zz"
                                 << " 0xq"
                                 << "BYTE" << 0x80000030u << 0u;
  }
  void rowsIntoCheatRows() {
    QFETCH(QString, address);
    QFETCH(QString, value);
    QFETCH(QString, width);
    QFETCH(uint, addressWord);
    QFETCH(uint, valueWord);
    const CheatEntry entry = CheatEntryOfRow(
        Row("Inf HP", address.toStdString(), value.toStdString(), width.toStdString()));
    QCOMPARE(entry.address, addressWord);
    QCOMPARE(entry.value, valueWord);
    QCOMPARE(Description(entry), std::string("Inf HP"));
  }

  void descriptionsAreCut_data() {
    QTest::addColumn<std::string>("typed");
    QTest::addColumn<std::string>("kept");
    // A description keeps at most 15 bytes plus its terminator, so 16 or 99 typed bytes both keep
    // only their first 15.
    QTest::newRow("15 bytes") << std::string(15, 'a') << std::string(15, 'a');
    QTest::newRow("16 bytes") << std::string(16, 'b') << std::string(15, 'b');
    QTest::newRow("99 bytes") << std::string(99, 'c') << std::string(99, 'c').substr(0, 15);
    // "é" takes two bytes: one starting at byte 14 would be split, so it goes whole.
    QTest::newRow("two-byte character at the cut")
        << std::string(14, 'd') + "\xC3\xA9xyz" << std::string(14, 'd');
    // Six three-byte characters take 18 bytes; five whole ones fill exactly 15 bytes, so the sixth
    // is dropped rather than split.
    QTest::newRow("three-byte characters")
        << std::string("\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2")
        << std::string("\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2\xE6\xBC\xA2");
    // Bytes from a cheat file that are not UTF-8 are kept as they came, cut at 15.
    QTest::newRow("imported bytes")
        << std::string("\xBD\xF0\xC7\xAE\xBD\xF0\xC7\xAE\xBD\xF0\xC7\xAE\xBD\xF0\xC7\xAE")
        << std::string("\xBD\xF0\xC7\xAE\xBD\xF0\xC7\xAE\xBD\xF0\xC7\xAE\xBD\xF0\xC7");
  }
  void descriptionsAreCut() {
    QFETCH(std::string, typed);
    QFETCH(std::string, kept);
    const CheatEntry entry = CheatEntryOfRow(Row(typed, "1", "1", "BYTE"));
    QCOMPARE(Description(entry), kept);
    // Whatever was typed, byte 15 stays the terminator, and Description relies on that.
    QCOMPARE(entry.description[15], '\0');
  }

  void cheatRowsShownAsTexts() {
    // A row converted and shown again gives back its texts: the value comes back in lower-case hex
    // with no 0x.
    CheatEntry entry = CheatEntryOfRow(Row("Max Money", "2000010", "3e7", "WORD"));
    QCOMPARE(RowOfCheatEntry(entry), Row("Max Money", "2000010", "3e7", "WORD"));
    // Code 7 in bits 29 to 31 names no width, so the width text is Unknow, and the address text
    // still drops the top nibble.
    entry.address = 0xE3001234;  // width code 7
    QCOMPARE(RowOfCheatEntry(entry).width, std::string("Unknow"));
    QCOMPARE(RowOfCheatEntry(entry).address, std::string("3001234"));
    // 0x93001234 has width code 4 and bit 28 set: the code reads as BYTE, and the shown address
    // leaves bit 28 out.
    entry.address = 0x93001234;  // bit 28 is not shown
    QCOMPARE(RowOfCheatEntry(entry).address, std::string("3001234"));
    QCOMPARE(RowOfCheatEntry(entry).width, std::string("BYTE"));
  }

  // ---- key tables ----

  void everyKeyNameGivesItsMasks() {
    // For every reset-key name, MatchKeyTexts with an empty IGF text sets only the reset mask and
    // leaves igf1 as it was. ResetKeyName then maps that mask back to the same name.
    for (const ResetKeyCombo& row : g_ResetKeyTable) {
      IgfKeyMasks masks;
      masks.igf1 = 0x1111;
      MatchKeyTexts(row.name, "", masks);
      QCOMPARE(masks.reset, row.mask);
      QCOMPARE(masks.igf1, std::uint16_t{0x1111});
      QCOMPARE(ResetKeyName(row.mask), row.name);
    }
    // The same check in both directions for IGF names, which set two masks; IgfKeyName looks a
    // name up by the first mask only.
    for (const IgfKeyCombo& row : g_IgfKeyTable) {
      IgfKeyMasks masks;
      masks.reset = 0x2222;
      MatchKeyTexts("", row.name, masks);
      QCOMPARE(masks.igf1, row.mask1);
      QCOMPARE(masks.igf2, row.mask2);
      QCOMPARE(masks.reset, std::uint16_t{0x2222});
      QCOMPARE(IgfKeyName(row.mask1), row.name);
    }
  }

  void unknownKeyTextsKeepTheMasks() {
    IgfKeyMasks masks;
    masks.reset = 0x0007;
    masks.igf1 = 0x020C;
    masks.igf2 = 0x010C;
    // Empty, lower-case, trailing-blank and trailing-comma texts match no table name, so every
    // mask keeps its old value.
    for (const char* text : {"", "l+r+a+b", "L+R+A+B ", "L+R+B,A,"}) {
      IgfKeyMasks kept = masks;
      MatchKeyTexts(text, text, kept);
      QCOMPARE(kept.reset, masks.reset);
      QCOMPARE(kept.igf1, masks.igf1);
      QCOMPARE(kept.igf2, masks.igf2);
    }
    QCOMPARE(ResetKeyName(0), "R+A+B");  // 0 stands for the default
    QCOMPARE(IgfKeyName(0), "L+R+B,A");
    QVERIFY(ResetKeyName(0x1234) == nullptr);
    QVERIFY(IgfKeyName(0x0301) == nullptr);  // a second mask is no first mask
  }

  // ---- Import ----

  void importedRows_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::vector<CheatRowText>>("rows");
    // The bracketed section name becomes the description. Each code after = is an address and then
    // hex bytes, low byte first, and the number of bytes picks BYTE, WORD or DWORD.
    QTest::newRow("one code") << std::string("[Inf HP]\r\nON=3001234,ff\r\n")
                              << std::vector{Row("Inf HP", "3001234", "ff", "BYTE")};
    // Codes on one line are split at semicolons. Only the first code of a section carries its
    // name, and the bytes 34,12 give the WORD value 1234.
    QTest::newRow("two codes") << std::string("[Both]\r\nON=3001000,5;3001004,34,12\r\n")
                               << std::vector{Row("Both", "3001000", "5", "BYTE"),
                                              Row("", "3001004", "1234", "WORD")};
    // The GameInfo section gives no rows. The key before = is not checked, and the bytes 1,2,3,4
    // give the DWORD value 4030201.
    QTest::newRow("game info skipped")
        << std::string("[GameInfo]\r\nName=x\r\nx=3001000,1\r\n[A]\r\nx=3001000,1,2,3,4\r\n")
        << std::vector{Row("A", "3001000", "4030201", "DWORD")};
    // A section with no code line still gives a row with empty address, value and width, placed
    // after the rows that have codes. Blank and whitespace-only lines give nothing.
    QTest::newRow("section without codes goes below")
        << std::string("[Empty]\r\n\r\n  \t\r\n[Full]\r\nON=3001000,1\r\n")
        << std::vector{Row("Full", "3001000", "1", "BYTE"), Row("Empty", "", "", "")};
    // A line with no = is skipped. Only the first ON line appears in the result; the second one,
    // which has no CRLF, gives no row.
    QTest::newRow("lines without = and a last line without end")
        << std::string("[A]\r\nno codes here\r\nON=3001000,1\r\nON=3002000,2")
        << std::vector{Row("A", "3001000", "1", "BYTE")};
    QTest::newRow("spaces after =") << std::string("[S]\r\nON = 3001000 , 1\r\n")
                                    << std::vector{Row("S", "3001000", "1", "BYTE")};
    QTest::newRow("bytes that are not UTF-8")
        << std::string("[\xBD\xF0\xC7\xAE]\r\nON=2000000,9\r\n")
        << std::vector{Row("\xBD\xF0\xC7\xAE", "2000000", "9", "BYTE")};
  }
  void importedRows() {
    QFETCH(std::string, text);
    QFETCH(std::vector<CheatRowText>, rows);
    const CheatImport imported = ImportCheatText(Chars(text));
    QCOMPARE(imported.end, CheatImport::End::kWhole);
    QCOMPARE(imported.rows, rows);
  }

  void aLineHolds341Codes() {
    // The shortest code is an address and an empty value byte; the key may be empty.
    std::string line = "=";
    // The first code adds "1," and each of the other 340 adds ";1,", so with the leading = the
    // line is 1 + 2 + 340*3 = 1023 bytes.
    for (int i = 0; i < 341; ++i)
      line += (i == 0 ? "" : ";") + std::string("1,");
    QCOMPARE(line.size(), std::size_t{1023});
    const CheatImport imported = ImportCheatText(Chars("[Many]\r\n" + line + "\r\n"));
    QCOMPARE(imported.end, CheatImport::End::kWhole);
    QCOMPARE(imported.rows.size(), std::size_t{341});
    // The last code, with address text 1 and an empty byte, is expected as address 3000001, value
    // 0 and width BYTE.
    QCOMPARE(imported.rows[340], Row("", "3000001", "0", "BYTE"));
  }

  void aLongLineStopsTheImport() {
    // ON= plus 1021 digits makes a 1024-byte line, one byte over the 1023 that still fit. Import
    // stops there with kLongLine, B keeps only its empty-section row, and section C is never read.
    const std::string text = "[A]\r\nON=3001000,1\r\n[B]\r\nON=" + std::string(1021, '1') +
                             "\r\n[C]\r\nON=3001000,3\r\n";
    const CheatImport imported = ImportCheatText(Chars(text));
    QCOMPARE(imported.end, CheatImport::End::kLongLine);
    QCOMPARE(imported.rows, (std::vector{Row("A", "3001000", "1", "BYTE"), Row("B", "", "", "")}));
  }

  void importStopsAt20480Rows() {
    std::string text = "[All]\r\n";
    // 20481 code lines in one section, each with its own address counting up from 3000000.
    for (int i = 0; i < 20481; ++i)
      text += "ON=" + std::to_string(3000000 + i) + ",1\r\n";
    const CheatImport imported = ImportCheatText(Chars(text));
    QCOMPARE(imported.end, CheatImport::End::kTooManyRows);
    // Rows stop at 20480, so the last address kept is 3000000 + 20479, and End reports
    // kTooManyRows.
    QCOMPARE(imported.rows.size(), std::size_t{20480});
    QCOMPARE(imported.rows.back().address, std::string("3020479"));
  }

  // ---- Export ----

  void exportWritesSectionAndOnLines() {
    const std::vector<CheatEntry> rows = {
        CheatEntryOfRow(Row("Max Money", "2000010", "3e7", "WORD")),
        CheatEntryOfRow(Row("", "3001234", "12345678", "DWORD")),
        CheatEntryOfRow(Row("B", "3001000", "1ff", "BYTE")),
    };
    // Each entry gets its own section and one ON line. Its value bytes are written low byte first
    // in lower-case hex, as many as its width gives: the WORD 3e7 becomes e7,3, and the BYTE row
    // typed as 1ff writes only ff. An empty description still writes [], and no entries write an
    // empty string.
    QCOMPARE(ExportCheatText(rows), std::string("[Max Money]\r\nON=2000010,e7,3\r\n"
                                                "[]\r\nON=3001234,78,56,34,12\r\n"
                                                "[B]\r\nON=3001000,ff\r\n"));
    QCOMPARE(ExportCheatText({}), std::string());
  }

  // What Export writes, Import reads back as the same rows.
  void exportThenImportGivesTheRows() {
    // Every description here is distinct and non-empty, so each row comes back as its own section
    // with its name intact.
    const std::vector<CheatRowText> typed = {Row("Max Money", "2000010", "3e7", "WORD"),
                                             Row("Lives", "3001234", "12345678", "DWORD"),
                                             Row("Key", "3007ff0", "9", "BYTE")};
    std::vector<CheatEntry> rows;
    for (const CheatRowText& row : typed)
      rows.push_back(CheatEntryOfRow(row));
    const CheatImport imported = ImportCheatText(Chars(ExportCheatText(rows)));
    QCOMPARE(imported.rows, typed);
  }
};

QTEST_MAIN(IgfRowsTest)
#include "igf_rows.moc"
