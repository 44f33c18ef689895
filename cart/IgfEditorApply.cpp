// The editor's OK: switching a queued game's hooks, storing the keys and rebuilding the
// game's IGF area. Each path checks and reads everything it needs first, then changes the
// engine's state in steps that cannot fail, so that a failure changes nothing.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "cart/CartTables.h"
#include "cart/FileTable.h"
#include "cart/HeldPages.h"
#include "cart/IgfAreaRead.h"
#include "cart/IgfEditor.h"
#include "cart/IgfRecords.h"
#include "cart/PageAllocator.h"
#include "cart/PageChains.h"
#include "cart/PendingEdits.h"
#include "cart/imageprep/IgfHooks.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/LinkLost.h"

namespace {

constexpr std::uint8_t kIgfOff = 0;
constexpr std::uint8_t kIgfHooked = 1;
constexpr std::uint8_t kIgfNoKeyRead = 0x80;
constexpr std::uint32_t kIgfHookBits = 0xF0000000u;
constexpr std::uint32_t kMaxStoredHooks = 15;  // the entry keeps the hook count in 4 bits
// Fields of a hook block that the editor sets.
constexpr std::size_t kBlockCheatCount = 44;
constexpr std::size_t kBlockResetMask = 72;
constexpr std::size_t kBlockIgfMask1 = 80;
constexpr std::size_t kBlockIgfMask2 = 84;
constexpr std::size_t kMaxShownCount = 255;

std::uint32_t PagesFor(std::uint32_t bytes) {
  return (bytes + kPageDataSize - 1) / kPageDataSize;
}

std::size_t BlocksFor(std::uint32_t bytes) {
  return (PagesFor(bytes) + kPagesPerBlock - 1) / kPagesPerBlock;
}

// The number of hook blocks an IgfPage names; 0 when it is not 1 to 16.
std::uint32_t PageHookCount(const std::uint8_t* page) {
  const std::uint32_t count = LoadLe32(page + kIgfRecordCountOffset);
  return count >= 1 && count <= kIgfMaxHooks ? count : 0;
}

void StoreKeys(FileTableEntry& entry, const IgfKeyMasks& masks) {
  entry.resetMask = masks.reset;
  entry.igfMask1 = masks.igf1;
  entry.igfMask2 = masks.igf2;
}

// Puts the rows behind the IgfPage of `area` and the row count (at most 255, what the move
// to the count register holds) and the masks into each of its `hooks` blocks.
void FillArea(std::uint8_t* area, std::uint32_t hooks, const IgfEdit& edit) {
  for (std::size_t i = 0; i < edit.rows.size(); ++i) {
    edit.rows[i].Encode(area + kIgfPageSize + i * kCheatEntrySize);
  }
  const auto shown = static_cast<std::uint8_t>(std::min(edit.rows.size(), kMaxShownCount));
  for (std::uint32_t i = 0; i < hooks; ++i) {
    std::uint8_t* block = area + IgfHookBlockOffset(i);
    block[kBlockCheatCount] = shown;
    StoreLe16(block + kBlockResetMask, edit.masks.reset);
    StoreLe16(block + kBlockIgfMask1, edit.masks.igf1);
    StoreLe16(block + kBlockIgfMask2, edit.masks.igf2);
  }
}

// The page map as it was, put back when a step after a release fails.
class PageMapRollback {
 public:
  PageMapRollback() : m_saved(std::make_unique<PageMap>(g_PageMap)) {}
  void Restore() const { g_PageMap = *m_saved; }

