/*
 * Reads a game's IGF area by walking its NAND page chain. Each page is fetched whole over the link
 * and put in wire order. Its data part is copied into the area, and the next page is taken from
 * its spare bytes.
 */
#include "cart/IgfAreaRead.h"

#include <algorithm>

#include "cart/CartLink.h"
#include "cart/PageRecord.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/LinkBuffers.h"
#include "link/NandGeometry.h"
#include "link/WireOrder.h"

namespace {

// Page 0 starts block 0, which never holds a file; 0xFFFFFFFF ends a chain.
bool IsAreaPage(std::uint32_t page) {
  return page != 0 && page < kNandPages;
}

}  // namespace

bool ReadIgfArea(std::uint32_t firstPage, std::uint32_t size, std::vector<std::uint8_t>& area) {
  CNewQuarnLink& link = CartLink();
  area.assign(size, 0);
  std::uint32_t page = firstPage;
  for (std::uint32_t offset = 0; offset < size; offset += kPageDataSize) {
    // A zero or out-of-range page met before size bytes are read fails the read.
    if (!IsAreaPage(page)) {
      return false;
    }
    link.Sync();
    if (link.ReadNand(page, kPageLinkSize) != kPageLinkSize) {
      return false;
    }
    ToWireOrderBuffer(g_RxBuffer.data(), kPageLinkSize);
    // This is a whole page's data except on the last page, which takes only what is left of size.
    const std::uint32_t take = std::min(kPageDataSize, size - offset);
    std::copy_n(g_RxBuffer.begin(), take, area.begin() + offset);
    // The next link is checked only at the top of the next pass, so the link after the last page
    // is never tested.
    page = LoadLe32(g_RxBuffer.data() + kPageDataSize + kSpareNextPage);
  }
  return true;
}
