// Stored members: the packed data is the member itself. An encrypted one is read and
// decrypted in whole 16-byte blocks (its packed size is rounded up to them), and only
// the member's own bytes are kept.
#include <algorithm>

#include "unrar/RarStoredFile.h"
#include "unrar/UnpackState.h"

void CopyStoredFile(UnpackState& state, PackedStream& stream) {
  const std::uint32_t unpSize = state.fileHeader.UnpSize;
  const bool encrypted = state.crypt.cryptMethod != 0;
  const std::size_t toRead =
      encrypted ? (std::size_t(unpSize) + kCryptBlockSize - 1) / kCryptBlockSize * kCryptBlockSize
                : unpSize;
  std::vector<std::uint8_t> data(toRead);
  const std::size_t got = ReadPacked(stream, data.data(), toRead);
  const std::size_t kept = std::min<std::size_t>(got, unpSize);
  std::copy_n(data.begin(), kept, state.output.begin());
  state.produced = static_cast<std::uint32_t>(kept);
}
