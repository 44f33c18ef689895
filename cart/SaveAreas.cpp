#include "cart/SaveAreas.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageAllocator.h"
#include "cart/PageWriter.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

constexpr std::uint32_t kSramChunk = 16384;

enum class Check { kOk, kNoSaveArea, kFailed };

// The common checks. BackupSave also stops quietly at a game without save area.
Check CommonChecks(const std::string& name, bool forBackup, FileTableEntry& entry) {
  if (!FindTableEntry(name, entry)) {
    g_nCartError = kErrNotInTable;
    return Check::kFailed;
  }
  if (forBackup && entry.savePage == kNoPage) {
    return Check::kNoSaveArea;
  }
  if (!IsCommittedEntry(entry)) {
    g_nCartError = kErrPending;
    return Check::kFailed;
  }
  if (entry.flags != 0) {
    g_nCartError = kErrNotGame;
    return Check::kFailed;
  }
  return Check::kOk;
}

// A save area read from the cart's table must lie in one block of the NAND.
bool IsSoundSaveArea(const FileTableEntry& entry) {
  if (entry.savePages == 0) {
    return true;
  }
  return entry.savePages <= kPagesPerBlock &&
         static_cast<std::uint64_t>(entry.savePage) + entry.savePages <= kNandPages;
}

PageList SaveAreaPages(const FileTableEntry& entry) {
  return ConsecutivePages(entry.savePage, entry.savePages);
}

void ClearLiveSaveIfOwned(const FileTableEntry& entry) {
  if (ReadLiveSaveRecord().PointsTo(entry.savePage)) {
    ClearLiveSaveRecord();
  }
}

std::vector<std::uint8_t> ReadSaveFromSram(std::uint32_t savePages) {
  CNewQuarnLink& link = CartLink();
  const std::uint32_t bytes = savePages * kPageDataSize;
  std::vector<std::uint8_t> save(bytes);
  std::uint32_t done = 0;
  for (std::uint32_t offset = 0; done < bytes; offset += kSramChunk) {
    link.Sync();
    link.ReadSram(offset, kSramChunk);
    const std::uint32_t take = std::min(kSramChunk, bytes - done);
    std::copy_n(g_RxBuffer.begin(), take, save.begin() + done);
    done += take;
  }
  ToWireOrderBuffer(save.data(), save.size());
  return save;
}

std::vector<std::uint8_t> ReadSaveFromNand(const FileTableEntry& entry) {
  CNewQuarnLink& link = CartLink();
  std::vector<std::uint8_t> save;
  save.reserve(static_cast<std::size_t>(entry.savePages) * kPageDataSize);
  for (std::uint32_t i = 0; i < entry.savePages; ++i) {
    link.Sync();
    link.ReadNand(entry.savePage + i, kPageLinkSize);
    ToWireOrderBuffer(g_RxBuffer.data(), kPageDataSize);
    save.insert(save.end(), g_RxBuffer.begin(), g_RxBuffer.begin() + kPageDataSize);
  }
  return save;
}

}  // namespace

int BackupSave(const std::string& name, const std::string& path) {
  FileTableEntry entry;
  if (CommonChecks(name, true, entry) != Check::kOk || !IsSoundSaveArea(entry)) {
    return 0;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    g_nCartError = kErrCreateFile;
    return 0;
  }
  const bool live = ReadLiveSaveRecord().PointsTo(entry.savePage);
  const std::vector<std::uint8_t> save =
      live ? ReadSaveFromSram(entry.savePages) : ReadSaveFromNand(entry);
  file.write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
  file.close();
  if (!file) {
    g_nCartError = kErrCreateFile;
    return 0;
  }
  return 1;
}

int WriteSave(const std::string& name, const std::uint8_t* data, std::uint32_t length) {
  FileTableEntry entry;
  if (CommonChecks(name, false, entry) != Check::kOk || !IsSoundSaveArea(entry)) {
    return 0;
  }
  ClearLiveSaveIfOwned(entry);
  const std::uint32_t n = std::min<std::uint32_t>(length, entry.savePages * kPageDataSize);
  WritePageList(1, data, SaveAreaPages(entry), n, entry.savePage);
  return 1;
}

int EraseSave(const std::string& name) {
  FileTableEntry entry;
  if (CommonChecks(name, false, entry) != Check::kOk || !IsSoundSaveArea(entry)) {
    return 0;
  }
  ClearLiveSaveIfOwned(entry);
  std::vector<std::uint8_t> blank;
  try {
    blank.assign(static_cast<std::size_t>(entry.savePages) * kPageDataSize, 0xFF);
  } catch (const std::bad_alloc&) {
    g_nCartError = kErrNoMemory;
    return 0;
  }
  WritePageList(1, blank.data(), SaveAreaPages(entry), static_cast<std::uint32_t>(blank.size()),
                entry.savePage);
  return 1;
}
