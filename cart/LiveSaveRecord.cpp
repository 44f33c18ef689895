/*
 * Reads the live-save record's two words from SRAM and clears it with one 32-byte write of zeros,
 * clearing on request only when it names a given save page.
 */
#include "cart/LiveSaveRecord.h"

#include <cstring>

#include "cart/CartLink.h"
#include "cart/imageprep/LittleEndian.h"
#include "link/LinkBuffers.h"
#include "link/WireOrder.h"

namespace {

// Each word costs a whole 32-byte SRAM read; only its first four bytes are kept, put in wire order
// and read little-endian.
std::uint32_t ReadSramWord(std::uint32_t offset) {
  CartLink().Sync();
  ReadSramWhole(offset, kLiveSaveClearBytes);
  std::uint8_t word[4];
  std::memcpy(word, g_RxBuffer.data(), 4);
  ToWireOrder(word);
  return LoadLe32(word);
}

}  // namespace

LiveSaveRecord ReadLiveSaveRecord() {
  LiveSaveRecord record;
  record.magic = ReadSramWord(kLiveSaveOffset);
  record.owner = ReadSramWord(kLiveSaveOwnerOffset);
  return record;
}

void ClearLiveSaveRecord() {
  CNewQuarnLink& link = CartLink();
  std::memset(g_TxBuffer.data(), 0, kLiveSaveClearBytes);
  link.Sync();
  link.WriteSram(kLiveSaveOffset, kLiveSaveClearBytes);
}

void ClearLiveSaveRecordNaming(std::uint32_t savePage) {
  // For savePage 0x0012 the owner must read 0x00120000 and the magic word must be present, or
  // nothing is written.
  if (ReadLiveSaveRecord().PointsTo(savePage)) {
    ClearLiveSaveRecord();
  }
}
