#include "cart/MovedSaveAreas.h"

#include <new>
#include <set>
#include <vector>

#include "cart/CartTables.h"
#include "cart/JobSignals.h"
#include "cart/PageChains.h"
#include "cart/PageWriter.h"
#include "cart/PendingWork.h"

namespace {

// Read by the job threads while the window waits for them, as the tables are.
std::set<std::uint32_t> g_movedSaveAreas;

bool IsPendingSaveOwner(std::uint32_t first) {
  for (const FileTableEntry& entry : g_FileTable) {
    if (entry.IsUsed() && entry.IsPending() && entry.savePage == first) {
      return true;
    }
  }
  return false;
}

bool WriteFresh(const FileTableEntry& entry) {
  const PageList area = EntrySaveArea(entry);
  if (area.empty()) {
    return true;
  }
  std::vector<std::uint8_t> blank;
  try {
    blank.assign(area.size() * kPageDataSize, 0xFF);
  } catch (const std::bad_alloc&) {
    g_nCartError = kErrNoMemory;
    return false;
  }
  WritePageList(1, blank.data(), area, static_cast<std::uint32_t>(blank.size()), entry.savePage);
  return true;
}

}  // namespace

void NoteMovedSaveArea(std::uint32_t oldFirst, std::uint32_t newFirst) {
  g_movedSaveAreas.erase(oldFirst);
  if (newFirst != kNoPage) {
    g_movedSaveAreas.insert(newFirst);
  }
}

bool HasMovedSaveArea(const FileTableEntry& entry) {
  return entry.IsUsed() && entry.IsPending() && g_movedSaveAreas.count(entry.savePage) != 0 &&
         !IsQueuedEntry(entry);
}

bool WriteMovedSaveAreas() {
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    const FileTableEntry entry = g_FileTable[slot];
    if (HasMovedSaveArea(entry) && !WriteFresh(entry)) {
      return false;
    }
  }
  return true;
}

void DropMovedSaveAreasWithoutEntries() {
  std::erase_if(g_movedSaveAreas, [](std::uint32_t first) { return !IsPendingSaveOwner(first); });
}

void ForgetMovedSaveAreas() {
  g_movedSaveAreas.clear();
}
