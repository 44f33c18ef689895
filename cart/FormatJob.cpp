#include <algorithm>
#include <cstring>

#include "cart/CartLink.h"
#include "cart/FormatJob.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/RestoreFile.h"
#include "link/LinkBuffers.h"

namespace {

constexpr std::uint32_t kNorSector = 0x10000;

constexpr std::uint32_t kPageMapSector = 12;
constexpr std::uint32_t kFileTableSector = 14;

// The NOR erase unit for sector index s, or 0xFFFFFFFF for the two kept sectors. The file
// table's sector takes the page map's turn and the page map's the file table's: the file
// table is gone before the map, so a cut between the two never leaves committed entries
// over a map that calls their pages free.
std::uint32_t FormatUnitOf(std::uint32_t s) {
  switch (s) {
    case 1:
      return 0x4000;
    case 2:
      return 0x6000;
    case 3:
      return 0x8000;
    case 10:
    case 11:
      return 0xFFFFFFFFu;
    case kPageMapSector:
      return kFileTableSector * kNorSector;
    case kFileTableSector:
      return kPageMapSector * kNorSector;
    default:
      return s * kNorSector;
  }
}

void EraseNorUnits(CNewQuarnLink& link) {
  const std::uint32_t sectors = link.m_nNorSize / kNorSector;
  for (std::uint32_t s = 0; s < sectors; ++s) {
    const std::uint32_t unit = FormatUnitOf(s);
    if (unit != 0xFFFFFFFFu) {
      link.Sync();
      link.EraseNor(unit);
    }
    g_nFormatDone += 1;
  }
}

void EraseGoodBlocks(CNewQuarnLink& link) {
  const std::uint32_t blocks =
      std::min<std::uint32_t>(link.m_nNandSize / kBlockDataSize, kNandBlocks);
  const std::uint32_t perPercent = blocks / 100;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    if (g_BadBlockMap[b * kPagesPerBlock] == kBlockGood) {
      link.Sync();
      link.EraseNand(b * kPagesPerBlock);
      g_nFormatDone += 1;
    }
    if (perPercent != 0 && (b + 1) % perPercent == 0 && g_nFormatPercent < 100) {
      g_nFormatPercent += 1;
    }
  }
}

}  // namespace

unsigned FormatCartThread(void*) {
  // A lost link ends the job through the runner; what was erased stays erased. The restore
  // file speaks of data this job erases: its marker goes before the first erase.
  g_nFormatPhase = 1;
  CNewQuarnLink& link = CartLink();
  ClearRestorePending();
  EraseNorUnits(link);
  g_nFormatPhase = 2;
  EraseGoodBlocks(link);
  g_nFormatPercent = 100;
  link.Sync();
  std::memset(g_TxBuffer.data(), 0, kLiveSaveClearBytes);
  link.Sync();
  link.WriteSram(kLiveSaveOffset, kLiveSaveClearBytes);
  link.Sync();  // the client answers after the last write: the record is clear
  g_nFormatPhase = 3;
  return 0;
}
