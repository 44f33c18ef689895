/*
 * Reads a PC file whole into an image buffer and passes it to AddImageToSlot, after checking the
 * path, the file's name against the table, its length, a free table slot and the NAND size. Every
 * failure goes through Fail, which sets g_nCartError and returns 0.
 */
#include "cart/AddFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <span>

#include "cart/AddImage.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "mem/ImageBuffer.h"

namespace {

int Fail(int code) {
  g_nCartError = code;
  return 0;
}

// The stream was opened at its end (ios::ate) so that tellg gives the length, so it must seek back
// to 0 first; true only when all `length` bytes arrived.
bool ReadWhole(std::ifstream& file, std::span<std::uint8_t> buffer, std::uint32_t length) {
  file.seekg(0);
  file.read(reinterpret_cast<char*>(buffer.data()), length);
  return file.gcount() == static_cast<std::streamsize>(length);
}

}  // namespace

int AddFileToCart(const std::string& path) {
  if (!IsRegularFile(path)) {
    return Fail(kErrOpenFile);
  }
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    return Fail(kErrOpenFile);
  }
  std::string title = FileTitleOf(path);
  CutAtFirstDot(title);
  if (IsNameInTable(title)) {
    return Fail(kErrNameInCart);
  }
  const std::streamoff fileLength = file.tellg();
  if (fileLength <= 0) {
    // tellg returns -1 when it fails, so a negative length is an open error and only zero is an
    // empty file.
    return Fail(fileLength == 0 ? kErrEmptyFile : kErrOpenFile);
  }
  const std::uint32_t slotOffset = FindFreeTableSlot();
  if (slotOffset == kTableBytes) {
    return Fail(kErrTableFull);
  }
  const std::size_t slot = slotOffset / kFileTableEntrySize;
  g_FileTable[slot] = FileTableEntry();
  if (static_cast<std::uint64_t>(fileLength) > kNandBytes) {
    return Fail(kErrNoSpace);  // more than the whole NAND: never read into memory
  }
  const auto length = static_cast<std::uint32_t>(fileLength);
  const std::string ext = GetExtension(path);
  const bool game = ext == "gba";

  // The file is read straight into image memory that nothing fills first; only the room
  // behind the image (at most a few hundred bytes) is cleared.
  ImageBuffer image;
  try {
    // A game's buffer is rounded up to 256 bytes plus 188 bytes of patch room, so a 1000-byte game
    // gets 1024 + 188 = 1212 bytes. A failed allocation throws bad_alloc, which becomes
    // kErrNoMemory.
    image.resize(game ? GameImageBufferSize(length) : length);
  } catch (const std::bad_alloc&) {
    return Fail(kErrNoMemory);
  }
  // Only the tail past `length` is zeroed. For a non-game file the buffer is exactly `length`
  // bytes, so nothing is cleared.
  std::fill(image.begin() + length, image.end(), 0);
  if (!ReadWhole(file, image, length)) {
    return Fail(kErrOpenFile);
  }
  return AddImageToSlot(slot, image, length, game, title, ext);
}
