/*
 * Writes a page list to the NAND. It first checks that the list covers whole blocks, then erases
 * each block at its first page and encodes one record per page into g_TxBuffer. Records go out
 * eight at a time with WritePages. Each page links to the next list entry, and the last one to
 * kChainEnd. A short final batch is padded with filler records for the pages that follow in the
 * same block.
 */
#include "cart/PageWriter.h"

#include <vector>

#include "cart/CartLink.h"
#include "cart/JobSignals.h"
#include "cart/PageRecord.h"
#include "link/LinkBuffers.h"

namespace {

std::uint32_t BytesOfPage(std::uint32_t offset, std::uint32_t size) {
  if (offset >= size) {
    return 0;
  }
  // For size 5000: offset 0 gives 2048, offset 2048 gives 2048, offset 4096 gives 904, and offset
  // 6144 gives 0.
  return size - offset >= kPageDataSize ? kPageDataSize : size - offset;
}

}  // namespace

bool IsWholeBlockList(const PageList& list) {
  // One flag per block. Seeing a block's first page twice means the list enters that block twice.
  std::vector<bool> entered(kNandBlocks, false);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::uint32_t page = list[i].page;
    if (page < kPagesPerBlock || page >= kNandPages) {
      return false;
    }
    if (page % kPagesPerBlock == 0) {
      // A new block may start only at the head of the list or right after a block's last page.
      // With 64 pages per block, page 63 followed by 128 passes, but page 62 followed by 128
      // fails.
      const bool previousFull = i == 0 || list[i - 1].page % kPagesPerBlock == kPagesPerBlock - 1;
      if (entered[page / kPagesPerBlock] || !previousFull) {
        return false;
      }
      entered[page / kPagesPerBlock] = true;
    } else if (i == 0 || page != list[i - 1].page + 1) {
      return false;
    }
  }
  return true;
}

bool WritePageList(std::uint8_t mode, const std::uint8_t* data, const PageList& list,
                   std::uint32_t size, std::uint32_t tag) {
  if (!IsWholeBlockList(list)) {
    return false;
  }
  CNewQuarnLink& link = CartLink();
  std::uint32_t offset = 0;
  std::size_t k = 0;
  std::uint32_t firstOfBatch = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::uint32_t page = list[i].page;
    if (page % kPagesPerBlock == 0) {
      link.Sync();
      link.EraseNand(page);
    }
    // Filler records at the end are numbered from this page.
    if (k == 0) {
      firstOfBatch = page;
    }
    PageRecord record;
    record.page = page;
    record.dataBytes = BytesOfPage(offset, size);
    record.data = record.dataBytes ? data + offset : nullptr;
    record.nextPage = i + 1 < list.size() ? list[i + 1].page : kChainEnd;
    record.tag = tag;
    record.Encode(g_TxBuffer.data() + k * kPageRecordSize, mode);
    // g_nBytesWritten counts whole pages sent, not source bytes.
    if (++k == kRecordsPerBatch) {
      link.Sync();
      link.WritePages();
      k = 0;
      g_nBytesWritten += kRecordsPerBatch * kPageDataSize;
    }
    offset += kPageDataSize;
  }
  if (k > 0) {
    // The list starts at a block's first page and runs through whole blocks, so each batch begins
    // on a multiple of eight inside one block. The fillers therefore stay in that block. For
    // example, a batch starting at page 136 that holds 3 records gets fillers for pages 139 to
    // 143.
    for (std::size_t j = k; j < kRecordsPerBatch; ++j) {
      EncodeFillerRecord(g_TxBuffer.data() + j * kPageRecordSize,
                         firstOfBatch + static_cast<std::uint32_t>(j));
    }
    link.Sync();
    link.WritePages();
    link.Sync();
    g_nBytesWritten += static_cast<std::uint32_t>(k) * kPageDataSize;
  }
  link.Sync();
  return true;
}
