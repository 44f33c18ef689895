#include <algorithm>
#include <fstream>
#include <new>
#include <span>
#include <vector>

#include "cart/BackupJobs.h"
#include "cart/CartFileRead.h"
#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/JobSignals.h"
#include "cart/PageChains.h"
#include "cart/imageprep/RomUnpatch.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

constexpr std::uint32_t kPagesPerRead = 16;
constexpr std::uint32_t kDumpChunk = 16384;
constexpr std::uint32_t kMaxFileBytes = kNandPages * kPageDataSize;

// The file's data from its block list: full blocks 16 pages a read, the last block page by
// page. Stops at `size` bytes; false when the chain holds too few blocks.
bool ReadFileBlocks(const PageList& blocks, std::uint32_t size, std::vector<std::uint8_t>& out) {
  const std::size_t needed = (static_cast<std::size_t>(size) + kBlockDataSize - 1) / kBlockDataSize;
  if (blocks.size() < needed || needed == 0) {
    return false;
  }
  for (std::size_t b = 0; b + 1 < needed; ++b) {
    for (std::uint32_t r = 0; r < kPagesPerBlock / kPagesPerRead; ++r) {
      ReadPagesInto(blocks[b].page + r * kPagesPerRead, kPagesPerRead, out, size);
      g_nBackupPagesDone += kPagesPerRead;
    }
  }
  const std::uint32_t last = blocks[needed - 1].page;
  const std::uint32_t rem = size % kBlockDataSize;
  const std::uint32_t wholePages = rem == 0 ? kPagesPerBlock : rem / kPageDataSize;
  for (std::uint32_t p = 0; p < wholePages; ++p) {
    ReadPagesInto(last + p, 1, out, size);
    g_nBackupPagesDone += 1;
  }
  if (rem % kPageDataSize != 0) {
    ReadPagesInto(last + wholePages, 1, out, size);
    g_nBackupPagesDone += 1;
  }
  return true;
}

// A game goes back to its own code: the save patches and, when hooked, the IGF hooks are
// taken out again.
void RestoreOriginalImage(std::vector<std::uint8_t>& image, std::uint32_t& size,
                          const FileTableEntry& entry) {
  if (entry.flags != 0) {
    return;
  }
  std::vector<std::uint8_t> igfPage;
  if (entry.igfState == 1) {
    igfPage.resize(kIgfFirstPageBytes);
    if (ReadPageChain(entry.igfPage, igfPage.data(), kIgfFirstPageBytes) != kIgfFirstPageBytes) {
      igfPage.clear();  // no IgfPage to undo the hooks from: the save patches still go
    }
  }
  UnpatchRom(std::span(image.data(), image.size()), size, igfPage);
}

void BackupFile(const BackupThreadParams& params) {
  FileTableEntry entry;
  const bool found = FindTableEntry(params.name, entry) != 0;
  g_szCurrentName.Set(params.name);
  g_nBackupTotal = found ? entry.size >> 11 : 0;
  if (!found || !IsCommittedEntry(entry)) {
    g_nCartError = kErrPending;
    return;
  }
  std::ofstream file(params.path, std::ios::binary | std::ios::trunc);
  if (!file) {
    g_nCartError = kErrCreateFile;
    return;
  }
  std::vector<std::uint8_t> image;
  try {
    if (entry.size > kMaxFileBytes) {
      throw std::bad_alloc();
    }
    image.reserve(entry.size);
  } catch (const std::bad_alloc&) {
    g_nCartError = kErrCreateFile;
    return;
  }
  PageList blocks = BuildRomBlockList(entry);
  if (!ReadFileBlocks(blocks, entry.size, image)) {
    g_nCartError = kErrBadRange;
    return;
  }
  std::uint32_t size = static_cast<std::uint32_t>(image.size());
  RestoreOriginalImage(image, size, entry);
  file.write(reinterpret_cast<const char*>(image.data()), size);
}

}  // namespace

unsigned BackupGameThread(void* parameter) {
  // A lost link ends the job through the runner; the PC file is written only at the end.
  if (parameter) {
    BackupFile(*static_cast<const BackupThreadParams*>(parameter));
  }
  return 0;
}

unsigned DumpOriginalCartThread(void* parameter) {
  // A lost link ends the job through the runner; the PC file holds the chunks read so far.
  const auto* params = static_cast<const BackupThreadParams*>(parameter);
  std::ofstream file;
  if (params) {
    file.open(params->path, std::ios::binary | std::ios::trunc);
  }
  if (!file) {
    g_nCartError = kErrCreateFile;
    return 0;
  }
  CNewQuarnLink& link = CartLink();
  const std::uint32_t chunks = params->sizeMB * 64;
  for (std::uint32_t i = 0; i < chunks; ++i) {
    link.Sync();
    link.ReadNor(i * kDumpChunk, kDumpChunk);
    ToWireOrderBuffer(g_RxBuffer.data(), kDumpChunk);
    g_nDumpDone += 1;
    file.write(reinterpret_cast<const char*>(g_RxBuffer.data()), kDumpChunk);
  }
  return 0;
}
