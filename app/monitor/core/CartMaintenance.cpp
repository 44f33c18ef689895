/*
 * Carries out cart maintenance over the link. Bytes are staged in the shared g_TxBuffer, and NOR
 * reads, erases and writes are issued, each preceded by Sync. The loader, logo and map writes
 * erase first, then end with a Sync so the client confirms the last write. The bad-block probe
 * instead sends raw command words and pairs each reply with the previous block. The write
 * functions go through every piece and report false if any write took fewer bytes than sent.
 */
#include "app/monitor/core/CartMaintenance.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "link/LinkBuffers.h"
#include "link/LinkLost.h"
#include "link/NandGeometry.h"
#include "link/WireOrder.h"
#include "res/GbaImages.h"

namespace {

constexpr std::uint32_t kHeadBytes = 512;
constexpr std::uint8_t kBranchTopOnWire = 0x57;
constexpr std::size_t kVersionOffset = 0xBC;
constexpr std::uint32_t kLoaderUnit = 64;
// NOR sector size of 64 KB; sectors after the first are erased by their start address.
constexpr std::uint32_t kNorSector = 0x10000;
// The first sector's erase units; every later sector is one unit.
constexpr std::array<std::uint32_t, 4> kBootUnits = {0x0000, 0x4000, 0x6000, 0x8000};

constexpr std::uint32_t kLogoAddress = 0x08080000;
constexpr std::uint32_t kVideoAddress = 0x06000000;
// Pictures travel in 32 KB pieces; PictureChunks rounds up, so the last piece may be shorter.
constexpr std::uint32_t kPictureChunk = 32768;

constexpr std::uint32_t kProbeCommand = 0x6219;
constexpr std::uint32_t kPingCommand = 0x6200;
constexpr std::uint32_t kGoodBlock = 0xFFFF;
// The map is written as two halves of this many bytes, so the map must hold at least twice this.
constexpr std::uint32_t kMapHalf = 32768;

// One piece of a picture in the transmit buffer; its length.
std::uint32_t StagePiece(const ScreenPicture& picture, std::uint32_t index) {
  // Piece 1 starts at byte 32768; its length is what remains of the picture, capped at one chunk.
  const std::uint32_t at = index * kPictureChunk;
  const std::uint32_t length =
      std::min<std::uint32_t>(kPictureChunk, static_cast<std::uint32_t>(picture.size()) - at);
  std::copy_n(picture.begin() + at, length, g_TxBuffer.begin());
  return length;
}

constexpr std::uint32_t PictureChunks() {
  return (kScreenPictureBytes + kPictureChunk - 1) / kPictureChunk;
}

std::uint32_t ProbeWord(std::uint32_t block) {
  // The block number goes in bit 22 and up, above the command bits: for example, block 3 gives
  // 0x6219 | 0xC00000 = 0xC06219.
  return kProbeCommand | (block << 22);
}

// A reply that came back short means the client stopped answering.
std::uint32_t Reply(CNewQuarnLink& link) {
  const std::uint32_t word = link.RecvWord();
  if (word == kNoReplyWord) {
    throw LinkLostError();
  }
  return word;
}

void MarkBlock(BadBlockMap& map, std::uint32_t block, std::uint32_t reply) {
  if (reply != kGoodBlock) {
    // A bad block clears its kPagesPerBlock map bytes, starting at block × kPagesPerBlock; a good
    // block keeps the caller's fill.
    std::fill_n(map.begin() + block * kPagesPerBlock, kPagesPerBlock, std::uint8_t{0x00});
  }
}

}  // namespace

LoaderHead ReadLoaderHead(CNewQuarnLink& link) {
  // The head is read twice and accepted only when both copies match, so a garbled transfer gives
  // read = false.
  std::array<std::array<std::uint8_t, kHeadBytes>, 2> reads{};
  LoaderHead head;
  for (auto& copy : reads) {
    link.Sync();
    // A short read returns the head with all its defaults: not read, not present, version 0.
    if (link.ReadNor(0, kHeadBytes) != kHeadBytes) {
      return head;
    }
    std::copy_n(g_RxBuffer.begin(), kHeadBytes, copy.begin());
  }
  if (reads[0] != reads[1]) {
    return head;
  }
  head.read = true;
  // Presence is tested on the raw bytes, before the conversion below rearranges them.
  head.present = reads[0][0] == kBranchTopOnWire;
  // The version byte is taken only after ToWireOrderBuffer has rearranged the copy, so offset 0xBC
  // refers to the converted layout.
  ToWireOrderBuffer(reads[0].data(), kHeadBytes);
  head.version = reads[0][kVersionOffset];
  return head;
}

