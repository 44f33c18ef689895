/*
 * Reads cart contents over the link into g_RxBuffer: runs of NAND pages appended to a vector, a
 * byte range of a committed file, and 16 KB NOR chunks used to judge a plain cartridge's size.
 * Each read is preceded by CartLink().Sync(), and the received bytes are converted from wire order
 * before use.
 */
#include "cart/CartFileRead.h"

#include <algorithm>
#include <vector>

#include "cart/CartLink.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "cart/PageChains.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

constexpr std::uint32_t kProbeChunk = 16384;

}  // namespace

// Each page occupies kPageLinkSize bytes on the link, but only its first kPageDataSize bytes are
// kept. Appending stops once `out` holds `limit` bytes, so the last page taken may be cut short.
void ReadPagesInto(std::uint32_t first, std::uint32_t pages, std::vector<std::uint8_t>& out,
                   std::size_t limit) {
  CartLink().Sync();
  ReadNandWhole(first, pages * kPageLinkSize);
  ToWireOrderBuffer(g_RxBuffer.data(), pages * kPageLinkSize);
  for (std::uint32_t p = 0; p < pages && out.size() < limit; ++p) {
    const auto* data = g_RxBuffer.data() + p * kPageLinkSize;
    const std::size_t take = std::min<std::size_t>(kPageDataSize, limit - out.size());
    out.insert(out.end(), data, data + take);
  }
}

std::uint32_t ReadCartFile(const std::string& name, std::uint32_t offset, std::uint32_t length) {
  FileTableEntry entry;
  if (!FindTableEntry(name, entry)) {
    g_nCartError = kErrNotInTable;
    return 0;
  }
  if (!IsCommittedEntry(entry)) {
    return 0;
  }
  // An offset equal to the file size is accepted and gives n = 0.
  if (offset > entry.size || length > 61440) {
    g_nCartError = kErrBadRange;
    return 0;
  }
  const std::uint32_t n = std::min(length, entry.size - offset);
  const std::uint32_t skip = offset / kPageDataSize;
  const std::uint32_t within = offset % kPageDataSize;
  const PageList pages = BuildFilePageList(entry);
  if (pages.size() < skip) {
    g_nCartError = kErrBadRange;
    return 0;
  }
  // Counts the pages that cover the `within` bytes before the offset plus the n wanted bytes,
  // rounded up to whole pages.
  const std::uint32_t count = (n + within + kPageDataSize - 1) / kPageDataSize;
  std::vector<std::uint8_t> buffer;
  // When the chain ends early, fewer pages are read and `copied` below comes out smaller than n.
  for (std::uint32_t i = 0; i < count && skip + i < pages.size(); ++i) {
    ReadPagesInto(pages[skip + i].page, 1, buffer, static_cast<std::size_t>(count) * kPageDataSize);
  }
  CartLink().Sync();  // the client answers after the last page: its bytes are the page's
  // The first `within` bytes of the first page lie before `offset`, so they are dropped.
  const std::uint32_t got =
      buffer.size() > within ? static_cast<std::uint32_t>(buffer.size()) - within : 0;
  const std::uint32_t copied = std::min(n, got);
  std::copy_n(buffer.begin() + within, copied, g_RxBuffer.begin());
  return copied;
}

// A chunk counts as blank when every one of its 16384 bytes is 0x00 or 0xFF.
int IsCartChunkBlank(std::uint32_t megabyte) {
  CNewQuarnLink& link = CartLink();
  link.Sync();
  ReadNorWhole(megabyte * 0x100000, kProbeChunk);
  link.Sync();  // the client answers after the chunk: its bytes are the cartridge's
  ToWireOrderBuffer(g_RxBuffer.data(), kProbeChunk);
  const auto begin = g_RxBuffer.begin();
  const auto end = begin + kProbeChunk;
  return std::all_of(begin, end, [](std::uint8_t b) { return b == 0x00 || b == 0xFF; }) ? 1 : 0;
}

// Probes from the top down. For example, an 8 MB cart has data at megabyte 5 but blank chunks at
// 17 and 9, so the answer is 8. A cart that is blank everywhere gives 0.
std::uint32_t ProbeCartSize() {
  if (!IsCartChunkBlank(17)) return 32;
  if (!IsCartChunkBlank(9)) return 16;
  if (!IsCartChunkBlank(5)) return 8;
  if (!IsCartChunkBlank(0)) return 4;
  return 0;
}
