#include "platform/archive/ArchiveExtraction.h"

#include <archive.h>
#include <archive_entry.h>

#include <cctype>

#include <memory>

#include "platform/archive/GameFileWriter.h"
#include "unrar/RarArchive.h"

namespace {

constexpr const char* kDamaged = "The archive is damaged or not a supported archive.";
constexpr const char* kEncrypted = "The archive is encrypted.";
constexpr const char* kTooLarge = "A game in the archive is too large.";
constexpr const char* kNoFolder = "No temporary folder could be created.";

constexpr std::uint32_t kUnixHost = 3;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixRegular = 0100000;

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Archives whose members all carry a 2.x unpack version go through our own decoder.
bool IsRar2x(const RarList& members) {
  if (members.empty()) return false;
  for (const RarListEntry& e : members) {
    if (e.unpVer < 13 || e.unpVer > 26) return false;
  }
  return true;
}

bool IsPlainFile(const RarListEntry& e) {
  if ((e.flags & 0x00E0) == 0x00E0) return false;  // a directory
  if (e.hostOS == kUnixHost && (e.fileAttr & kUnixTypeMask) != 0 &&
      (e.fileAttr & kUnixTypeMask) != kUnixRegular) {
    return false;  // a link or another special file
  }
  return true;
}

void ExtractWithOurDecoder(const std::string& archivePath, const RarList& members,
                           ExtractedGames& result) {
  for (const RarListEntry& e : members) {
    if (!HasGbaExtension(e.name) || !IsSafeMemberName(e.name) || !IsPlainFile(e)) continue;
    if (e.flags & 0x0004) {
      result.error = kEncrypted;
      return;
    }
    if (e.unpSize > kRarMaxMemberSize) {
      result.error = kTooLarge;
      return;
    }
    std::vector<std::uint8_t> bytes;
    std::uint32_t size = 0;
    if (!RarExtractToMemory(bytes, size, e.name, archivePath, nullptr)) {
      result.error = kDamaged;
      return;
    }
    bytes.resize(size);
    const std::string path = WriteGameFile(result.folder.path(), e.name, bytes);
    if (!path.empty()) result.files.push_back(path);
  }
}

struct ArchiveReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

bool ReadEntryData(archive* reader, std::int64_t declared, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
  if (declared > static_cast<std::int64_t>(kRarMaxMemberSize)) {
    error = kTooLarge;
    return false;
  }
  std::uint8_t chunk[65536];
  for (;;) {
    const la_ssize_t n = archive_read_data(reader, chunk, sizeof(chunk));
    if (n == 0) return true;
    if (n < 0) {
      error = kDamaged;
      return false;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > kRarMaxMemberSize) {
      error = kTooLarge;
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

void ExtractWithLibarchive(const std::string& archivePath, bool zip, ExtractedGames& result) {
  std::unique_ptr<archive, ArchiveReadDeleter> reader(archive_read_new());
  if (zip) {
    archive_read_support_format_zip(reader.get());
  } else {
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
  }
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 65536) != ARCHIVE_OK) {
    result.error = kDamaged;
    return;
  }
  archive_entry* entry = nullptr;
  for (;;) {
    const int rc = archive_read_next_header(reader.get(), &entry);
    if (rc == ARCHIVE_EOF) return;
    if (rc < ARCHIVE_WARN) {
      result.error = kDamaged;
      return;
    }
    const char* rawName = archive_entry_pathname(entry);
    const std::string name = rawName ? rawName : "";
    const bool plain = archive_entry_filetype(entry) == AE_IFREG &&
                       archive_entry_hardlink(entry) == nullptr &&
                       archive_entry_symlink(entry) == nullptr;
    if (!HasGbaExtension(name) || !IsSafeMemberName(name) || !plain) continue;
    if (archive_entry_is_encrypted(entry)) {
      result.error = kEncrypted;
      return;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadEntryData(reader.get(), archive_entry_size(entry), bytes, result.error)) return;
    const std::string path = WriteGameFile(result.folder.path(), name, bytes);
    if (!path.empty()) result.files.push_back(path);
  }
}

}  // namespace

ExtractedGames ExtractGbaMembers(const std::string& archivePath) {
  ExtractedGames result;
  const std::string ext = LowerExtension(archivePath);
  if (ext != "zip" && ext != "rar") {
    result.error = kDamaged;
    return result;
  }
  if (!result.folder.Create()) {
    result.error = kNoFolder;
    return result;
  }
  RarList members;
  if (ext == "rar" && RarListArchive(archivePath, members) > 0 && IsRar2x(members)) {
    ExtractWithOurDecoder(archivePath, members, result);
  } else {
    ExtractWithLibarchive(archivePath, ext == "zip", result);
  }
  if (!result.ok()) result.files.clear();
  return result;
}
