// The fixed-layout records of a RAR 1.5-2.x archive and their little-endian codecs:
// the signature, the main header and the file header (32 bytes, then the name).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kRarSignatureSize = 7;
constexpr std::size_t kRarMainHeaderSize = 13;
constexpr std::size_t kRarFileHeaderSize = 32;
constexpr std::size_t kRarBlockBaseSize = 7;
constexpr std::size_t kRarMaxNameSize = 259;

constexpr std::uint8_t kRarMainHead = 0x73;
constexpr std::uint8_t kRarFileHead = 0x74;
constexpr std::uint8_t kRarSubHead = 0x77;

constexpr std::uint16_t kRarMainSolid = 0x0008;
constexpr std::uint16_t kRarFileEncrypted = 0x0004;
constexpr std::uint16_t kRarFileSolid = 0x0010;
constexpr std::uint16_t kRarFileDirectoryMask = 0x00E0;
constexpr std::uint16_t kRarLongBlock = 0x8000;
constexpr std::uint8_t kRarMethodStored = 0x30;

struct RarMainHeader {
  std::uint16_t HeadCRC = 0;
  std::uint8_t HeadType = 0;
  std::uint16_t Flags = 0;
  std::uint16_t HeadSize = 0;
  std::uint16_t Reserved1 = 0;
  std::uint32_t Reserved2 = 0;
};

struct RarFileHeader {
  std::uint16_t HeadCRC = 0;
  std::uint8_t HeadType = 0;
  std::uint16_t Flags = 0;
  std::uint16_t HeadSize = 0;
  std::uint32_t PackSize = 0;
  std::uint32_t UnpSize = 0;
  std::uint8_t HostOS = 0;
  std::uint32_t FileCRC = 0;
  std::uint32_t FileTime = 0;
  std::uint8_t UnpVer = 0;
  std::uint8_t Method = 0;
  std::uint16_t NameSize = 0;
  std::uint32_t FileAttr = 0;
};

std::uint16_t ReadLe16(const std::uint8_t* p);
std::uint32_t ReadLe32(const std::uint8_t* p);

RarMainHeader DecodeMainHeader(const std::uint8_t* bytes);  // 13 bytes
RarFileHeader DecodeFileHeader(const std::uint8_t* bytes);  // 32 bytes

// The standard signature, or the decoder's own variant.
bool IsRarSignature(const std::uint8_t* bytes);
// The signature of the old 1.x format (four bytes).
bool IsOldRarSignature(const std::uint8_t* bytes);
