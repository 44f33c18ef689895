// Builders of the PC files that engine, archive and window tests feed the program: random
// bytes, small GBA images with a header title (and on request a save library tag and key
// reads the IGF hooks can take), ZIP and RAR archives, and whole-file reads and writes.
// Free of any test framework, so GoogleTest and QtTest programs share them.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/rarencoder/RarTestEncoder.h"

namespace testimages {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Pattern(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes bytes(size);
  for (auto& b : bytes)
    b = static_cast<std::uint8_t>(rng());
  return bytes;
}

inline Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

struct GameSpec {
  std::string title;
  std::size_t size = 64 * 1024;
  std::uint32_t seed = 1;
  bool sramTag = false;          // "SRAM_V": a 64 KB SRAM save, no patches
  bool keyRead = false;          // ldr r1,=0x04000130; ldrh r0,[r1]; orr r0,r1
  std::size_t moreKeyReads = 0;  // further copies of that key read, from 0x4002 on
};

// Random bytes with the title in the 12 header bytes at 0xA0.
inline Bytes MakeGame(const GameSpec& spec) {
  Bytes rom = Pattern(spec.size, spec.seed);
  std::memset(rom.data() + 0xA0, 0, 12);
  std::memcpy(rom.data() + 0xA0, spec.title.data(), std::min<std::size_t>(12, spec.title.size()));
  if (spec.sramTag && spec.size >= 0x2010) {
    std::memcpy(rom.data() + 0x2000, "SRAM_V113", 9);
  }
  if (spec.keyRead && spec.size >= 0x1010) {
    const std::uint8_t code[] = {0x01, 0x49, 0x08, 0x88, 0x08, 0x43, 0x30, 0x01, 0x00, 0x04};
    std::memcpy(rom.data() + 0xFFA, code, sizeof code);
    for (std::size_t i = 0; i < spec.moreKeyReads && 0x4002 + i * 0x40 + sizeof code <= spec.size;
         ++i) {
      std::memcpy(rom.data() + 0x4002 + i * 0x40, code, sizeof code);
    }
  }
  return rom;
}

struct ZipMember {
  std::string name;
  Bytes data;
};

// A ZIP archive of the members; false when it could not be written.
inline bool WriteZip(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  bool ok = archive_write_open_filename(a, path.c_str()) == ARCHIVE_OK;
  for (const ZipMember& m : members) {
    if (!ok) break;
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
    ok = archive_write_header(a, e) == ARCHIVE_OK &&
         archive_write_data(a, m.data.data(), m.data.size()) ==
             static_cast<la_ssize_t>(m.data.size());
    archive_entry_free(e);
  }
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  return ok;
}

// A RAR 2.0 archive of the members.
inline void WriteRar(const std::filesystem::path& path, const std::vector<rarenc::Member>& members,
                     const rarenc::ArchiveOptions& options = {}) {
  WriteFile(path, rarenc::BuildArchive(members, options));
}

}  // namespace testimages
