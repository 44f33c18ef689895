#include "cart/MovedSaveAreas.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "cart/CartTables.h"
#include "cart/JobSignals.h"
#include "cart/LiveSaveRecord.h"
#include "cart/PageChains.h"
#include "cart/PageWriter.h"
#include "cart/PendingWork.h"
#include "cart/SaveAreas.h"

namespace {

// By the first page of the new area, the area the cart's table gives the game. Read by the
// job threads while the window waits for them, as the tables are.
std::map<std::uint32_t, CartSaveArea> g_movedSaveAreas;

bool IsPendingSaveOwner(std::uint32_t first) {
  for (const FileTableEntry& entry : g_FileTable) {
    if (entry.IsUsed() && entry.IsPending() && entry.savePage == first) {
      return true;
    }
  }
  return false;
}

// The game's save as the cart holds it, cut or filled up to `bytes`; all 0xFF when the cart
// gives the game no area that can be a save area.
std::vector<std::uint8_t> SaveForMovedArea(const CartSaveArea& onCart, std::size_t bytes) {
  FileTableEntry old;
  old.savePage = onCart.first;
  old.savePages = static_cast<std::uint16_t>(std::min<std::uint32_t>(onCart.pages, 0xFFFF));
  std::vector<std::uint8_t> save;
  if (!EntrySaveArea(old).empty()) {
    save = ReadCartSave(old.savePage, old.savePages);
  }
  save.resize(bytes, 0xFF);
  return save;
}

bool WriteMoved(const FileTableEntry& entry) {
  const PageList area = EntrySaveArea(entry);
  if (area.empty()) {
    return true;
  }
  std::vector<std::uint8_t> save;
  try {
    save = SaveForMovedArea(SaveAreaOnCart(entry), area.size() * kPageDataSize);
  } catch (const std::bad_alloc&) {
    g_nCartError = kErrNoMemory;
    return false;
  }
  ClearLiveSaveRecordNaming(entry.savePage);
  WritePageList(1, save.data(), area, static_cast<std::uint32_t>(save.size()), entry.savePage);
  return true;
}

}  // namespace

void NoteMovedSaveArea(const CartSaveArea& old, std::uint32_t newFirst) {
  CartSaveArea onCart = old;
  if (const auto noted = g_movedSaveAreas.find(old.first); noted != g_movedSaveAreas.end()) {
    onCart = noted->second;
    g_movedSaveAreas.erase(noted);
  }
  if (newFirst != kNoPage) {
    g_movedSaveAreas[newFirst] = onCart;
  }
}

bool HasMovedSaveArea(const FileTableEntry& entry) {
  return entry.IsUsed() && entry.IsPending() && g_movedSaveAreas.count(entry.savePage) != 0 &&
         !IsQueuedEntry(entry);
}

CartSaveArea SaveAreaOnCart(const FileTableEntry& entry) {
  if (HasMovedSaveArea(entry)) {
    return g_movedSaveAreas.at(entry.savePage);
  }
  return {entry.savePage, entry.savePages};
}

bool WriteMovedSaveAreas() {
  for (std::size_t slot = 0; slot < kListedSlots; ++slot) {
    const FileTableEntry entry = g_FileTable[slot];
    if (HasMovedSaveArea(entry) && !WriteMoved(entry)) {
      return false;
    }
  }
  return true;
}

void DropMovedSaveAreasWithoutEntries() {
  std::erase_if(g_movedSaveAreas,
                [](const auto& moved) { return !IsPendingSaveOwner(moved.first); });
}

void ForgetMovedSaveAreas() {
  g_movedSaveAreas.clear();
}