 private:
  std::unique_ptr<PageMap> m_saved;
};

IgfApplyResult SwitchOn(FileTableEntry& entry, const std::string& name,
                        std::span<std::uint8_t> image, const IgfEdit& edit) {
  const std::uint32_t size = IgfAreaSize(edit.rows.size());
  PageList pages = AllocatePages(PagesFor(size));
  if (pages.empty()) {
    return IgfApplyResult::kNoSpace;
  }
  std::uint8_t* area = AddIgfRecordSized(name, size);
  if (area == nullptr) {
    ReleasePageList(pages);
    return IgfApplyResult::kNoMemory;
  }
  std::uint32_t used = 0;
  const std::uint8_t hooks =
      PatchIgf(image, static_cast<std::uint32_t>(image.size()),
               std::span<std::uint8_t>(area, kIgfPageSize), used, edit.masks);
  if (hooks == 0) {
    ReleasePageList(pages);
    g_pIgfRecords.pop_back();
    entry.igfPage = 0;
    entry.igfState = kIgfNoKeyRead;
    return IgfApplyResult::kNoIgfFunction;
  }
  FillArea(area, hooks, edit);
  entry.igfPage = pages.front().page;
  g_pIgfRecords.back().pages = std::move(pages);
  entry.igfState = kIgfHooked;
  entry.igfDesc = (std::min<std::uint32_t>(hooks, kMaxStoredHooks) << 28) | size;
  StoreKeys(entry, edit.masks);
  return IgfApplyResult::kHooksOn;
}

IgfApplyResult SwitchOff(FileTableEntry& entry, const std::string& name,
                         std::span<std::uint8_t> image) {
  IgfRecord* record = FindIgfRecord(name);
  if (record == nullptr || record->BufferSize() < kIgfPageSize ||
      !UndoIgfHooks(image, static_cast<std::uint32_t>(image.size()), record->buffer)) {
    return IgfApplyResult::kBadIgfPage;  // the hooks stay
  }
  ReleasePageList(record->pages);
  RemoveIgfRecord(name);
  entry.igfPage = 0;
  entry.igfDesc = 0;
  entry.igfState = kIgfOff;
  return IgfApplyResult::kHooksOff;
}

void StoreArea(FileTableEntry& entry, PageList& target, PageList& pages, std::uint32_t size,
               const IgfEdit& edit) {
  entry.igfPage = pages.front().page;
  target = std::move(pages);
  entry.igfDesc = (entry.igfDesc & kIgfHookBits) | size;
  StoreKeys(entry, edit.masks);
}

// A record in memory: a queued hooked game, or a game edited since the last Update All.
IgfApplyResult RebuildFromRecord(FileTableEntry& entry, IgfRecord& record, const IgfEdit& edit) {
  if (record.BufferSize() < kIgfPageSize) {
    return IgfApplyResult::kBadIgfPage;
  }
  const std::uint32_t hooks = PageHookCount(record.buffer.data());
  if (hooks == 0) {
    return IgfApplyResult::kBadIgfPage;
  }
  const std::uint32_t size = IgfAreaSize(edit.rows.size());
  std::vector<std::uint8_t> area;
  try {
    area.assign(size, 0xFF);
  } catch (const std::bad_alloc&) {
    return IgfApplyResult::kNoMemory;
  }
  std::copy_n(record.buffer.begin(), kIgfPageSize, area.begin());
  FillArea(area.data(), hooks, edit);
  const PageMapRollback rollback;
  PageList old = record.pages;
  ReleasePageList(old);
  PageList pages = AllocatePages(PagesFor(size));
  if (pages.empty()) {
    rollback.Restore();
    return IgfApplyResult::kNoSpace;
  }
  record.buffer = std::move(area);
  StoreArea(entry, record.pages, pages, size, edit);
  return IgfApplyResult::kStored;
}

// A game on the cart without a record: its IgfPage and the blocks of its old area come from
// the cart. The old blocks stay held until a table write stops naming them, so the new area
// never lands on them.
IgfApplyResult RebuildFromCart(FileTableEntry& entry, const std::string& name,
                               const IgfEdit& edit) {
  const std::uint32_t oldSize = entry.igfDesc & kIgfSizeMask;
  if (!IsIgfAreaSize(oldSize)) {
    return IgfApplyResult::kAreaUnreadable;
  }
  std::vector<std::uint8_t> page;
  PageList blocks;
  try {
    if (!ReadIgfArea(entry.igfPage, kIgfPageSize, page)) {
      return IgfApplyResult::kAreaUnreadable;
    }
    if (PageHookCount(page.data()) == 0) {
      return IgfApplyResult::kBadIgfPage;
    }
    blocks = BuildIgfBlockList(entry);
  } catch (const LinkLostError&) {
    return IgfApplyResult::kLinkLost;
  }
  if (blocks.size() != BlocksFor(oldSize)) {
    return IgfApplyResult::kAreaUnreadable;  // a chain shorter or longer than the area
  }
  const std::uint32_t size = IgfAreaSize(edit.rows.size());
  const PageMapRollback rollback;
  PageList pages = AllocatePages(PagesFor(size));
  if (pages.empty()) {
    rollback.Restore();
    return IgfApplyResult::kNoSpace;
  }
  std::uint8_t* area = AddIgfRecordSized(name, size);
  if (area == nullptr) {
    rollback.Restore();
    return IgfApplyResult::kNoMemory;
  }
  HoldBlocks(blocks);
  std::copy(page.begin(), page.end(), area);
  FillArea(area, PageHookCount(page.data()), edit);
  StoreArea(entry, g_pIgfRecords.back().pages, pages, size, edit);
  return IgfApplyResult::kStored;
}

IgfApplyResult Apply(const IgfOpening& opening, const IgfEdit& edit) {
  if (edit.rows.size() > kCheatTableRows) {
    return IgfApplyResult::kTooManyRows;
  }
  FileTableEntry* entry = FindTableEntryPtr(opening.name);
  if (entry == nullptr || !(*entry == opening.entry)) {
    return IgfApplyResult::kGone;
  }
  if (!opening.onCart) {
    std::uint32_t imageSize = 0;
    std::uint8_t* image = FindPendingFileData(opening.name, imageSize);
    if (image == nullptr || IsCommittedEntry(*entry)) {
      return IgfApplyResult::kGone;
    }
    const std::span<std::uint8_t> queued(image, imageSize);
    if (edit.igfFunction && entry->igfState != kIgfHooked) {
      return SwitchOn(*entry, opening.name, queued, edit);
    }
    if (!edit.igfFunction && entry->igfState == kIgfHooked) {
      return SwitchOff(*entry, opening.name, queued);
    }
  }
  if ((entry->igfState & 0x0F) != 0) {
    if (IgfRecord* record = FindIgfRecord(opening.name)) {
      return RebuildFromRecord(*entry, *record, edit);
    }
    if (opening.onCart) {
      return RebuildFromCart(*entry, opening.name, edit);
    }
  }
  StoreKeys(*entry, edit.masks);
  return IgfApplyResult::kKeysOnly;
}

}  // namespace

IgfApplyResult ApplyIgfEdit(const IgfOpening& opening, const IgfEdit& edit) {
  try {
    return Apply(opening, edit);
  } catch (const std::bad_alloc&) {
    return IgfApplyResult::kNoMemory;  // thrown before the first change of each path
  }
}
