/*
 * Extracts a game image from a RAR archive into memory, and adds an image held in memory as a
 * pending file. The archive password is shared state guarded by a mutex, and each extraction reads
 * a copy of it. AddGbaFromMemory claims a free table slot, copies the image into a zero-padded
 * buffer sized by GameImageBufferSize and passes it to AddImageToSlot.
 */
#include "cart/RarGames.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "cart/AddImage.h"
#include "cart/FileTable.h"
#include "cart/JobSignals.h"
#include "unrar/RarArchive.h"

namespace {

std::mutex g_passwordLock;
std::string g_gbaArchivePassword;

}  // namespace

void SetGbaArchivePassword(const std::string& password) {
  // The lock keeps a reader on another thread from seeing a half-assigned string.
  std::lock_guard lock(g_passwordLock);
  g_gbaArchivePassword = password;
}

std::string GbaArchivePassword() {
  std::lock_guard lock(g_passwordLock);
  return g_gbaArchivePassword;
}

int ExtractGbaFromRar(const std::string& archivePath, ImageBuffer& buffer, std::uint32_t& size) {
  buffer.clear();
  size = 0;
  RarList members;
  if (RarListArchive(archivePath, members) == 0) {
    return 0;
  }
  int extracted = 0;
  for (const RarListEntry& member : members) {
    if (GetExtension(member.name) != "gba") {
      continue;
    }
    // An empty password is passed to the decoder as null.
    const std::string password = GbaArchivePassword();
    extracted = RarExtractToMemory(buffer, size, member.name, archivePath,
                                   password.empty() ? nullptr : password.c_str());
    break;  // only the first ".gba" member is tried
  }
  // The member list is freed on both the success and the failure path.
  RarFreeList(members);
  if (extracted) {
    // The buffer is cut to the length the extractor reported.
    buffer.resize(size);
  } else {
    buffer.clear();
    size = 0;
  }
  return extracted;
}

int AddGbaFromMemory(const std::string& name, const std::uint8_t* image, std::uint32_t size) {
  if (size == 0 || image == nullptr) {
    g_nCartError = kErrEmptyFile;
    return 0;
  }
  const std::uint32_t slotOffset = FindFreeTableSlot();
  if (slotOffset == kTableBytes) {
    g_nCartError = kErrTableFull;
    return 0;
  }
  const std::size_t slot = slotOffset / kFileTableEntrySize;
  // The slot is reset before the size check, so an oversized image still leaves a default entry in
  // it.
  g_FileTable[slot] = FileTableEntry();
  // The comparison is done in 64 bits, so the product of kNandPages and the page size cannot
  // overflow.
  if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(kNandPages) * kPageDataSize) {
    g_nCartError = kErrNoSpace;  // more than the whole NAND: not worth a copy
    return 0;
  }
  ImageBuffer copy;
  try {
    copy.resize(GameImageBufferSize(size));
  } catch (const std::bad_alloc&) {
    g_nCartError = kErrNoMemory;
    return 0;
  }
  std::copy_n(image, size, copy.begin());
  // Bytes past the image, up to the buffer's size, are zero.
  std::fill(copy.begin() + size, copy.end(), 0);
  return AddImageToSlot(slot, copy, size, true, name, "gba");
}
