// Stored members: the packed data is the member itself, read straight into the output in
// pieces whose CRC is taken while they are fresh. An encrypted one is decrypted in whole
// 16-byte blocks: its last, partial block is read whole into a small buffer and only the
// member's own bytes are kept.
#include <algorithm>
#include <array>
#include <cstring>

#include "unrar/RarCrc32.h"
#include "unrar/RarStoredFile.h"
#include "unrar/UnpackState.h"

namespace {

constexpr std::size_t kPiece = 64 * 1024;  // a multiple of the cipher block
static_assert(kPiece % kCryptBlockSize == 0);

}  // namespace

void CopyStoredFile(UnpackState& state, PackedStream& stream) {
  const std::uint32_t unpSize = state.fileHeader.UnpSize;
  const bool encrypted = state.crypt.cryptMethod != 0;
  std::uint8_t* out = state.output->data();
  const std::size_t direct = encrypted ? unpSize / kCryptBlockSize * kCryptBlockSize : unpSize;
  std::uint32_t crc = 0xFFFFFFFFu;
  std::size_t done = 0;
  while (done < direct) {
    const std::size_t want = std::min(kPiece, direct - done);
    const std::size_t got = ReadPacked(stream, out + done, want);
    crc = UpdateCrc32(crc, out + done, got);
    done += got;
    if (got < want) break;  // the packed data ended early
  }
  if (done == direct && direct < unpSize) {
    std::array<std::uint8_t, kCryptBlockSize> block{};
    const std::size_t kept =
        std::min<std::size_t>(ReadPacked(stream, block.data(), block.size()), unpSize - done);
    std::memcpy(out + done, block.data(), kept);
    crc = UpdateCrc32(crc, block.data(), kept);
    done += kept;
  }
  state.produced = static_cast<std::uint32_t>(done);
  state.producedCrc = ~crc;
}
