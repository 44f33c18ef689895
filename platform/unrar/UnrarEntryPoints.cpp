// The five C entry points of libquarn-unrar.so. An open handle owns the archive's member
// list; each RARReadHeader hands out the next member, and RARProcessFile with RAR_SKIP
// passes over it. Only listing and skipping are offered: the add commands extract
// through the program's own archive extraction.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "link/UnrarTypes.h"
#include "platform/unrar/ArchiveListing.h"

namespace {

constexpr int kApiVersion = 1;

struct ArchiveHandle {
  std::string path;
  RarList members;
  std::size_t next = 0;
  bool haveCurrent = false;
};

void CopyText(char* out, std::size_t capacity, const std::string& text) {
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void FillHeader(const ArchiveHandle& handle, const RarListEntry& e, RARHeaderData& header) {
  CopyText(header.ArcName, sizeof(header.ArcName), handle.path);
  CopyText(header.FileName, sizeof(header.FileName), e.name);
  header.Flags = e.flags;
  header.PackSize = e.packSize;
  header.UnpSize = e.unpSize;
  header.HostOS = e.hostOS;
  header.FileCRC = e.fileCRC;
  header.FileTime = e.fileTime;
  header.UnpVer = e.unpVer;
  header.Method = e.method;
  header.FileAttr = e.fileAttr;
  header.CmtSize = 0;
  header.CmtState = 0;
}

}  // namespace

// Declared from the one list, so each definition below must match its signature.
QUARN_UNRAR_ENTRY_POINTS(QUARN_UNRAR_DECLARE_EXPORT)

extern "C" {

QUARN_UNRAR_EXPORT void* RAROpenArchive(RAROpenArchiveData* data) {
  if (data == nullptr) return nullptr;
  data->CmtSize = 0;
  data->CmtState = 0;
  if (data->ArcName == nullptr) {
    data->OpenResult = ERAR_EOPEN;
    return nullptr;
  }
  auto handle = std::make_unique<ArchiveHandle>();
  handle->path = data->ArcName;
  switch (ListArchiveMembers(handle->path, handle->members)) {
    case ListingResult::CannotOpen:
      data->OpenResult = ERAR_EOPEN;
      return nullptr;
    case ListingResult::NotAnArchive:
      data->OpenResult = ERAR_BAD_ARCHIVE;
      return nullptr;
    case ListingResult::Listed:
      break;
  }
  data->OpenResult = 0;
  return handle.release();
}

QUARN_UNRAR_EXPORT int RARCloseArchive(void* archive) {
  if (archive == nullptr) return ERAR_ECLOSE;
  std::unique_ptr<ArchiveHandle> owned(static_cast<ArchiveHandle*>(archive));
  return 0;
}

QUARN_UNRAR_EXPORT int RARReadHeader(void* archive, RARHeaderData* header) {
  if (archive == nullptr || header == nullptr) return ERAR_BAD_DATA;
  auto* handle = static_cast<ArchiveHandle*>(archive);
  if (handle->next >= handle->members.size()) {
    handle->haveCurrent = false;
    return ERAR_END_ARCHIVE;
  }
  FillHeader(*handle, handle->members[handle->next], *header);
  ++handle->next;
  handle->haveCurrent = true;
  return 0;
}

QUARN_UNRAR_EXPORT int RARProcessFile(void* archive, int operation, char* /*destPath*/,
                                      char* /*destName*/) {
  if (archive == nullptr) return ERAR_BAD_DATA;
  auto* handle = static_cast<ArchiveHandle*>(archive);
  if (!handle->haveCurrent) return ERAR_BAD_DATA;
  handle->haveCurrent = false;
  return operation == RAR_SKIP ? 0 : ERAR_UNKNOWN;
}

QUARN_UNRAR_EXPORT int RARGetDllVersion() {
  return kApiVersion;
}

}  // extern "C"
