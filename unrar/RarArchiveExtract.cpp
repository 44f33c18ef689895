// Extraction of one member into memory. Every member of a solid archive up to the wanted
// one is unpacked through the window (its output dropped), so that the window holds
// what the wanted member refers to; stored members leave the window alone and are
// passed over. The wanted member goes into the caller's buffer, whose storage is used
// again when it is large enough, and the walk ends with it.
#include <cstdio>
#include <new>

#include "unrar/RarArchive.h"
#include "unrar/RarBlockWalk.h"
#include "unrar/RarCrc32.h"
#include "unrar/RarDebugLog.h"
#include "unrar/RarStoredFile.h"
#include "unrar/UnpackState.h"

namespace {

bool IsDirectory(const RarFileHeader& h) {
  return (h.Flags & kRarFileDirectoryMask) == kRarFileDirectoryMask;
}

// Compressed data of the RAR 2.0 method carries unpack version 20 or 26; stored members
// are accepted from version 13 on.
bool VersionSupported(const RarFileHeader& h) {
  if (h.Method != kRarMethodStored) return h.UnpVer == 20 || h.UnpVer == 26;
  return (h.UnpVer >= 13 && h.UnpVer <= 20) || h.UnpVer == 26;
}

bool PrepareOutput(UnpackState& state) {
  const std::uint32_t unpSize = state.fileHeader.UnpSize;
  if (unpSize > kRarMaxMemberSize) {
    RAR_LOG("File too large to extract into memory (more than 64 MB).");
    return false;
  }
  try {
    state.output->resize(unpSize);
  } catch (const std::bad_alloc&) {
    RAR_LOG("can't allocate memory for the file decompression");
    return false;
  }
  state.allocated = unpSize;
  state.produced = 0;
  return true;
}

bool ProcessMember(UnpackState& state) {
  const RarFileHeader& h = state.fileHeader;
  if (!VersionSupported(h)) {
    RAR_LOG("unknown compression method");
    return false;
  }
  state.crypt = CryptState{};
  if (!state.password.empty() && (h.Flags & kRarFileEncrypted)) {
    state.crypt.cryptMethod = h.UnpVer;
    SetCryptKeys(state.crypt, state.password);
  }
  PackedStream stream{state.input.get(), &state.crypt, h.PackSize, 0};
  if (h.Method == kRarMethodStored) {
    if (state.isWanted) CopyStoredFile(state, stream);
  } else {
    UnpackTarget target;
    target.out = state.isWanted ? state.output->data() : nullptr;
    target.laterMembersFollow = !state.isWanted;
    UnpackResult result;
    const bool ok = state.unpacker->UnpackRar20(stream, h.UnpSize, (h.Flags & kRarFileSolid) != 0,
                                                target, result);
    if (state.isWanted) {
      state.produced = result.produced;
      state.producedCrc = result.crc;
    }
    if (!ok) return false;
  }
  if (!state.isWanted) return true;
  if (state.produced != h.UnpSize || state.producedCrc != h.FileCRC) {
    RAR_LOG("CRC32 error - file couldn't be decompressed correctly!");
    return false;
  }
  return true;
}

// Runs one extraction: 1 when the wanted member was extracted.
int RarExtractFile(UnpackState& state) {
  if (!OpenArchive(state, true)) return 0;
  const bool solidArchive = (state.mainHeader.Flags & kRarMainSolid) != 0;
  while (ReadRarBlock(state) > 0) {
    const RarFileHeader& h = state.fileHeader;
    state.isWanted = RarNameMatches(state.wantedName, state.currentName);
    if (state.isWanted && IsDirectory(h)) {
      // A folder entry has no bytes to hand back, whatever sizes its header claims.
      RAR_LOG("Error - >" + state.wantedName + "< is a folder, not a file");
      return 0;
    }
    if (state.isWanted && !PrepareOutput(state)) return 0;
    const bool hasData = !IsDirectory(h) && (h.UnpSize != 0 || h.PackSize != 0);
    if ((state.isWanted || solidArchive) && hasData && !ProcessMember(state)) return 0;
    if (state.isWanted) return 1;
    if (!RarSeek(*state.input, state.nextBlock)) break;
  }
  return 0;
}

int Extract(ImageBuffer& buffer, std::uint32_t& size, UnpackState& state, const char* password) {
  InitDebugLogOnce();
  InitCrcTable();
  state.output = &buffer;
  if (password != nullptr) state.password = password;
  RAR_LOG("Extracting >" + state.wantedName + "< from archive >" + state.archivePath + "<");
  const int result = RarExtractFile(state);
  state.password.assign(state.password.size(), '\0');
  state.password.clear();
  state.input.reset();
  state.unpacker.reset();
  if (result == 1) {
    RAR_LOG("Extracted " + std::to_string(state.produced) + " Bytes.");
    size = state.produced;
    return 1;
  }
  RAR_LOG(std::string("Error - couldn't extract ") + ">" + state.wantedName + "<" +
          " and allocated " + std::to_string(state.allocated) + " Bytes" + " of unused memory!");
  buffer.clear();
  buffer.shrink_to_fit();
  size = 0;
  return 0;
}

}  // namespace

int RarExtractToMemory(ImageBuffer& buffer, std::uint32_t& size, const std::string& memberName,
                       const std::string& archivePath, const char* password) {
  UnpackState state;
  state.wantedName = memberName;
  state.archivePath = archivePath;
  return Extract(buffer, size, state, password);
}

int RarExtractToMemory(ImageBuffer& buffer, std::uint32_t& size, const std::string& memberName,
                       std::span<const std::uint8_t> archive, const char* password) {
  UnpackState state;
  state.wantedName = memberName;
  state.archivePath = "(memory)";
  state.input = OpenRarMemory(archive);
  return Extract(buffer, size, state, password);
}