bool WriteLoader(CNewQuarnLink& link) {
  const auto image = CartLoaderImage();
  // Rounds up to whole 64-byte units: a 1000-byte image becomes 1024 bytes, padded with 24 bytes
  // of 0xFF.
  const auto length =
      static_cast<std::uint32_t>((image.size() + kLoaderUnit - 1) / kLoaderUnit * kLoaderUnit);
  std::copy(image.begin(), image.end(), g_TxBuffer.begin());
  std::fill(g_TxBuffer.begin() + static_cast<std::ptrdiff_t>(image.size()),
            g_TxBuffer.begin() + length, std::uint8_t{0xFF});
  // Counts the sectors covered, rounding up: a length of 70000 bytes spans two 64 KB sectors.
  const std::uint32_t sectors = (length + kNorSector - 1) / kNorSector;
  for (std::uint32_t sector = 0; sector < sectors; ++sector) {
    if (sector == 0) {
      // The first sector is erased unit by unit at the boot offsets rather than as one sector.
      for (const std::uint32_t unit : kBootUnits) {
        link.Sync();
        link.EraseNor(unit);
      }
    } else {
      link.Sync();
      link.EraseNor(sector * kNorSector);
    }
  }
  link.Sync();
  // The whole padded length is written in one call from the start of the buffer.
  const std::uint32_t written = link.WriteNor(0x08000000, length);
  link.Sync();
  return written == length;
}

bool WriteLogo(CNewQuarnLink& link, const ScreenPicture& picture) {
  link.Sync();
  // Both 64 KB sectors from the logo address are erased before any piece is written.
  link.EraseNor(kLogoAddress);
  link.Sync();
  link.EraseNor(kLogoAddress + kNorSector);
  bool whole = true;
  for (std::uint32_t piece = 0; piece < PictureChunks(); ++piece) {
    const std::uint32_t length = StagePiece(picture, piece);
    link.Sync();
    // whole comes last in the expression, so a short piece does not stop the later pieces from
    // being written.
    whole = link.WriteNor(kLogoAddress + piece * kPictureChunk, length) == length && whole;
  }
  link.Sync();  // the last piece has reached the flash only once the client answers again
  return whole;
}

void ShowOnScreen(CNewQuarnLink& link, const ScreenPicture& picture) {
  for (std::uint32_t piece = 0; piece < PictureChunks(); ++piece) {
    const std::uint32_t length = StagePiece(picture, piece);
    link.Sync();
    // Nothing is erased and no closing Sync follows; each piece goes straight into video memory.
    link.WriteRead(kVideoAddress + piece * kPictureChunk, length);
  }
}

void ProbeBadBlocks(CNewQuarnLink& link, BadBlockMap& map) {
  // Every map byte starts as good, so only blocks answered as bad get cleared.
  map.fill(kBlockGood);
  // Each reply answers the word before: the probe of block b reports block b - 1, and a
  // closing ping reports the last block.
  link.SendWord(ProbeWord(0));
  // The reply to the first probe reports no block and is dropped, but a missing reply still
  // raises.
  Reply(link);
  for (std::uint32_t block = 1; block < kNandBlocks; ++block) {
    link.SendWord(ProbeWord(block));
    MarkBlock(map, block - 1, Reply(link));
  }
  link.SendWord(kPingCommand);
  MarkBlock(map, kNandBlocks - 1, Reply(link));
}

bool WriteBadBlockMap(CNewQuarnLink& link, const BadBlockMap& map) {
  link.Sync();
  // The two halves together are 64 KB, the size of the one sector erased here.
  link.EraseNor(kBadBlockMapAddress);
  bool whole = true;
  for (std::uint32_t half = 0; half < 2; ++half) {
    // Every word of the map is 0x00000000 or 0xFFFFFFFF, the same in wire order.
    std::copy_n(map.begin() + half * kMapHalf, kMapHalf, g_TxBuffer.begin());
    link.Sync();
    whole = link.WriteNor(kBadBlockMapAddress + half * kMapHalf, kMapHalf) == kMapHalf && whole;
  }
  link.Sync();
  return whole;
}

void ResetGbaClient(CNewQuarnLink& link) {
  link.Sync();
  // As with every other command here, a Sync comes before the reset.
  link.ResetGba();
}
