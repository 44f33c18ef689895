#include <algorithm>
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
#include "cart/ReplacingFile.h"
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
  ReplacingFile file(params.path);
  if (!file.IsOpen()) {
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
  CartLink().Sync();  // the client answers after the last page: its bytes are the file's
  std::uint32_t size = static_cast<std::uint32_t>(image.size());
  RestoreOriginalImage(image, size, entry);
  if (!file.Write(image.data(), size) || !file.Commit()) {
    g_nCartError = kErrCreateFile;
  }
}

// The chunks go to a file beside the target, which takes the target's place once the
// last chunk has arrived and the client has answered after it.
void DumpCartridge(const BackupThreadParams& params) {
  ReplacingFile file(params.path);
  if (!file.IsOpen()) {
    g_nCartError = kErrCreateFile;
    return;
  }
  CNewQuarnLink& link = CartLink();
  const std::uint32_t chunks = params.sizeMB * 64;
  for (std::uint32_t i = 0; i < chunks; ++i) {
    link.Sync();
    ReadNorWhole(i * kDumpChunk, kDumpChunk);
    ToWireOrderBuffer(g_RxBuffer.data(), kDumpChunk);
    g_nDumpDone += 1;
    if (!file.Write(g_RxBuffer.data(), kDumpChunk)) {
      g_nCartError = kErrCreateFile;
      return;
    }
  }
  link.Sync();
  if (!file.Commit()) {
    g_nCartError = kErrCreateFile;
  }
}

}  // namespace

unsigned BackupGameThread(void* parameter) {
  // A lost link ends the job through the runner; an earlier file at the path stays as it was.
  if (parameter) {
    BackupFile(*static_cast<const BackupThreadParams*>(parameter));
  }
  return 0;
}

unsigned DumpOriginalCartThread(void* parameter) {
  // A lost link ends the job through the runner; an earlier file at the path stays as it was.
  if (!parameter) {
    g_nCartError = kErrCreateFile;
    return 0;
  }
  DumpCartridge(*static_cast<const BackupThreadParams*>(parameter));
  return 0;
}
