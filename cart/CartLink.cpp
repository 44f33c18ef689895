/*
 * Carries the cart's tables and checked reads over the link object. FetchTable pulls a 65536-byte
 * table into a local buffer, and each fetch function publishes it to its global only after that
 * returns, then applies the cleanup that table needs. WriteTablesToNor encodes the file table,
 * erases both sectors, then writes each table through WriteNorTable. Every path reaches the link
 * through CartLink().
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "cart/CartLink.h"
#include "cart/HeldPages.h"
#include "cart/PageAllocator.h"
#include "cart/PendingWork.h"
#include "link/LinkBuffers.h"
#include "link/LinkLost.h"
#include "link/WireOrder.h"

namespace {

constexpr std::uint32_t kChunk = 0x8000;
constexpr std::uint32_t kReadNorCommand = 0x6213;
constexpr std::uint32_t kDataPhaseCommand = 0x6215;
constexpr std::uint32_t kNorWriteBytes = 0x4000;

// Reads 65536 bytes of a NOR table in two chunks into `target`, in host order.
void FetchTable(std::uint32_t address, bool isPageMap, std::uint8_t* target) {
  CNewQuarnLink& link = CartLink();
  std::memset(g_TxBuffer.data(), 0, kChunk);
  for (std::uint32_t i = 0; i < 2; ++i) {
    // The page map read skips this Sync and sends the chunk length as an extra word instead.
    if (!isPageMap) {
      link.Sync();
    }
    // The command word carries the chunk length in its upper half: 0x6213 | (0x8000 << 16) =
    // 0x80006213.
    link.SendWord(kReadNorCommand | (kChunk << 16));
    link.RecvWord();
    link.SendWord(address + i * kChunk);
    link.RecvWord();
    if (isPageMap) {
      link.SendWord(kChunk);
      link.RecvWord();
    }
    link.Sync();
    link.SendWord(kDataPhaseCommand | (kChunk << 16));
    link.RecvWord();
    DWORD written = 0;
    DWORD read = 0;
    // The data phase clocks out 32 KB of zeros from g_TxBuffer to receive the same count, and a
    // short read throws before any byte reaches `target`.
    link.FT_Write(g_TxBuffer.data(), kChunk, &written);
    link.FT_Read(g_RxBuffer.data(), kChunk, &read);
    if (read != kChunk) {
      throw LinkLostError();
    }
    // Copied out of g_RxBuffer before the next chunk reuses it, then swapped in place.
    std::copy_n(g_RxBuffer.begin(), kChunk, target + i * kChunk);
    ToWireOrderBuffer(target + i * kChunk, kChunk);
  }
  // A GBA that reset during the last chunk still clocks bytes back; only a client that
  // answers afterwards vouches for them.
  link.Sync();
}

void RequireWhole(std::uint32_t got, std::uint32_t asked) {
  if (got != asked) {
    throw LinkLostError();
  }
}

// Erased sector, then four 16 KB writes of the stored bytes in wire order.
void WriteNorTable(std::uint32_t address, const std::uint8_t* bytes) {
  CNewQuarnLink& link = CartLink();
  // Swaps a copy, so the caller's table keeps its host order.
  std::vector<std::uint8_t> wire(bytes, bytes + kTableBytes);
  ToWireOrderBuffer(wire.data(), wire.size());
  // Each 16 KB slice is staged in g_TxBuffer and sent after its own Sync, and four slices cover
  // the 65536 bytes.
  for (std::uint32_t q = 0; q < 4; ++q) {
    std::copy_n(wire.begin() + q * kNorWriteBytes, kNorWriteBytes, g_TxBuffer.begin());
    link.Sync();
    link.WriteNor(address + q * kNorWriteBytes, kNorWriteBytes);
  }
}

}  // namespace

CNewQuarnLink& CartLink() {
  // A null link pointer counts as a lost link, so every caller below fails the same way.
  if (!g_pLink) {
    throw LinkLostError();
  }
  return *g_pLink;
}

void ReadNandWhole(std::uint32_t page, std::uint32_t count) {
  RequireWhole(CartLink().ReadNand(page, count), count);
}

void ReadSramWhole(std::uint32_t offset, std::uint32_t count) {
  RequireWhole(CartLink().ReadSram(offset, count), count);
}

void ReadNorWhole(std::uint32_t address, std::uint32_t count) {
  RequireWhole(CartLink().ReadNor(address, count), count);
}

std::size_t FetchFileTable() {
  std::vector<std::uint8_t> bytes(kTableBytes);
  FetchTable(kFileTableAddress, false, bytes.data());
  // Pending work is dropped only after the damaged entries are freed, so work that names a freed
  // entry goes too.
  DecodeFileTable(bytes.data(), g_FileTable);
  const std::size_t damaged = LeaveOutDamagedEntries(g_FileTable);
  DropPendingWorkWithoutEntries();
  return damaged;
}

TableAgreement FetchPageMap() {
  PageMap map;
  FetchTable(kPageMapAddress, true, map.data());
  // The committed-pages check runs against the new map, after held pages are forgotten and pending
  // pages are marked used again.
  g_PageMap = map;
  ForgetHeldPages();  // the map read marks used what the cart's table names
  KeepPendingPagesUsed();
  return KeepCommittedPagesUsed();
}

void FetchBadBlockMap() {
  BadBlockMap map;
  FetchTable(kBadBlockMapAddress, false, map.data());
  g_BadBlockMap = map;
}

void WriteTablesToNor(const PageMap& pageMap, const FileTable& table) {
  std::vector<std::uint8_t> tableBytes(kTableBytes);
  EncodeFileTable(table, tableBytes.data());
  // CartLink() and the closing Sync also sit inside the try, so any lost link here surfaces as
  // TableWriteLostError.
  try {
    CNewQuarnLink& link = CartLink();
    link.Sync();
    link.EraseNor(kFileTableAddress);
    link.Sync();
    link.EraseNor(kPageMapAddress);
    WriteNorTable(kPageMapAddress, pageMap.data());
    WriteNorTable(kFileTableAddress, tableBytes.data());
    link.Sync();
  } catch (const LinkLostError&) {
    throw TableWriteLostError();
  }
}

std::uint32_t GetSramSize() {
  // Unlike CartLink(), a missing link gives 0 here instead of throwing.
  return g_pLink ? g_pLink->m_nSramSize.load() : 0;
}

std::string FreeSpaceText() {
  return FreeSpaceText(g_pLink ? g_pLink->m_nNandSize.load() : 0);
}
