// One 64-byte slot of the cart's file table, decoded field by field. The decoded form holds
// every stored byte, so any 64 bytes (a free slot, a garbage slot) survive a round trip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t kFileTableEntrySize = 64;
constexpr std::uint16_t kEntryMagic = 0x55AA;
constexpr std::uint16_t kEntryPendingBits = 0xF0;
constexpr std::uint16_t kEntryPendingFlag = 0x80;
constexpr std::uint16_t kEntryKindMask = 0x0F;
constexpr std::uint16_t kKindGame = 0;
constexpr std::uint16_t kKindOther = 1;
constexpr std::uint32_t kNoPage = 0xFFFFFFFFu;
constexpr std::size_t kEntryNameSize = 24;
constexpr std::size_t kEntryExtSize = 6;

struct FileTableEntry {
  // A new entry is a free slot: every byte 0xFF.
  FileTableEntry() {
    name.fill(static_cast<char>(0xFF));
    ext.fill(static_cast<char>(0xFF));
  }

  std::uint16_t magic = 0xFFFF;
  std::uint16_t flags = 0xFFFF;
  std::array<char, kEntryNameSize> name{};
  std::array<char, kEntryExtSize> ext{};
  std::uint32_t romPage = kNoPage;
  std::uint32_t size = 0xFFFFFFFFu;
  std::uint16_t savePages = 0xFFFF;
  std::uint32_t savePage = kNoPage;
  std::uint8_t saveType = 0xFF;
  std::uint8_t igfState = 0xFF;
  std::uint32_t igfPage = kNoPage;
  std::uint32_t igfDesc = 0xFFFFFFFFu;
  std::uint16_t resetMask = 0xFFFF;
  std::uint16_t igfMask1 = 0xFFFF;
  std::uint16_t igfMask2 = 0xFFFF;

  static FileTableEntry Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* bytes) const;

  // The first stored byte; 0xAA marks a used slot for the name lookups, 0xFF a free one.
  std::uint8_t FirstByte() const { return static_cast<std::uint8_t>(magic & 0xFF); }
  bool IsUsed() const { return magic == kEntryMagic; }
  bool IsPending() const { return (flags & kEntryPendingBits) != 0; }
  std::uint16_t Kind() const { return flags & kEntryKindMask; }

  // The name field up to its NUL (all 24 bytes when a garbage slot holds none).
  std::string Name() const;
  std::string Ext() const;
  // Stores text cut to fit with its NUL; the rest of the field is left as it is.
  void SetName(const std::string& text, std::size_t maxChars = kEntryNameSize - 1);
  void SetExt(const std::string& text);
  // Whether the name field equals the text, compared up to the field's NUL.
  bool NameEquals(const std::string& text) const;
};

bool operator==(const FileTableEntry& a, const FileTableEntry& b);
