// The RAR 2.0 block cipher: four key words and a substitution table set up from the
// password for each encrypted member; blocks of 16 bytes are decrypted in place as the
// packed data is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CryptState {
  std::array<std::uint32_t, 4> Key{};
  std::array<std::uint8_t, 256> SubstTable{};
  std::uint32_t cryptMethod = 0;  // 0 none, else the member's version needed to unpack
};

constexpr std::size_t kCryptBlockSize = 16;

// Keys the state from a password (at most 255 characters are used).
void SetCryptKeys(CryptState& state, const std::string& password);

void EncryptBlock(CryptState& state, std::uint8_t* block);
void DecryptBlock(CryptState& state, std::uint8_t* block);
void UpdateKeys(CryptState& state, const std::uint8_t* block);
