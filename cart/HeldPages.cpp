#include "cart/HeldPages.h"

#include <algorithm>
#include <bitset>

#include "cart/CartLink.h"
#include "cart/LiveSaveRecord.h"

namespace {

// Read by the job threads while the window waits for them, as the tables are.
std::bitset<kNandPages> g_heldPages;

void Hold(std::uint32_t page) {
  if (page < kNandPages) {
    g_heldPages.set(page);
    g_PageMap[page] = kPageUsed;
  }
}

bool NamesASaveArea(const FileTable& table, std::uint32_t page) {
  return std::any_of(table.begin(), table.end(), [page](const FileTableEntry& entry) {
    return entry.IsUsed() && entry.savePage == page;
  });
}

// The record's owner is a savePage shifted left by 16; any other value names no page.
bool NamesAHeldPage(const LiveSaveRecord& record, const std::bitset<kNandPages>& held) {
  return record.magic == kLiveSaveMagic && (record.owner & 0xFFFF) == 0 &&
         held.test(record.owner >> 16);
}

}  // namespace

void HoldPages(const PageList& pages) {
  for (const PageNode& node : pages) {
    Hold(node.page);
  }
}

void HoldBlocks(const PageList& blocks) {
  for (const PageNode& node : blocks) {
    if (node.page < kNandPages) {
      const std::uint32_t first = node.page - node.page % kPagesPerBlock;
      for (std::uint32_t i = 0; i < kPagesPerBlock; ++i) {
        Hold(first + i);
      }
    }
  }
}

PageMap WithHeldPagesFree(PageMap map) {
  for (std::uint32_t page = 0; page < kNandPages; ++page) {
    if (g_heldPages.test(page)) {
      map[page] = kPageFree;
    }
  }
  return map;
}

void ReleaseHeldPages(const FileTable& written) {
  const std::bitset<kNandPages> held = g_heldPages;
  g_PageMap = WithHeldPagesFree(g_PageMap);
  g_heldPages.reset();
  if (held.none()) {
    return;
  }
  const LiveSaveRecord record = ReadLiveSaveRecord();
  if (NamesAHeldPage(record, held) && !NamesASaveArea(written, record.owner >> 16)) {
    ClearLiveSaveRecord();
  }
  CartLink().Sync();  // the client answers after the last read or write: the record is right
}

void ForgetHeldPages() {
  g_heldPages.reset();
}
