/*
 * Turns the raw bytes of a RAR 1.5-2.x archive into header structs, reading each multi-byte field
 * little-endian at a fixed offset, and recognizes an archive by comparing its leading bytes with
 * fixed signatures.
 */
#include "unrar/RarHeaders.h"

#include <cstring>

// The low byte comes first: bytes 0x34, 0x12 give 0x1234.
std::uint16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Reads exactly 13 bytes; no field is checked here, so HeadType and HeadSize are returned as
// found.
RarMainHeader DecodeMainHeader(const std::uint8_t* b) {
  RarMainHeader h;
  h.HeadCRC = ReadLe16(b);
  h.HeadType = b[2];
  h.Flags = ReadLe16(b + 3);
  h.HeadSize = ReadLe16(b + 5);
  h.Reserved1 = ReadLe16(b + 7);
  h.Reserved2 = ReadLe32(b + 9);
  return h;
}

// The 32-byte fixed part is packed without gaps, e.g. FileTime's four bytes at 20 end where UnpVer
// at 24 begins.
RarFileHeader DecodeFileHeader(const std::uint8_t* b) {
  RarFileHeader h;
  h.HeadCRC = ReadLe16(b);
  h.HeadType = b[2];
  h.Flags = ReadLe16(b + 3);
  h.HeadSize = ReadLe16(b + 5);
  h.PackSize = ReadLe32(b + 7);
  h.UnpSize = ReadLe32(b + 11);
  h.HostOS = b[15];
  h.FileCRC = ReadLe32(b + 16);
  h.FileTime = ReadLe32(b + 20);
  h.UnpVer = b[24];
  h.Method = b[25];
  h.NameSize = ReadLe16(b + 26);
  h.FileAttr = ReadLe32(b + 28);
  return h;
}

bool IsRarSignature(const std::uint8_t* b) {
  static const std::uint8_t kStandard[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
  static const std::uint8_t kVariant[7] = {0x54, 0x6F, 0x6C, 0x6D, 0x65, 0x6B, 0x21};
  return std::memcmp(b, kStandard, 7) == 0 || std::memcmp(b, kVariant, 7) == 0;
}

// Only four bytes are compared, so a buffer shorter than the seven-byte signature suffices.
bool IsOldRarSignature(const std::uint8_t* b) {
  static const std::uint8_t kOld[4] = {0x52, 0x45, 0x7E, 0x5E};
  return std::memcmp(b, kOld, 4) == 0;
}
