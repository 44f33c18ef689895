// The state of one listing or extraction: the archive being read, the current block and
// member, the output and the unpacker. Each call has its own, so calls never share a
// window, tables or a password.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  std::vector<std::uint8_t> output;
  std::uint32_t produced = 0;
  bool isWanted = false;
  CryptState crypt;
  std::unique_ptr<Rar20Unpacker> unpacker;
};

// Opens the archive (from archivePath unless input is already set), checks its
// signature, sets up the unpacker when withUnpacker (a listing needs none) and moves to
// the first block. Logs and returns false on failure.
bool OpenArchive(UnpackState& state, bool withUnpacker);

// Reads the signature and the main header; false for anything that is not a plain RAR
// archive.
bool CheckArchiveSignature(UnpackState& state);

// Finds the next file header (other blocks, sub-blocks included, are passed over) and
// reads its name; the input is left at the member's packed data. Returns the header
// bytes read, or 0 when no file header is left.
int ReadRarBlock(UnpackState& state);

// Reads the packed data of a stored member into the output (the wanted member only).
void CopyStoredFile(UnpackState& state, PackedStream& stream);
