// A member's packed bytes as the unpacker reads them: at most the member's packed size,
// decrypted block by block when the member is encrypted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unrar/RarCrypt.h"
#include "unrar/RarInput.h"

struct PackedStream {
  RarInput* input = nullptr;
  CryptState* crypt = nullptr;
  std::uint64_t packedLeft = 0;
  std::uint64_t packedRead = 0;
};

// Reads min(n, packed bytes left) bytes, counts them and decrypts them in consecutive
// 16-byte blocks from the start of the read (a trailing part of a block stays as read).
std::size_t ReadPacked(PackedStream& stream, std::uint8_t* buffer, std::size_t n);
