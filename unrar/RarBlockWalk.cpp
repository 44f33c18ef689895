// The archive's outer structure: signature, main header, and the walk from block to
// block. Every step moves strictly forward in 64-bit offsets and stops at the end of
// the input, so no archive can make the walk loop or wrap.
#include <algorithm>
#include <array>
#include <new>

#include "unrar/RarBlockWalk.h"
#include "unrar/RarCrc32.h"
#include "unrar/RarDebugLog.h"
#include "unrar/UnpackState.h"

bool CheckArchiveSignature(UnpackState& state) {
  std::array<std::uint8_t, kRarSignatureSize> signature{};
  if (RarRead(*state.input, signature.data(), signature.size()) < signature.size()) {
    return false;
  }
  if (IsRarSignature(signature.data())) {
    std::array<std::uint8_t, kRarMainHeaderSize> main{};
    if (RarRead(*state.input, main.data(), main.size()) < main.size()) return false;
    state.mainHeader = DecodeMainHeader(main.data());
    return true;
  }
  if (IsOldRarSignature(signature.data())) {
    RAR_LOG("Attention: format as OLD detected! Can't handel archive!");
  } else {
    RAR_LOG(std::string("unknown archive type (only plain RAR ") + "supported (normal and solid " +
            "archives), SFX and Volumes " + "are NOT supported!)");
  }
  return false;
}

bool OpenArchive(UnpackState& state, bool withUnpacker) {
  if (!state.input) state.input = OpenRarFile(state.archivePath);
  if (!state.input) {
    RAR_LOG("Error opening file.");
    return false;
  }
  if (!CheckArchiveSignature(state)) {
    RAR_LOG("Not a RAR file");
    return false;
  }
  try {
    if (withUnpacker) state.unpacker = std::make_unique<Rar20Unpacker>();
  } catch (const std::bad_alloc&) {
    RAR_LOG("Can't allocate memory for decompression!");
    return false;
  }
  // The main block may be longer than its 13 fixed bytes (an archive comment).
  const std::uint64_t firstBlock =
      kRarSignatureSize + std::max<std::uint64_t>(state.mainHeader.HeadSize, kRarMainHeaderSize);
  if (!RarSeek(*state.input, firstBlock)) {
    RAR_LOG("Couldn't read next filename from archive (I/O error).");
    return false;
  }
  return true;
}

namespace {

// The header CRC: the low 16 bits of the CRC-32 of the header from its third byte on.
void CheckHeaderCrc(UnpackState& state, const std::uint8_t* fixed) {
  RarInput& input = *state.input;
  const std::uint64_t headerEnd = state.blockStart + state.fileHeader.HeadSize;
  std::uint32_t crc = UpdateCrc32(0xFFFFFFFFu, fixed + 2, kRarFileHeaderSize - 2);
  std::array<std::uint8_t, 256> chunk{};
  std::uint64_t pos = state.blockStart + kRarFileHeaderSize;
  if (!RarSeek(input, pos)) return;
  while (pos < headerEnd) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), headerEnd - pos));
    const std::size_t got = RarRead(input, chunk.data(), want);
    if (got == 0) break;
    crc = UpdateCrc32(crc, chunk.data(), got);
    pos += got;
  }
  if (static_cast<std::uint16_t>(~crc) != state.fileHeader.HeadCRC) {
    RAR_LOG("file header broken");
  }
}

std::string ReadMemberName(UnpackState& state) {
  const std::size_t kept = std::min<std::size_t>(state.fileHeader.NameSize, kRarMaxNameSize);
  std::array<std::uint8_t, kRarMaxNameSize> name{};
  const std::size_t got = RarRead(*state.input, name.data(), kept);
  const auto* begin = reinterpret_cast<const char*>(name.data());
  const std::size_t length = std::find(begin, begin + got, '\0') - begin;
  return std::string(begin, length);
}

}  // namespace

int ReadRarBlock(UnpackState& state) {
  RarInput& input = *state.input;
  for (;;) {
    state.blockStart = input.Tell();
    std::array<std::uint8_t, kRarFileHeaderSize> fixed{};
    const std::size_t got = RarRead(input, fixed.data(), fixed.size());
    if (got < kRarBlockBaseSize) return 0;
    const std::uint8_t type = fixed[2];
    const std::uint16_t flags = ReadLe16(&fixed[3]);
    const std::uint16_t headSize = ReadLe16(&fixed[5]);
    if (headSize < kRarBlockBaseSize) return 0;
    std::uint64_t dataSize = 0;
    if (flags & kRarLongBlock) {
      if (got < kRarBlockBaseSize + 4) return 0;
      dataSize = ReadLe32(&fixed[7]);
    }
    state.nextBlock = state.blockStart + headSize + dataSize;
    if (type == kRarFileHead) {
      if (got < kRarFileHeaderSize || headSize < kRarFileHeaderSize) {
        RAR_LOG("file header broken");
        return 0;
      }
      state.fileHeader = DecodeFileHeader(fixed.data());
      state.currentName = ReadMemberName(state);
      const int result = static_cast<int>(kRarFileHeaderSize + state.currentName.size());
      CheckHeaderCrc(state, fixed.data());
      // The packed data follows the whole header, which may carry more after the name.
      if (!RarSeek(input, state.blockStart + headSize)) return 0;
      return result;
    }
    if (!RarSeek(input, state.nextBlock)) return 0;
  }
}
