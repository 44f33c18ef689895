#include "cart/SaveAreas.h"

#include <algorithm>
#include <new>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/MovedSaveAreas.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PageWriter.h"
#include "cart/PendingWork.h"
#include "cart/ReplacingFile.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

constexpr std::uint32_t kSramChunk = 16384;

enum class Check { kOk, kNoSaveArea, kFailed };

// The common checks, the failure's code in `code`. BackupSave also stops quietly at a game
// without save area. `waitingToo` takes a game on the cart whose changes wait for Update All
// (pending, but not queued) as on the cart, with the save area the cart's table gives it.
Check CommonChecks(const std::string& name, bool forBackup, FileTableEntry& entry, int& code,
                   bool waitingToo = false) {
  if (!FindTableEntry(name, entry)) {
    code = kErrNotInTable;
    return Check::kFailed;
  }
  const bool waiting = waitingToo && entry.IsPending() && !IsQueuedEntry(entry);
  if (waiting) {
    const CartSaveArea onCart = SaveAreaOnCart(entry);
    entry.savePage = onCart.first;
    entry.savePages = static_cast<std::uint16_t>(onCart.pages);
  }
  if (forBackup && entry.savePage == kNoPage) {
    return Check::kNoSaveArea;
  }
  if (!IsCommittedEntry(entry) && !waiting) {
    code = kErrPending;
    return Check::kFailed;
  }
  if ((waiting ? entry.Kind() : entry.flags) != 0) {
    code = kErrNotGame;
    return Check::kFailed;
  }
  return Check::kOk;
}

// The common checks with the failure's code stored in g_nCartError.
Check CommonChecks(const std::string& name, FileTableEntry& entry) {
  int code = 0;
  const Check check = CommonChecks(name, false, entry, code);
  if (code != 0) {
    g_nCartError = code;
  }
  return check;
}

bool InBlock(std::uint32_t page, std::uint32_t block) {
  return page != kNoPage && page / kPagesPerBlock == block;
}

// Whether another used entry's area, or the entry's own data or IGF area, starts in the
// block.
bool BlockHoldsAnotherArea(std::uint32_t block, int selfSlot) {
  for (std::size_t slot = 0; slot < kFileTableSlots; ++slot) {
    const FileTableEntry& other = g_FileTable[slot];
    const bool self = static_cast<int>(slot) == selfSlot;
    if (other.IsUsed() && (InBlock(other.romPage, block) || InBlock(other.igfPage, block) ||
                           (!self && InBlock(other.savePage, block)))) {
      return true;
    }
  }
  return false;
}

// A save area read from the cart's table is written only where it is the entry's own: a
// whole block from its first page (the page writer erases the block), outside block 0,
// reserved in the page map, and no other area starting in it.
bool IsSoundSaveArea(const FileTableEntry& entry) {
  if (entry.savePages == 0) {
    return true;
  }
  const std::uint32_t block = entry.savePage / kPagesPerBlock;
  return entry.savePages <= kPagesPerBlock && entry.savePage < kNandPages &&
         entry.savePage % kPagesPerBlock == 0 && block != 0 &&
         g_PageMap[entry.savePage] == kPageUsed &&
         !BlockHoldsAnotherArea(block, FindTableSlot(entry.Name()));
}

std::vector<std::uint8_t> ReadSaveFromSram(std::uint32_t savePages) {
  CNewQuarnLink& link = CartLink();
  const std::uint32_t bytes = savePages * kPageDataSize;
  std::vector<std::uint8_t> save(bytes);
  std::uint32_t done = 0;
  for (std::uint32_t offset = 0; done < bytes; offset += kSramChunk) {
    link.Sync();
    ReadSramWhole(offset, kSramChunk);
    const std::uint32_t take = std::min(kSramChunk, bytes - done);
    std::copy_n(g_RxBuffer.begin(), take, save.begin() + done);
    done += take;
  }
  ToWireOrderBuffer(save.data(), save.size());
  return save;
}

std::vector<std::uint8_t> ReadSaveFromNand(std::uint32_t savePage, std::uint32_t savePages) {
  CNewQuarnLink& link = CartLink();
  std::vector<std::uint8_t> save;
  save.reserve(static_cast<std::size_t>(savePages) * kPageDataSize);
  for (std::uint32_t i = 0; i < savePages; ++i) {
    link.Sync();
    ReadNandWhole(savePage + i, kPageLinkSize);
    ToWireOrderBuffer(g_RxBuffer.data(), kPageDataSize);
    save.insert(save.end(), g_RxBuffer.begin(), g_RxBuffer.begin() + kPageDataSize);
  }
  return save;
}

int BackupArea(const std::string& name, const std::string& path, int& code, bool waitingToo) {
  FileTableEntry entry;
  if (CommonChecks(name, true, entry, code, waitingToo) != Check::kOk || !IsSoundSaveArea(entry)) {
    return 0;
  }
  ReplacingFile file(path);
  if (!file.IsOpen()) {
    code = kErrCreateFile;
    return 0;
  }
  const std::vector<std::uint8_t> save = ReadCartSave(entry.savePage, entry.savePages);
  if (!file.Write(save.data(), save.size()) || !file.Commit()) {
    code = kErrCreateFile;
    return 0;
  }
  return 1;
}

}  // namespace

int BackupSave(const std::string& name, const std::string& path) {
  int code = 0;
  const int copied = BackupSaveKeepingCode(name, path, code);
  if (code != 0) {
    g_nCartError = code;
  }
  return copied;
}

int BackupSaveKeepingCode(const std::string& name, const std::string& path, int& code) {
  return BackupArea(name, path, code, false);
}

int BackupCartSaveKeepingCode(const std::string& name, const std::string& path, int& code) {
  return BackupArea(name, path, code, true);
}

std::vector<std::uint8_t> ReadCartSave(std::uint32_t savePage, std::uint32_t savePages) {
  const bool live = ReadLiveSaveRecord().PointsTo(savePage);
  std::vector<std::uint8_t> save =
      live ? ReadSaveFromSram(savePages) : ReadSaveFromNand(savePage, savePages);
  CartLink().Sync();  // the client answers after the last read: the bytes are the save's
  return save;
}

int WriteSave(const std::string& name, const std::uint8_t* data, std::uint32_t length) {
  FileTableEntry entry;
  if (CommonChecks(name, entry) != Check::kOk || !IsSoundSaveArea(entry)) {
    return 0;
  }
  ClearLiveSaveRecordNaming(entry.savePage);
  const std::uint32_t n = std::min<std::uint32_t>(length, entry.savePages * kPageDataSize);
  return WritePageList(1, data, EntrySaveArea(entry), n, entry.savePage) ? 1 : 0;
}

int EraseSave(const std::string& name) {
  FileTableEntry entry;
  if (CommonChecks(name, entry) != Check::kOk || !IsSoundSaveArea(entry)) {
    return 0;
  }
  ClearLiveSaveRecordNaming(entry.savePage);
  std::vector<std::uint8_t> blank;
  try {
    blank.assign(static_cast<std::size_t>(entry.savePages) * kPageDataSize, 0xFF);
  } catch (const std::bad_alloc&) {
    g_nCartError = kErrNoMemory;
    return 0;
  }
  const bool written = WritePageList(1, blank.data(), EntrySaveArea(entry),
                                     static_cast<std::uint32_t>(blank.size()), entry.savePage);
  return written ? 1 : 0;
}
