// The editor's opening: which games it opens and the rows it shows.
#include "cart/IgfEditor.h"

#include <vector>

#include "cart/FileTable.h"
#include "cart/IgfAreaRead.h"
#include "cart/IgfRecords.h"
#include "cart/PendingEdits.h"
#include "link/LinkLost.h"

namespace {

constexpr std::uint8_t kIgfNoKeyRead = 0x80;

void CopyAreaRows(const std::vector<std::uint8_t>& area) {
  const std::uint32_t rows = CheatRowsOfArea(static_cast<std::uint32_t>(area.size()));
  for (std::uint32_t i = 0; i < rows; ++i) {
    g_CheatTable[i] = CheatEntry::Decode(area.data() + kIgfFirstPageBytes + i * kCheatEntrySize);
  }
  g_nCheatCount = rows;
}

// The rows of a game on the cart that has no record: read from its area on the cart.
IgfOpenResult ReadRowsFromCart(const FileTableEntry& entry) {
  const std::uint32_t size = entry.igfDesc & kIgfSizeMask;
  if (!IsIgfAreaSize(size)) {
    return IgfOpenResult::kAreaUnreadable;
  }
  if (size == kIgfFirstPageBytes) {
    return IgfOpenResult::kOpen;  // a hooked game without cheats: nothing to read
  }
  std::vector<std::uint8_t> area;
  try {
    if (!ReadIgfArea(entry.igfPage, size, area)) {
      return IgfOpenResult::kAreaUnreadable;
    }
  } catch (const LinkLostError&) {
    return IgfOpenResult::kLinkLost;
  }
  CopyAreaRows(area);
  return IgfOpenResult::kOpen;
}

}  // namespace

bool IsIgfAreaSize(std::uint32_t size) {
  return size >= kIgfFirstPageBytes && size <= IgfAreaSize(kCheatTableRows) &&
         (size - kIgfFirstPageBytes) % kCheatEntrySize == 0;
}

IgfOpening FindIgfGame(const std::string& name) {
  IgfOpening opening;
  opening.name = name;
  const FileTableEntry* entry = FindTableEntryPtr(name);
  if (entry == nullptr || entry->Kind() != kKindGame) {
    return opening;
  }
  opening.entry = *entry;
  std::uint32_t imageSize = 0;
  opening.onCart = IsCommittedEntry(*entry) || FindPendingFileData(name, imageSize) == nullptr;
  if (opening.onCart && (entry->igfState & 0x0F) == 0) {
    return opening;  // on the cart without hooks: there is nothing to edit
  }
  if (!opening.onCart && entry->igfState == kIgfNoKeyRead) {
    opening.result = IgfOpenResult::kNoIgfFunction;
    return opening;
  }
  opening.hooked = (entry->igfState & 0x0F) == 1;
  if (opening.hooked) {
    opening.masks = {entry->resetMask, entry->igfMask1, entry->igfMask2};
  }
  opening.result = IgfOpenResult::kOpen;
  return opening;
}

IgfOpenResult LoadIgfRows(IgfOpening& opening) {
  g_nCheatCount = 0;
  if (FindIgfRecord(opening.name) != nullptr) {
    LoadCheatList(opening.entry);
  } else if (opening.onCart) {
    opening.result = ReadRowsFromCart(opening.entry);
  }
  if (opening.result != IgfOpenResult::kOpen) {
    g_nCheatCount = 0;
  }
  return opening.result;
}
