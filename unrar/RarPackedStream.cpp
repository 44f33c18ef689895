/*
 * Reads a member's packed bytes without passing its packed size, updating both counters, and
 * decrypts them in place for cipher methods from 20.
 */
#include "unrar/RarPackedStream.h"

#include <algorithm>

#include "unrar/RarDebugLog.h"

std::size_t ReadPacked(PackedStream& stream, std::uint8_t* buffer, std::size_t n) {
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, stream.packedLeft));
  const std::size_t got = n == 0 ? 0 : RarRead(*stream.input, buffer, n);
  stream.packedLeft -= got;
  stream.packedRead += got;
  const std::uint32_t method = stream.crypt ? stream.crypt->cryptMethod : 0;
  if (method >= 20) {
    for (std::size_t i = 0; i + kCryptBlockSize <= got; i += kCryptBlockSize) {
      DecryptBlock(*stream.crypt, buffer + i);
    }
  } else if (method >= 13) {
    // Methods 13 to 19 only log this; their bytes stay as read.
    RAR_LOG("Old Crypt() not supported!");
  }
  return got;
}
