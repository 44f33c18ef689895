/*
 * Builds a game's cheat list from its IGF area: from the in-memory record when one exists,
 * otherwise by reading the committed area's page chain from the cart. Either way the rows start
 * after the area's first 2048 bytes and are decoded one by one into g_CheatTable.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "cart/CartLink.h"
#include "cart/CheatEntry.h"
#include "cart/FileTable.h"
#include "cart/IgfRecords.h"
#include "cart/PageRecord.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

// Sets the count before decoding; the caller bounds count with CheatRowsOfArea.
void CopyRows(const std::uint8_t* rows, std::uint32_t count) {
  g_nCheatCount = count;
  for (std::uint32_t i = 0; i < count; ++i) {
    g_CheatTable[i] = CheatEntry::Decode(rows + i * kCheatEntrySize);
  }
}

}  // namespace

std::uint32_t ReadPageChain(std::uint32_t firstPage, std::uint8_t* buffer, std::uint32_t size) {
  CNewQuarnLink& link = CartLink();
  // Pages rounded up: with D data bytes per page, a size of 2D + 100 reads three pages, copying D,
  // D and then 100 bytes.
  const std::uint32_t pages = (size + kPageDataSize - 1) / kPageDataSize;
  std::uint32_t copied = 0;
  std::uint32_t page = firstPage;
  for (std::uint32_t i = 0; i < pages; ++i) {
    if (page >= kNandPages) {
      break;  // a link out of the NAND ends the read early
    }
    link.Sync();
    // Reads the whole page with its spare bytes, as the next-page link sits in the spare area
    // after the data.
    ReadNandWhole(page, kPageLinkSize);
    ToWireOrderBuffer(g_RxBuffer.data(), kPageLinkSize);
    if (i + 1 < pages) {
      std::copy_n(g_RxBuffer.begin(), kPageDataSize, buffer + copied);
      copied += kPageDataSize;
      page = LoadLe32(g_RxBuffer.data() + kPageDataSize + kSpareNextPage);
      // A zero link ends the chain early; the caller then gets fewer bytes than it asked for.
      if (page == 0) {
        break;
      }
    } else {
      const std::uint32_t last = size - kPageDataSize * (pages - 1);
      std::copy_n(g_RxBuffer.begin(), last, buffer + copied);
      copied += last;
    }
  }
  if (copied != 0) {
    link.Sync();  // the client answers after the last page: its bytes are the page's
  }
  return copied;
}

void LoadCheatList(const FileTableEntry& entry) {
  // The low 28 bits of igfDesc are the area's size in bytes.
  const std::uint32_t size = entry.igfDesc & kIgfSizeMask;
  const IgfRecord* record = FindIgfRecord(entry.Name());
  if (record) {
    // Rows from the record, never more than its buffer holds.
    const std::uint32_t rows =
        std::min(CheatRowsOfArea(size), CheatRowsOfArea(record->BufferSize()));
    // With no rows, g_nCheatCount is left as it was.
    if (rows != 0) {
      CopyRows(record->buffer.data() + kIgfFirstPageBytes, rows);
    }
    return;
  }
  // A pending game without a record, or an area of only its first 2048 bytes, has no rows to read
  // from the cart; g_nCheatCount is left untouched.
  if (!IsCommittedEntry(entry) || size == kIgfFirstPageBytes) {
    return;
  }
  const std::uint32_t rows = CheatRowsOfArea(size);
  // Zeroed before the read, so a failed allocation or a short chain leaves an empty list.
  g_nCheatCount = 0;
  if (rows == 0) {
    return;  // an area size no add or editor makes
  }
  std::vector<std::uint8_t> area;
  try {
    area.resize(size);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Rows are taken only when the whole area came back.
  if (ReadPageChain(entry.igfPage, area.data(), size) == size) {
    CopyRows(area.data() + kIgfFirstPageBytes, rows);
  }
}
