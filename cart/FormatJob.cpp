#include <algorithm>
#include <cstring>

#include "cart/CartLink.h"
#include "cart/FormatJob.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "link/LinkBuffers.h"

namespace {

constexpr std::uint32_t kNorSector = 0x10000;

// The NOR erase unit for sector index s, or 0xFFFFFFFF for the two kept sectors.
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
  // A lost link ends the job through the runner; what was erased stays erased.
  g_nFormatPhase = 1;
  CNewQuarnLink& link = CartLink();
  EraseNorUnits(link);
  g_nFormatPhase = 2;
  EraseGoodBlocks(link);
  g_nFormatPercent = 100;
  link.Sync();
  std::memset(g_TxBuffer.data(), 0, kLiveSaveClearBytes);
  link.Sync();
  link.WriteSram(kLiveSaveOffset, kLiveSaveClearBytes);
  g_nFormatPhase = 3;
  return 0;
}
