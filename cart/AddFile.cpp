#include "cart/AddFile.h"

#include <cstdint>
#include <fstream>
#include <new>
#include <vector>

#include "cart/AddImage.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"

namespace {

constexpr std::uint64_t kNandBytes = static_cast<std::uint64_t>(kNandPages) * kPageDataSize;

int Fail(int code) {
  g_nCartError = code;
  return 0;
}

bool ReadWhole(std::ifstream& file, std::vector<std::uint8_t>& buffer, std::uint32_t length) {
  file.seekg(0);
  file.read(reinterpret_cast<char*>(buffer.data()), length);
  return file.gcount() == static_cast<std::streamsize>(length);
}

}  // namespace

int AddFileToCart(const std::string& path) {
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

  std::vector<std::uint8_t> image;
  try {
    image.assign(game ? GameImageBufferSize(length) : length, 0);
  } catch (const std::bad_alloc&) {
    return Fail(kErrNoMemory);
  }
  if (!ReadWhole(file, image, length)) {
    return Fail(kErrOpenFile);
  }
  return AddImageToSlot(slot, image, length, game, title, ext);
}
