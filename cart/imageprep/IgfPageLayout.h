// The IgfPage: the first 2048 bytes of a game's IGF area (mapped by the cart at 0x09F00000),
// in GBA byte order. It holds the stub routines, one hook block per hooked key read and, from
// the top down, the undo records of the hooks with their count in the last word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t kIgfPageSize = 2048;
constexpr std::size_t kIgfStubSize = 220;
constexpr std::size_t kIgfHookBlockSize = 96;
constexpr std::size_t kIgfUndoRecordSize = 14;
constexpr std::size_t kIgfMaxHooks = 16;
constexpr std::size_t kIgfRecordCountOffset = 2044;
constexpr std::uint32_t kIgfAreaAddress = 0x09F00000;
constexpr std::uint32_t kIgfCheatTableAddress = 0x09F00800;

constexpr std::size_t IgfHookBlockOffset(std::size_t i) {
  return kIgfStubSize + kIgfHookBlockSize * i;
}
constexpr std::size_t IgfUndoRecordOffset(std::size_t j) {
  return kIgfRecordCountOffset - kIgfUndoRecordSize * (j + 1);
}

// The three stub pieces (reset to the cart's menu, return to the menu, cheat writer) as they
// stand at page offsets 0, 48 and 108.
std::span<const std::uint8_t, kIgfStubSize> IgfStub();

// The key combinations the hooks react to (KEYINPUT bit masks; a key reads 0 when held).
struct IgfKeyMasks {
  std::uint16_t reset = 0x0103;
  std::uint16_t igf1 = 0x0302;  // cheats off
  std::uint16_t igf2 = 0x0301;  // cheats on
};

// One hook block: the code that runs in place of a game's key read.
struct IgfHookBlock {
  std::uint8_t index = 0;       // block i; sets its branches into the stub pieces
  std::uint8_t cheatCount = 0;  // cheat rows written while cheats are on (byte 44)
  IgfKeyMasks masks;
  std::uint32_t cheatTable = kIgfCheatTableAddress;
  std::uint32_t returnAddress = 0;  // Thumb address of the instruction after the hooked read
  std::uint8_t rd = 0;              // destination register of the game's key read
  std::uint8_t s = 0;               // scratch register that carries the return address
};

void EncodeIgfHookBlock(const IgfHookBlock& block, std::span<std::uint8_t, kIgfHookBlockSize> out);
IgfHookBlock DecodeIgfHookBlock(std::span<const std::uint8_t, kIgfHookBlockSize> in);

// What a hook replaced: 14 bytes, packed, little-endian.
struct IgfUndoRecord {
  std::uint32_t readOffset = 0;     // image offset of the hooked halfword read
  std::uint16_t oldHalfword = 0;    // its former halfword
  std::uint32_t literalOffset = 0;  // image offset of the literal that held 0x04000130
  std::uint32_t oldLiteral = 0;     // its former word
};

void EncodeIgfUndoRecord(const IgfUndoRecord& record,
                         std::span<std::uint8_t, kIgfUndoRecordSize> out);
IgfUndoRecord DecodeIgfUndoRecord(std::span<const std::uint8_t, kIgfUndoRecordSize> in);

// The record count word at page offset 2044; `page` must hold kIgfPageSize bytes.
std::uint32_t ReadIgfRecordCount(std::span<const std::uint8_t, kIgfPageSize> page);
void WriteIgfRecordCount(std::span<std::uint8_t, kIgfPageSize> page, std::uint32_t count);
