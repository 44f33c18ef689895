// The RAR 2.x decoder's entry points: list an archive's members, and extract one member
// into memory. An archive is read from a file or from bytes already in memory.
// Every failure is written to the decoder's debug log and ends the call with 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mem/ImageBuffer.h"

// One member as its file header describes it.
struct RarListEntry {
  std::string name;  // at most 259 bytes, up to the first NUL
  std::uint16_t nameSize = 0;
  std::uint32_t packSize = 0;
  std::uint32_t unpSize = 0;
  std::uint8_t hostOS = 0;
  std::uint32_t fileCRC = 0;
  std::uint32_t fileTime = 0;
  std::uint8_t unpVer = 0;
  std::uint8_t method = 0;
  std::uint32_t fileAttr = 0;
  std::uint16_t flags = 0;  // the file header's flags (encrypted, solid, directory)
};

// The members in archive order.
using RarList = std::vector<RarListEntry>;

// The largest member that is extracted into memory; any GBA game is far smaller.
constexpr std::uint32_t kRarMaxMemberSize = 64u * 1024 * 1024;

// Lists the archive's members into list (replacing its contents); returns the number
// listed, 0 when the archive cannot be read.
int RarListArchive(const std::string& archivePath, RarList& list);
int RarListArchive(std::span<const std::uint8_t> archive, RarList& list);

// Releases a list.
void RarFreeList(RarList& list);

// Extracts the member whose name matches memberName (separators and case ignored).
// 1 on success: buffer holds the member's bytes and size their count. 0 on any failure:
// buffer is emptied and size is 0. password (may be null or empty) is used only for
// encrypted members. The member is decoded into buffer itself, whose storage is used again
// when it is large enough, so a caller that extracts again may hand the same buffer back.
// An empty buffer takes image memory (mem/ImageBuffer.h), whose first touch is cheap.
int RarExtractToMemory(ImageBuffer& buffer, std::uint32_t& size, const std::string& memberName,
                       const std::string& archivePath, const char* password);
int RarExtractToMemory(ImageBuffer& buffer, std::uint32_t& size, const std::string& memberName,
                       std::span<const std::uint8_t> archive, const char* password);

// Whether two member names are the same, with "\\" and "/" alike and case ignored.
bool RarNameMatches(const std::string& wanted, const std::string& member);
