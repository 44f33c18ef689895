// The state of one listing or extraction: the archive being read, the current block and
// member, the output and the unpacker. Each call has its own, so calls never share a
// window, tables or a password.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include "mem/ImageBuffer.h"
#include "unrar/RarCrypt.h"
#include "unrar/RarHeaders.h"
#include "unrar/RarInput.h"
#include "unrar/RarUnpack20.h"

struct UnpackState {
  std::string archivePath;
  std::string wantedName;
  std::string currentName;
  std::string password;
  std::unique_ptr<RarInput> input;
  RarMainHeader mainHeader;
  RarFileHeader fileHeader;
  std::uint64_t blockStart = 0;
  std::uint64_t nextBlock = 0;
  ImageBuffer* output = nullptr;  // the caller's buffer, for the wanted member
  std::size_t allocated = 0;      // bytes made ready in it
  std::uint32_t produced = 0;
  std::uint32_t producedCrc = 0;  // the CRC-32 of the bytes produced
  bool isWanted = false;
  CryptState crypt;
  std::unique_ptr<Rar20Unpacker> unpacker;
};
