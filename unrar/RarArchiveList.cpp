// Listing: one entry for every file header, in archive order.
#include "unrar/RarArchive.h"
#include "unrar/RarBlockWalk.h"
#include "unrar/RarCrc32.h"
#include "unrar/RarDebugLog.h"
#include "unrar/UnpackState.h"

namespace {

// name is currentName, which was cut at the first NUL and at kRarMaxNameSize, whereas nameSize
// keeps the header's own count, so the two may differ.
RarListEntry MakeEntry(const UnpackState& state) {
  const RarFileHeader& h = state.fileHeader;
  RarListEntry e;
  e.name = state.currentName;
  e.nameSize = h.NameSize;
  e.packSize = h.PackSize;
  e.unpSize = h.UnpSize;
  e.hostOS = h.HostOS;
  e.fileCRC = h.FileCRC;
  e.fileTime = h.FileTime;
  e.unpVer = h.UnpVer;
  e.method = h.Method;
  e.fileAttr = h.FileAttr;
  e.flags = h.Flags;
  return e;
}

// The list is cleared first, so a failed open returns 0 with it empty; otherwise the result is the
// number of file headers read, directory entries included.
int List(UnpackState& state, RarList& list) {
  InitDebugLogOnce();
  InitCrcTable();
  list.clear();
  if (!OpenArchive(state, false)) return 0;
  while (ReadRarBlock(state) > 0) {
    list.push_back(MakeEntry(state));
    // nextBlock lies past the member's packed data; a failed seek ends the walk and keeps the
    // entries gathered so far.
    if (!RarSeek(*state.input, state.nextBlock)) break;
  }
  RAR_LOG("Couldn't read next filename from archive (I/O error).");
  return static_cast<int>(list.size());
}

}  // namespace

int RarListArchive(const std::string& archivePath, RarList& list) {
  UnpackState state;
  state.archivePath = archivePath;
  return List(state, list);
}

int RarListArchive(std::span<const std::uint8_t> archive, RarList& list) {
  UnpackState state;
  state.archivePath = "(memory)";
  state.input = OpenRarMemory(archive);
  return List(state, list);
}

void RarFreeList(RarList& list) {
  list.clear();
  list.shrink_to_fit();
}
