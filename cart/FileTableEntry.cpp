/*
 * Translates a file table entry to and from its 64-byte stored record, little-endian at fixed
 * offsets, and reads and writes its NUL-terminated name and extension fields. Equality compares
 * the encoded records.
 */
#include "cart/FileTableEntry.h"

#include <algorithm>
#include <cstring>

#include "cart/imageprep/LittleEndian.h"

namespace {

std::string FieldText(const char* field, std::size_t size) {
  // The text stops at the first NUL, or takes the whole field when the field has none.
  const char* end = std::find(field, field + size, '\0');
  return std::string(field, end);
}

}  // namespace

FileTableEntry FileTableEntry::Decode(const std::uint8_t* b) {
  FileTableEntry e;
  e.magic = LoadLe16(b + 0);
  e.flags = LoadLe16(b + 2);
  std::memcpy(e.name.data(), b + 4, kEntryNameSize);
  std::memcpy(e.ext.data(), b + 28, kEntryExtSize);
  // The extension field ends at offset 34, where romPage starts, and the fields then run to byte
  // 64 with no gap.
  e.romPage = LoadLe32(b + 34);
  e.size = LoadLe32(b + 38);
  e.savePages = LoadLe16(b + 42);
  e.savePage = LoadLe32(b + 44);
  e.saveType = b[48];
  e.igfState = b[49];
  e.igfPage = LoadLe32(b + 50);
  e.igfDesc = LoadLe32(b + 54);
  e.resetMask = LoadLe16(b + 58);
  e.igfMask1 = LoadLe16(b + 60);
  e.igfMask2 = LoadLe16(b + 62);
  return e;
}

void FileTableEntry::Encode(std::uint8_t* b) const {
  StoreLe16(b + 0, magic);
  StoreLe16(b + 2, flags);
  std::memcpy(b + 4, name.data(), kEntryNameSize);
  std::memcpy(b + 28, ext.data(), kEntryExtSize);
  StoreLe32(b + 34, romPage);
  StoreLe32(b + 38, size);
  StoreLe16(b + 42, savePages);
  StoreLe32(b + 44, savePage);
  b[48] = saveType;
  b[49] = igfState;
  StoreLe32(b + 50, igfPage);
  StoreLe32(b + 54, igfDesc);
  StoreLe16(b + 58, resetMask);
  StoreLe16(b + 60, igfMask1);
  StoreLe16(b + 62, igfMask2);
}

std::string FileTableEntry::Name() const {
  return FieldText(name.data(), name.size());
}

std::string FileTableEntry::Ext() const {
  return FieldText(ext.data(), ext.size());
}

void FileTableEntry::SetName(const std::string& text, std::size_t maxChars) {
  // At most kEntryNameSize - 1 characters are kept so the NUL always fits, so a 30-character text
  // with maxChars 100 keeps 23. Bytes after the NUL keep their old values.
  const std::size_t n = std::min({text.size(), maxChars, kEntryNameSize - 1});
  std::memcpy(name.data(), text.data(), n);
  name[n] = '\0';
}

void FileTableEntry::SetExt(const std::string& text) {
  const std::size_t n = std::min(text.size(), kEntryExtSize - 1);
  std::memcpy(ext.data(), text.data(), n);
  ext[n] = '\0';
}

bool FileTableEntry::NameEquals(const std::string& text) const {
  // The given name may not hold a NUL inside the field; a field without any NUL matches
  // only a text of all 24 characters.
  return Name() == text;
}

bool operator==(const FileTableEntry& a, const FileTableEntry& b) {
  std::uint8_t x[kFileTableEntrySize];
  // Comparing encoded bytes includes the name and extension bytes after the NUL, so two entries
  // with equal names can still differ.
  std::uint8_t y[kFileTableEntrySize];
  a.Encode(x);
  b.Encode(y);
  return std::memcmp(x, y, kFileTableEntrySize) == 0;
}
