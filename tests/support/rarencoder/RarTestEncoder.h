// A small RAR 2.0 archive writer for tests and benchmarks. It makes stored members, LZ
// members (literals, long matches, repeated and old distances, short matches, table
// switches inside a member), audio members of one to four channels, solid archives
// (stored members between compressed ones included) and encrypted members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rarenc {

enum class Mode { Stored, Lz, Audio };

struct Member {
  std::string name;
  std::vector<std::uint8_t> data;
  Mode mode = Mode::Lz;
  std::uint32_t channels = 1;  // audio mode only, 1-4
  std::uint8_t hostOS = 0;     // 0 MS-DOS, 3 Unix
  std::uint32_t attributes = 0x20;
};

struct ArchiveOptions {
  bool solid = false;
  std::string password;                     // non-empty: every member is encrypted
  bool commentBlocks = false;               // a comment block before every file header
  std::uint32_t tableBlockSymbols = 40000;  // symbols per table set before a switch
};

std::vector<std::uint8_t> BuildArchive(const std::vector<Member>& members,
                                       const ArchiveOptions& options = {});

}  // namespace rarenc
